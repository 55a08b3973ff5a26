// The settings page: the switches and what they store, the language change made from inside
// the tapped button's click (run under AddressSanitizer), the link grid by edition and
// language, and the share, mail, rating and social-page actions.
#include "home/HomeFixture.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <set>

#include "engine/platform/FileUtils.h"
#include "framework/NotificationManager.h"
#include "game/RecordingBridge.h"

namespace {

// Adds web addresses and the edition to the recorded calls. Each address becomes one entry
// starting with "web ", which the tests pick out again with that prefix.
class LinkBridge : public RecordingBridge {
public:
    // Set before openSettings, since the link grid is laid out for the edition while the page is
    // built.
    bool china = false;
    void showWebSite(const std::string& address) override { calls.push_back("web " + address); }
    bool isChinaRelease() override { return china; }
};

// Each test prepares the store, the texts and the bridge first and calls openSettings last,
// because the page is built from them. Calling openSettings again stands for a new start of the
// home screen.
class SettingsTest : public HomeFixture {
protected:
    void SetUp() override {
        HomeFixture::SetUp();
        notFirstStart();
        offersQuiet();
    }
    void openSettings() {
        startHome();
        app->step();
        app->tapNode(home->tabButton(3));
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_EQ(home->currentTab(), 3);
    }
    engine::ui::ScrollView* page() { return home->otherScrollView(); }
    // The shipped text file of a language, as a document.
    static rapidjson::Document textsOf(const std::string& code) {
        rapidjson::Document d;
        // Parse copies the strings into the document, so the file's text may be dropped after this
        // statement.
        d.Parse(engine::fileUtils().getStringFromFile("locale/localized_" + code + ".json").c_str());
        return d;
    }
    // Replaces (or with an empty value removes) one text of the Japanese file for this test.
    void patchJapanese(const char* key, const char* value) {
        rapidjson::Document d = textsOf("ja");
        // AddMember does not replace: without the removal the key would stand twice and a lookup
        // would find the old text first. A null value stops after the removal, while an empty
        // string would be stored as an empty text.
        d.RemoveMember(key);
        if (value) d.AddMember(rapidjson::Value(key, d.GetAllocator()), rapidjson::Value(value, d.GetAllocator()),
                               d.GetAllocator());
        rapidjson::StringBuffer out;
        rapidjson::Writer<rapidjson::StringBuffer> w(out);
        d.Accept(w);
        ASSERT_TRUE(app->makeFile("locale/localized_ja.json", out.GetString()));
        // The empty code selects Japanese. The change comes after the file is written, so that the
        // texts are read with the patch in them; a page opened before this call would keep the old
        // ones.
        store()->saveData("SelectLanguage", std::string(""), true);
        LocaleManager::getInstance()->changeLanguage();
    }
    int plays(const std::string& what) { return soundCount(what); }
};

}  // namespace

TEST_F(SettingsTest, TheNotificationSwitchStoresItsStateAndTellsTheService) {
    LinkBridge bridge;
    openSettings();
    SmartButton* push = home->pushButton();
    ASSERT_NE(push, nullptr);
    EXPECT_EQ(push->getNormalFile(), "other/btn_other_check_on.png");
    // The switch starts on, so three taps give off, on, off. Ending on off matters for the new
    // start below, which could not otherwise be told from the default.
    for (bool expect : {false, true, false}) {
        SCOPED_TRACE(expect);
        const int before = clicks();
        app->tapNode(push);
        EXPECT_EQ(clicks(), before + 1);
        // The fallback is the opposite of the expected value, so a switch that was never stored
        // fails the check.
        EXPECT_EQ(store()->loadData("isPushUpOn", !expect, true), expect);
        EXPECT_EQ(push->getNormalFile(), expect ? "other/btn_other_check_on.png" : "other/btn_other_check_off.png");
        EXPECT_EQ(NotificationManager::getInstance()->getNotification(), expect);
    }
    // A new start reads the stored switch.
    openSettings();
    // The button is asked for again, since push belongs to the earlier home screen.
    EXPECT_EQ(home->pushButton()->getNormalFile(), "other/btn_other_check_off.png");
}

