// Every yes/no dialog the game opens, with every shipped text of every language: the message
// and the title stand inside the panel, apart from each other and above the answer row, and
// each answer inside its button.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Text.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/testing/ScreenGeometry.h"
#include "framework/LocaleManager.h"
#include "game/Game.h"
#include "game/GameFixture.h"

namespace {

struct Dialog {
    std::string what, title, message, yes, no;
};

// The dialogs as the screens open them (title, message and answers from the text table).
std::vector<Dialog> shippedDialogs() {
    LocaleManager* l = LocaleManager::getInstance();
    // Texts are addressed by a key and an index path, for example {g, c} for a nested table. The
    // last argument is the fallback for an entry that is not found.
    auto t = [l](const std::string& key, std::vector<int> path) { return l->getString(key, path, ""); };
    std::vector<Dialog> out;
    for (int c = 0; c < 10; ++c)
        out.push_back({"good end " + std::to_string(c), "Congratulations ! ", t("GOOD_END_TXT", {c}),
                       t("GOOD_END_CONFIRM", {0}), t("GOOD_END_CONFIRM", {1})});
    // This dialog and the profile retry share the same three texts and differ in the title alone,
    // so the message is measured both under a title and without one.
    out.push_back({"bad end", "BAD END..", t("RETRY_TXT", {0}), t("RETRY_TXT", {1}), t("RETRY_TXT", {2})});
    out.push_back({"profile retry", "", t("RETRY_TXT", {0}), t("RETRY_TXT", {1}), t("RETRY_TXT", {2})});
    out.push_back({"recovery", t("RECOVER_TXT", {0}), t("RECOVER_TXT", {1}), t("RECOVER_TXT", {2}),
                   t("RECOVER_TXT", {3})});
    for (int p = 0; p < 8; ++p)
        out.push_back({"side story " + std::to_string(p), t("UNLOCK_PROFILE2_VIDEO_TITLE", {p}),
                       t("UNLOCK_PROFILE2_VIDEO_TXT", {1}), t("UNLOCK_PROFILE2_VIDEO_TXT", {2}),
                       t("UNLOCK_PROFILE2_VIDEO_TXT", {3})});
    out.push_back({"double speed", "", t("VIDEO_TXT", {0}), t("VIDEO_TXT", {1}), t("VIDEO_TXT", {2})});
    // The name is filled into the template before measuring, because the finished sentence is what
    // has to fit. This gives 2 x 10 = 20 dialogs, and the whole list holds 52 for each language.
    for (int g = 0; g < 2; ++g)
        for (int c = 0; c < 10; ++c)
            out.push_back({"album still " + std::to_string(g) + "/" + std::to_string(c), "",
                           engine::formatPercentS(t("REPLAY_TEXT", {0}), t("NICK_NAME", {g, c})), t("REPLAY_TEXT", {2}),
                           t("REPLAY_TEXT", {3})});
    for (int c = 0; c < 10; ++c)
        out.push_back({"album ending " + std::to_string(c), "",
                       engine::formatPercentS(t("REPLAY_TEXT", {1}), t("GOOD_END_TXT", {c})), t("REPLAY_TEXT", {2}),
                       t("REPLAY_TEXT", {3})});
    return out;
}

// A label's laid-out text on the screen (its lines, not its box).
engine::Rect inkBox(const engine::Label* label) {
    const engine::Rect box = engine::worldBox(label);
    const engine::TextLayout& layout = label->getLayout();
    const float w = std::max(layout.width, 0.f), h = layout.height;
    // Centres the laid-out size on the label's box, which holds for text that is centred in its
    // label. A box centred at x = 320 with 200 wide text gives 220 to 420. A negative layout width
    // counts as zero, so the rectangle is never inverted.
    return engine::Rect(box.getMidX() - w / 2, box.getMidY() - h / 2, w, h);
}

class DialogTextsFitTest : public GameFixture {};

}  // namespace

TEST_F(DialogTextsFitTest, EveryDialogOfEveryLanguageFitsItsPanel) {
    engine::Scene* scene = app->runEmptyScene();
    app->step();
    const int languages[] = {LocaleManager::kEnglish, LocaleManager::kJapanese, LocaleManager::kSimplifiedChinese,
                             LocaleManager::kTraditionalChinese};
    for (int language : languages) {
        LocaleManager::getInstance()->setLanguage(language);
        // If the switch did not take effect, the loop would measure one language several times and
        // still pass, so it stops here.
        ASSERT_EQ(LocaleManager::getInstance()->getLanguage(), language);
        for (const Dialog& d : shippedDialogs()) {
            SCOPED_TRACE("language " + std::to_string(language) + ", " + d.what + ": " + d.message);
            // An empty text takes no room and would pass the geometry checks below, so a text
            // missing from the table has to fail first.
            ASSERT_FALSE(d.message.empty());
            Game::getInstance()->showYNDialog(scene, d.title, d.message, d.yes, d.no, nullptr, nullptr, false);
            engine::Node* dialog = scene->getChildByName("YNNode");
            ASSERT_NE(dialog, nullptr);
            // The parts are found by their index, and the label casts below are not checked at run
            // time. Adding or reordering children in the dialog needs the indices here changed as
            // well.
            ASSERT_EQ(dialog->getChildrenCount(), 8u);
            // The cover, the panel, the title, the message, the two buttons, yes and no.
            const auto& parts = dialog->getChildren();
            const engine::Rect panel = engine::worldBox(parts.at(1));
            auto* title = static_cast<engine::Label*>(parts.at(2));
            auto* message = static_cast<engine::Label*>(parts.at(3));
            const engine::Rect left = engine::worldBox(parts.at(4)), right = engine::worldBox(parts.at(5));
            const engine::Rect text = inkBox(message);
            // The area for message and title runs from the top edge of the higher button to the
            // top of the panel, with y growing upwards. With a panel from 200 to 700 and button
            // tops at 300, it starts at 300 and is 400 high.
            const engine::Rect above(panel.getMinX(), std::max(left.getMaxY(), right.getMaxY()), panel.size.width,
                                     panel.getMaxY() - std::max(left.getMaxY(), right.getMaxY()));
            EXPECT_TRUE(engine::within(text, above)) << "message " << engine::describe(text) << ", panel above the answers " << engine::describe(above);
            // Several dialogs have no title, and an empty label has no text whose place could be
            // compared.
            if (!d.title.empty()) {
                const engine::Rect head = inkBox(title);
                EXPECT_TRUE(engine::within(head, above)) << "title " << engine::describe(head) << ", panel " << engine::describe(above);
                // The lower edge of the title must not drop below the upper edge of the message.
                // Half a point of overlap is let through for rounding.
                EXPECT_GE(head.getMinY(), text.getMaxY() - 0.5f) << "the title stands over the message";
            }
            const engine::Rect yes = inkBox(static_cast<engine::Label*>(parts.at(6)));
            const engine::Rect no = inkBox(static_cast<engine::Label*>(parts.at(7)));
            // The pairs are crossed: child 6, yes, belongs on the right button, child 5, while
            // child 7, no, belongs on the left one, child 4.
            EXPECT_TRUE(engine::within(yes, right)) << "yes " << engine::describe(yes) << " on " << engine::describe(right);
            EXPECT_TRUE(engine::within(no, left)) << "no " << engine::describe(no) << " on " << engine::describe(left);
        }
    }
}