// The effects switch changes its state before the click is played, so the click is heard only when
// the tap turns effects on. The music switch clicks both ways, because effects are on again by
// then.
TEST_F(SettingsTest, SoundSwitchesPlayTheClickByTheirRules) {
    openSettings();
    AudioManager* audio = AudioManager::getInstance();
    ASSERT_TRUE(audio->getSfx());
    ASSERT_TRUE(audio->getBgm());

    int before = clicks();
    app->tapNode(home->seButton());
    EXPECT_FALSE(audio->getSfx());
    EXPECT_EQ(clicks(), before) << "switching effects off is silent";
    EXPECT_EQ(home->seButton()->getNormalFile(), "other/btn_other_check_off.png");
    app->tapNode(home->seButton());
    EXPECT_TRUE(audio->getSfx());
    EXPECT_EQ(clicks(), before + 1) << "the click comes after effects are back on";

    before = clicks();
    app->tapNode(home->bgmButton());
    EXPECT_FALSE(audio->getBgm());
    EXPECT_EQ(clicks(), before + 1);
    // Counted while the music is off, so that the one further play can only come from switching it
    // on.
    const int music = plays("bgm_normal");
    app->tapNode(home->bgmButton());
    EXPECT_TRUE(audio->getBgm());
    EXPECT_EQ(clicks(), before + 2);
    EXPECT_EQ(plays("bgm_normal"), music + 1) << "the home music starts again";
    EXPECT_EQ(home->bgmButton()->getNormalFile(), "other/btn_other_check_on.png");
}

// Changes Japanese to "sh" and back by taps on the page that the change replaces. Pointers taken
// before a change are of no use after it, so buttons, pages and labels are fetched from home each
// time.
TEST_F(SettingsTest, ALanguageChangeRebuildsEveryPageFromInsideItsOwnClick) {
    // These four characters are the "(004)" expected in the friend list's title near the end.
    for (int c = 0; c < 4; ++c) seedCharacter(c, now() - c, c);
    store()->saveData("PROFILE2_SHOW_CNUM", 1, true);
    store()->saveData("PROFILE2_SHOW_QNUM", 2, true);
    openSettings();
    // The baseline for the check after the change: pages built anew without removing the old ones
    // would raise the count.
    const size_t children = home->getChildrenCount();
    EXPECT_EQ(home->languageButton(0)->isTouchEnabled(), false) << "Japanese is the current one";
    EXPECT_EQ(home->languageButton(0)->getNormalFile(), "other/btn_other_language1_on.png");

    // The current language's button takes no tap.
    int before = clicks();
    const int builds = home->talkRebuilds();
    app->tapNode(home->languageButton(0));
    EXPECT_EQ(clicks(), before);
    EXPECT_EQ(home->talkRebuilds(), builds);

    before = clicks();
    // Kept only to compare addresses later. After the tap the button may be gone, so it must not
    // be dereferenced.
    SmartButton* tapped = home->languageButton(1);
    app->tapNode(tapped);  // the button and every page go inside this click
    EXPECT_EQ(clicks(), before + 1) << "the button's own click, no tab sound";
    EXPECT_EQ(store()->loadData("SelectLanguage", "", true), "sh");
    EXPECT_EQ(LocaleManager::getInstance()->getLanguage(), 2);
    EXPECT_EQ(home->currentTab(), 3);
    EXPECT_TRUE(drawn(home->page(3)));
    EXPECT_EQ(home->getChildrenCount(), children) << "the old pages are gone, not hidden";
    EXPECT_NE(home->languageButton(1), tapped);
    EXPECT_FALSE(home->languageButton(1)->isTouchEnabled());
    EXPECT_TRUE(home->languageButton(0)->isTouchEnabled());
    EXPECT_EQ(home->languagePrefix(), "sh/");
    EXPECT_EQ(home->tabButton(3)->getNormalFile(), "sh/footer/btn_footer_other_on.png");
    EXPECT_EQ(home->tabButton(0)->getNormalFile(), "sh/footer/btn_footer_friend_off.png");

    // Every page is rebuilt on request afterwards and every tab shows only texts of the new
    // language: no label shows a text key.
    const rapidjson::Document sh = textsOf("sh");
    // Gathers the top-level keys of the language file. A text that could not be found would show
    // its key, and the loop below looks for that in every visible label.
    std::set<std::string> keys;
    for (auto it = sh.MemberBegin(); it != sh.MemberEnd(); ++it) keys.insert(it->name.GetString());
    // This only files the request; the frames that follow carry it out.
    home->_refreshLevel = 3;
    app->step();
    app->step();
    for (int tab : {0, 1, 2, 3}) {
        SCOPED_TRACE(tab);
        app->tapNode(home->tabButton(tab));
        app->step();
        const auto labels = visibleLabels(home);
        // Guards the loop below, which would pass without checking a thing if no label were
        // visible.
        EXPECT_GT(labels.size(), 2u);
        for (engine::Label* l : labels) EXPECT_EQ(keys.count(l->getString()), 0u) << "a key shows: " << l->getString();
    }
    EXPECT_EQ(home->headerTitle()->getString(), std::string(sh["OTHER_TAG"].GetString()));
    app->tapNode(home->tabButton(1));
    EXPECT_EQ(home->headerTitle()->getString(), std::string(sh["TALK_TAG"].GetString()));
    EXPECT_NE(labelWith(home->talkScroll(), sh["NICK_NAME"][0][1].GetString()), nullptr);
    EXPECT_NE(labelWith(home->talkScroll(), sh["ASK_SECRET"].GetString()), nullptr);
    app->tapNode(home->tabButton(0));
    EXPECT_NE(labelWith(home->page(0), std::string(sh["FRIEND_TAG"].GetString()) + "(004)"), nullptr);

    // And back to Japanese, from the rebuilt page.
    app->tapNode(home->tabButton(3));
    app->tapNode(home->languageButton(0));
    // With "x" as the fallback, an empty result proves that the empty code was really stored.
    EXPECT_EQ(store()->loadData("SelectLanguage", "x", true), "");
    EXPECT_EQ(home->languagePrefix(), "");
    EXPECT_EQ(home->currentTab(), 3);
}

// The edition and the language decide together: the social button stands only in the global
// Japanese case, and mail moves up beside share only in the China edition with "zh".
TEST_F(SettingsTest, TheGridFollowsEditionAndLanguage) {
    struct Case {
        bool china;
        const char* language;
        const char* sharePicture;
        bool social;
        bool mailInFirstRow;
    };
    for (const Case& c : {Case{false, "", "other/btn_other_twitter.png", true, false},
                          Case{false, "sh", "other/btn_other_share.png", false, false},
                          Case{true, "zh", "other/btn_other_share.png", false, true},
                          Case{true, "sh", "other/btn_other_share.png", false, false}}) {
        SCOPED_TRACE(std::string(c.china ? "china " : "global ") + c.language);
        // Each case gets its own fixture. The framework's SetUp came before the first TearDown,
        // and its TearDown follows the last SetUp, so the pairs stay matched.
        TearDown();
        SetUp();
        // Lives for one turn and is gone before the next TearDown.
        LinkBridge bridge;
        bridge.china = c.china;
        store()->saveData("SelectLanguage", std::string(c.language), true);
        LocaleManager::getInstance()->changeLanguage();
        openSettings();
        engine::Node* share = engine::findByPicture(page(), c.sharePicture);
        ASSERT_NE(share, nullptr);
        EXPECT_EQ(engine::findByPicture(page(), "other/btn_other_FB.png") != nullptr, c.social);
        engine::Node* mail = engine::findByPicture(page(), "other/btn_other_mail.png");
        ASSERT_NE(mail, nullptr);
        // Equal heights mean the same row, so the comparison itself must equal the expected flag.
        EXPECT_EQ(mail->getPosition().y == share->getPosition().y, c.mailInFirstRow);
        engine::Node* more = engine::findByPicture(page(), "other/btn_other_moreApp.png");
        ASSERT_NE(more, nullptr);
        // The button is still built, but it must be neither seen nor tapped.
        EXPECT_FALSE(more->isVisible());
        EXPECT_FALSE(static_cast<SmartButton*>(more)->isEnabled());
        // The grid's top cell touches the top of the content.
        EXPECT_FLOAT_EQ(share->getBoundingBox().getMaxY(), page()->getInnerContainerSize().height);
        // The China edition lists five recommended apps, the global one a single app.
        const int apps = c.china ? 5 : 1;
        EXPECT_EQ(engine::findAll(page(), [](engine::Node* n) {
                      return engine::describeNode(n).find("other/recommend_app_") != std::string::npos;
                  }).size(),
                  static_cast<size_t>(apps));
    }
}

TEST_F(SettingsTest, TheSwitchRowTitlesStayInsideTheScreenInEveryLanguage) {
    for (const char* language : {"", "sh", "zh"}) {
        SCOPED_TRACE(language);
        TearDown();
        SetUp();
        store()->saveData("SelectLanguage", std::string(language), true);
        LocaleManager::getInstance()->changeLanguage();
        openSettings();
        // Japanese pictures lie in no language folder; for "sh" the first title becomes
        // "sh/other/txt_other_push.png".
        const std::string prefix = *language ? std::string(language) + "/" : "";
        for (const char* title : {"other/txt_other_push.png", "other/txt_other_sound.png"}) {
            SCOPED_TRACE(title);
            engine::Node* t = engine::findByPicture(page(), prefix + title);
            ASSERT_NE(t, nullptr);
            const engine::Rect box = t->getBoundingBox();
            EXPECT_GE(box.getMinX(), 0.f) << "the title's start is cut off";
            EXPECT_LE(box.getMaxX(), page()->getInnerContainerSize().width);
            // Only Japanese has a fixed inset; in the other languages a title may move as long as
            // it fits.
            if (!*language) { EXPECT_FLOAT_EQ(box.getMinX(), 55.f) << "Japanese titles keep their inset"; }
        }
    }
}

// The button is there in every case, even with the text missing, so the address is judged at the
// tap. Only the http and https addresses get through, and they reach the bridge unchanged.
TEST_F(SettingsTest, TheSocialPageOpensOnlyAWebAddress) {
    struct Case {
        const char* value;  // null: the text is missing
        bool opened;
    };
    for (const Case& c : {Case{nullptr, false}, Case{"javascript:alert(1)", false}, Case{"file:///etc/passwd", false},
                          Case{"https://social.example.com/page", true}, Case{"http://social.example.com", true}}) {
        SCOPED_TRACE(c.value ? c.value : "(missing)");
        TearDown();
        SetUp();
        LinkBridge bridge;
        // Also switches to Japanese, the language whose grid holds the social button.
        patchJapanese("LINK_FB", c.value);
        openSettings();
        engine::Node* social = engine::findByPicture(page(), "other/btn_other_FB.png");
        ASSERT_NE(social, nullptr);
        app->tapNode(social);
        EXPECT_EQ(bridge.with("web ").size(), c.opened ? 1u : 0u);
        if (c.opened) { EXPECT_EQ(bridge.with("web ").front(), std::string("web ") + c.value); }
    }
}

TEST_F(SettingsTest, ShareHappensOnlyWhenThePictureWasSaved) {
    {
        LinkBridge bridge;
        // Queued before the page opens. The draw for the description must be the first to take it,
        // so a random number drawn earlier on the way would change the text expected below.
        app->scriptedRandom()->push(6);  // 6 % 4 + 1: the third description
        openSettings();
        app->tapNode(engine::findByPicture(page(), "other/btn_other_twitter.png"));
        LocaleManager* t = LocaleManager::getInstance();
        const std::string image = app->writablePath() + "share.png";
        ASSERT_EQ(bridge.with("shareInfo ").size(), 1u);
        EXPECT_EQ(bridge.with("shareInfo ").front(),
                  "shareInfo " + t->getString("SHARE_DESC_3", "") + "\n" + t->getString("SHARE_APP", "") +
                      t->getString("TEXT_APP_NAME_ANDROID", "") + "|" + t->getString("SHARE_URL_AND", "") + "|" +
                      t->getString("SHARE_DESC_END", "") + "|" + image);
        // The prefix without a space also matches the "shareInfo" entry, hence two.
        EXPECT_EQ(bridge.with("share").size(), 2u) << "the info and the sheet";
        EXPECT_TRUE(engine::FileUtils::isRegularFile(image));
    }
    // The block above has ended, so its bridge is gone before the fixture is torn down, and the
    // second half starts with a new one.
    TearDown();
    SetUp();
    LinkBridge bridge;
    // Names a picture that does not exist, so there is nothing to save and the share has to stop
    // before the bridge is called.
    patchJapanese("SHARE_IMAGE", "other/no_such_picture.png");
    openSettings();
    app->tapNode(engine::findByPicture(page(), "other/btn_other_twitter.png"));
    EXPECT_TRUE(bridge.with("share").empty()) << "nothing shared, nothing reported";
}

TEST_F(SettingsTest, MailAndRatingReachTheirPlaces) {
    for (bool china : {false, true}) {
        SCOPED_TRACE(china);
        TearDown();
        SetUp();
        LinkBridge bridge;
        bridge.china = china;
        openSettings();
        app->tapNode(engine::findByPicture(page(), "other/btn_other_mail.png"));
        LocaleManager* t = LocaleManager::getInstance();
        // The expected subject and body are put together from the texts of the language in use, so
        // the check holds when the wording changes.
        const std::string subject = t->getString("TEXT_APP_NAME_ANDROID", "") + " Android v2.0";
        const std::string body = t->getString("HELP_MAIL_ENTER_CONTENT", "") + "\nOS: Android 14\nDevice: Pixel\n";
        ASSERT_EQ(bridge.with("mail ").size(), 1u);
        EXPECT_EQ(bridge.with("mail ").front(),
                  "mail " + engine::settings().getString("links.supportMail", "") + "|" + subject + "|" + body);

        // Forgets what was opened so far, so that the single address below comes from the rating
        // button.
        app->device().clearRecords();
        app->tapNode(engine::findByPicture(page(), "other/btn_other_review.png"));
        ASSERT_EQ(app->device().openedUrls().size(), 1u);
        const std::string url = app->device().openedUrls().front();
        // The China edition opens one fixed page, compared whole. Otherwise rfind from position 0
        // returns 0 only if the address starts with the store's details page; the id after it is
        // left open.
        if (china)
            EXPECT_EQ(url, engine::settings().getString("links.chinaStorePage", ""));
        else
            EXPECT_EQ(url.rfind(engine::settings().getString("links.storeHost", "") + "/store/apps/details?id=", 0), 0u);
    }
}

TEST_F(SettingsTest, ARecommendedAppOpensInstalledOrItsPage) {
    openSettings();
    engine::Node* appButton = engine::findByPicture(page(), "other/recommend_app_01.png");
    ASSERT_NE(appButton, nullptr);
    // The apps stand at the foot of the page: the player scrolls down to them.
    for (engine::Node* n = appButton->getParent(); n; n = n->getParent())
        if (auto* view = dynamic_cast<engine::ui::ScrollView*>(n)) view->jumpToPercentVertical(100);
    // A frame after the scrolling, so that the tap finds the button at its new place.
    app->step();
    app->tapNode(appButton);
    ASSERT_EQ(app->device().openedUrls().size(), 1u);
    // The expected address is the first entry of the global list, as no bridge here reports the
    // China edition.
    EXPECT_EQ(app->device().openedUrls().front(), engine::settings().getString("recommendedApps.global.0.url", ""));
}
