// Pictures: every path the game can form exists in the pack (in each picture language where the
// picture is localized), and every size the layout depends on holds.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <optional>
#include <memory>
#include <set>
#include <utility>

#include "content/ContentPack.h"
#include "content/PicturePixels.h"

using namespace content;

namespace {

// Expands "{a,b}" alternatives and "{01..10}" ranges (zero-padded to the width of the first).
std::vector<std::string> expand(const std::string& pattern) {
    size_t open = pattern.find('{');
    if (open == std::string::npos) return {pattern};
    size_t close = pattern.find('}', open);
    std::string inner = pattern.substr(open + 1, close - open - 1);
    std::vector<std::string> options;
    size_t dots = inner.find("..");
    if (dots != std::string::npos) {
        std::string a = inner.substr(0, dots), b = inner.substr(dots + 2);
        for (int i = std::stoi(a); i <= std::stoi(b); ++i) {
            std::string s = std::to_string(i);
            while (s.size() < a.size()) s = "0" + s;
            options.push_back(s);
        }
    } else {
        std::string cur;
        for (char ch : inner + ",") {
            if (ch == ',') options.push_back(std::exchange(cur, std::string()));
            else cur += ch;
        }
    }
    std::vector<std::string> out;
    for (const std::string& o : options)
        for (const std::string& rest : expand(pattern.substr(close + 1))) out.push_back(pattern.substr(0, open) + o + rest);
    return out;
}

struct Fixed {
    const char* pattern;
    bool localized;
};

// Every fixed picture path of the screens.
const Fixed kFixed[] = {
    {"OP_tutrial/start/top_language_bg.png", false},
    {"OP_tutrial/start/btn_language{1,2,3}_{off,on}.png", false},
    {"OP_tutrial/OP/bg_op_{01,02}.png", false},
    {"OP_tutrial/OP/bg_op_03.png", true},
    {"OP_tutrial/OP/{Icon_Smassege,btn_next,frame_alert,frame_top_name}.png", false},
    {"OP_tutrial/OP/{frame_player_name,btn_name_off,btn_name_on}.png", true},
    {"TL/bg.png", false},
    {"talk/btn_back.png", false},
    {"footer/footer_bg.png", false},
    {"TL/{TL_massage_off,TL_massage_on,TL_massage_footer,TL_massage_footer_02,TL_massage_footer_on_1}.png", true},
    {"TL/TL_massage_ques.jpg", false},
    {"TL/{TL_massage_anser,TL_massage_footer_on_2}.png", false},
    {"TL/heart_EF/{tl_hart_frame,tl_hart_max,tl_hart_M_max}.png", false},
    {"TL/heart_EF/tl_hart_ED_0{1..3}.png", false},
    {"TL/heart_EF/tl_hart_{P,M}_{1..3}.png", false},
    {"TL/heart_EF/hart_{p,m}_EF_{1..3}.png", false},
    {"TL/fukidashi/{fukidashi_pxle,tl_fukidashi_top,tl_fukidashi_under}.png", false},
    {"TL/fukidashi/tl_fukidashi_player_{pxle,top,under}.png", false},
    {"TL/txt_Already_read.png", true},
    {"TL/monologu/frame_monologue{_top,_under,}.png", false},
    {"TL/mail/tl_mail_get_frame.png", false},
    {"TL/{clear_frame,end_frame,frame_tl_movie}.png", false},
    {"TL/{btn_tl_movie,tl_massage_pict,tl_popup_pict}.png", true},
    {"TL/monologue/thumbnail_play.png", false},
    {"TL/mail/popup_frame_mail.png", false},
    {"TL/mail/mail_close.png", true},
    {"TL/mail/frame_mail{,_re}{,_2,_3}.png", false},
    {"TL/mail/reply.png", false},
    {"TL/Profile_Question/{frame_movie_play,frame_notice,left_on,right_on}.png", false},
    {"character/illust/illust_02_01.png", false},
    {"character/illust/profile_top_05.png", false},
    {"mypage/{bg_blackout,list_border,profile_frame_01,header_bg,mypage_friend_off,mypage_friend_on,btn_back,profile_top_lock}.png", false},
    {"mypage/profile/{btn_help,btn_twitter,btn_weibo,footer_bg_mypage_gallery}.png", false},
    {"mypage/profile/btn_reset.png", true},
    {"mypage/help/{retry,changePicture,tweet}.png", true},
    {"mypage/my_profile/{profile_wall_player,btn_name_change,btn_pro_share}.png", false},
    {"mypage/my_profile/{btn_pro_rerset,btn_pro_twitter}.png", true},
    {"footer/btn_footer_{friend,talk,present,other}_{off,on}.png", true},
    {"footer/{footer_batch,num_footer_batch}.png", false},
    {"talk/{talk_friend_off,talk_friend_on,talk_batch,nam_talk_batch,btn_movie}.png", false},
    {"talk/batch_unanswered.png", true},
    {"album/{btn_replay,batch_new,btn_skip}.png", true},
    {"album/batch_complete.png", false},
    {"complete/btn_complete_{story,story_lock,question,question_lock}.png", true},
    {"complete/{illust_complete_01,illust_complete_02,popup_complete}.png", true},
    {"complete/illust_complete_lock.png", false},
    {"complete/txt_{C,O,M,P,L,E,T}.png", false},
    {"evaluation/{evaluation,evaluation_close}.png", false},
    {"evaluation/btn_valuation_{yes,no}_{on,off}.png", true},
    {"evaluation/btn_valuation_{on,off,review_on,review_off}.png", true},
    {"other/{bg,line}.jpg", false},
    {"other/btn_other_share.png", false},
    {"other/btn_other_{twitter,review,mail,FB,moreApp}.png", true},
    {"other/list_border_other.png", true},
    {"other/txt_other_{push,sound,language}.png", true},
    {"other/btn_other_check_{on,off}.png", false},
    {"other/frame_other_language.png", false},
    {"other/btn_other_language{1,2,3}_{off,on}.png", false},
};

const char* const kPrefixes[] = {"", "sh/", "zh/"};

std::string two(int v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", v);
    return buf;
}

int colourDistance(Pixels::Rgba a, Pixels::Rgba b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

// The contrast ratio of two opaque colours (relative luminance, sRGB).
double contrast(Pixels::Rgba a, Pixels::Rgba b) {
    auto lum = [](Pixels::Rgba c) {
        auto lin = [](int v) {
            const double x = v / 255.0;
            return x <= 0.03928 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
    };
    const double la = lum(a), lb = lum(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}


}  // namespace

TEST(Pictures, EveryPathTheGameFormsExists) {
    Pack& pack = loadedPack();
    Problems missing;
    auto need = [&](const std::string& path) {
        if (!pack.exists(path)) missing.push_back(path);
    };
    for (const Fixed& f : kFixed)
        for (const std::string& path : expand(f.pattern)) {
            if (f.localized)
                for (const char* prefix : kPrefixes) need(prefix + path);
            else
                need(path);
        }
    // Per character: icon variants up to the highest a story reaches, story pictures and
    // thumbnails up to the highest picture level, the first video picture.
    const rapidjson::Document& ja = *pack.locale["ja"];
    for (int c = 0; c < 10; ++c) {
        int variants = 1;
        for (const char* set : {"M", "F"}) {
            Story s;
            readStory(ja, set, c, s);
            int n = 1;
            for (const std::string& q : s.q)
                for (const std::string& mk : classify(q).markers) n += mk == "updateIcon";
            variants = std::max(variants, n);
        }
        if (c == 4) variants = std::max(variants, 2);  // the ending raises his icon too
        const std::string nn = two(c + 1);
        for (int v = 1; v <= variants; ++v) need("character/icon/icon_" + nn + "_" + two(v) + ".png");
        const int maxLevel = c == 8 ? 4 : 3;
        for (int l = 1; l <= maxLevel; ++l) {
            need("character/illust/illust_" + nn + "_" + two(l) + ".png");
            need("character/thumbnail_icon/illust_" + nn + "_" + two(l) + ".png");
        }
        need("TL/monologue/bg_" + nn + "_01.png");
    }
    // The avatars the still stories hand out (checked per script) start at 1.
    need("mypage/my_profile/icon_mypage_01.png");
    // The recommended-app pictures of the settings.
    auto settings = readFile(pack.dir + "/config/settings.json");
    ASSERT_TRUE(settings);
    rapidjson::Document doc;
    ASSERT_TRUE(parseJson("settings", *settings, doc).empty());
    for (const char* edition : {"global", "china"})
        for (const auto& app : doc["recommendedApps"][edition].GetArray()) need(app["picture"].GetString());
    EXPECT_TRUE(missing.empty()) << "missing pictures:\n" << join(missing);
}

TEST(Pictures, LayoutSizesHold) {
    Pack& pack = loadedPack();
    Problems all;
    auto size = [&](const std::string& path) -> std::pair<int, int> {
        auto s = imageSize(pack.dir + "/" + path);
        if (!s) {
            all.push_back(path + ": no readable PNG or JPEG header");
            return {-1, -1};
        }
        return *s;
    };
    auto check = [&](const std::string& path, bool ok, const std::string& rule) {
        if (!ok) all.push_back(path + ": " + rule);
    };
    for (const char* prefix : kPrefixes) {
        const std::string p = prefix;
        if (p.empty()) {
            for (const char* one : {"TL/bg.png", "mypage/bg_blackout.png", "mypage/list_border.png", "mypage/profile_frame_01.png",
                                    "other/bg.jpg", "other/line.jpg"}) {
                auto s = size(one);
                check(one, s.first == 1 && s.second == 1, "must be 1 x 1 (scaled by the screen size)");
            }
            // The prologue's text box starts 60 under its picture; three lines of it (about 45
            // each) must stay above the next-page arrow, whose top edge is 220 over the bottom of
            // a 960-high phone and 140 over the tablet shape's, which shows the picture 720 wide.
            for (const char* op : {"OP_tutrial/OP/bg_op_01.png", "OP_tutrial/OP/bg_op_02.png"})
                check(op, size(op).second <= 500, "at most 500 high");
            // The player's wall, shown screen wide, holds the avatar at its centre and the other
            // avatars 80 over its bottom edge: between 720 and 840 high at 640 wide, the avatar
            // stands between the statistics' titles and values and the other avatars below the
            // rows, on the phone and on the tablet shape (which takes 176 off the wall).
            auto wall = size("mypage/my_profile/profile_wall_player.png");
            const float wallH = wall.first > 0 ? wall.second * 640.f / wall.first : 0;
            check("mypage/my_profile/profile_wall_player.png", wallH >= 720 && wallH <= 840, "720 to 840 high at 640 wide");
            check("footer/footer_bg.png", size("footer/footer_bg.png").second == 185, "185 high");
            auto ques = size("TL/TL_massage_ques.jpg");
            check("TL/TL_massage_ques.jpg", ques.second >= 70, "at least 70 high");
            check("TL/TL_massage_anser.png", size("TL/TL_massage_anser.png") == ques, "same size as TL_massage_ques.jpg");
            auto heart = size("TL/heart_EF/tl_hart_frame.png");
            for (const char* fill : {"TL/heart_EF/tl_hart_max.png", "TL/heart_EF/tl_hart_M_max.png"})
                check(fill, size(fill) == heart, "same size as the heart frame");
            for (const char* who : {"", "player_"}) {
                std::string mid = std::string("TL/fukidashi/") + (*who ? "tl_fukidashi_player_pxle.png" : "fukidashi_pxle.png");
                auto m = size(mid);
                check(mid, m.second == 1, "1 high");
                if (!*who) check(mid, m.first >= 355 && m.first <= 386, "between 355 and 386 wide");
                for (const char* cap : {"top", "under"}) {
                    std::string c = std::string("TL/fukidashi/tl_fukidashi_") + who + cap + ".png";
                    check(c, size(c).first == m.first, "as wide as the middle");
                }
            }
            for (const char* cap : {"TL/monologu/frame_monologue_top.png", "TL/monologu/frame_monologue_under.png"})
                check(cap, size(cap).first >= 440, "at least 440 wide");
            check("TL/monologu/frame_monologue.png", size("TL/monologu/frame_monologue.png").second == 1, "1 high");
            check("TL/mail/tl_mail_get_frame.png", size("TL/mail/tl_mail_get_frame.png").second <= 120, "at most 120 high");
            check("TL/clear_frame.png", size("TL/clear_frame.png").second <= 240, "at most 240 high");
            for (const std::string& f : expand("TL/mail/frame_mail{,_re}.png"))
                check(f, size(f).second <= 140, "at most the 140 line pitch");
            for (int c = 1; c <= 10; ++c)
                for (const char* n : {"01", "02"}) {
                    std::string v = "TL/monologue/bg_" + two(c) + "_" + n + ".png";
                    if (pack.exists(v)) check(v, size(v).second <= 700, "at most 700 high");
                }
            auto panel = size("TL/Profile_Question/frame_movie_play.png");
            auto left = size("TL/Profile_Question/left_on.png"), right = size("TL/Profile_Question/right_on.png");
            check("TL/Profile_Question/left_on.png", left.first + right.first == panel.first && left.second == right.second,
                  "left and right add up to the panel's width, same height");
            check("TL/Profile_Question/frame_notice.png", size("TL/Profile_Question/frame_notice.png") == panel,
                  "as large as the two-answer panel");
            for (const char* row : {"mypage/mypage_friend_off.png", "mypage/mypage_friend_on.png"}) {
                auto s = size(row);
                check(row, s.first == 640 && s.second <= 90, "640 wide, at most 90 high");
            }
            check("mypage/my_profile/btn_pro_share.png", size("mypage/my_profile/btn_pro_share.png").first <= 320, "at most 320 wide");
            for (const char* atlas : {"footer/num_footer_batch.png", "talk/nam_talk_batch.png"})
                check(atlas, size(atlas).first % 10 == 0, "width a multiple of 10");
            for (const char* row : {"talk/talk_friend_off.png", "talk/talk_friend_on.png"})
                check(row, size(row) == std::make_pair(640, 118), "640 x 118");
            check("complete/illust_complete_lock.png", size("complete/illust_complete_lock.png").first <= 210, "at most 210 wide");
            auto cell = size("other/btn_other_share.png");
            check("other/btn_other_share.png", 3 * cell.first <= 640, "three cells fit the width");
            for (const std::string& b : expand("other/btn_other_{twitter,review,mail,FB,moreApp}.png"))
                for (const char* q : kPrefixes) check(q + b, size(q + b) == cell, "same size as the share cell");
        }
        check(p + "OP_tutrial/OP/bg_op_03.png", size(p + "OP_tutrial/OP/bg_op_03.png").second <= 500, "at most 500 high");
        for (const char* f : {"TL/TL_massage_footer.png", "TL/TL_massage_footer_02.png"})
            check(p + f, size(p + f).second == 440, "440 high");
        check(p + "mypage/my_profile/btn_pro_rerset.png", size(p + "mypage/my_profile/btn_pro_rerset.png").first <= 320,
              "at most 320 wide");
        for (const std::string& tab : expand("footer/btn_footer_{friend,talk,present,other}_{off,on}.png")) {
            auto s = size(p + tab);
            check(p + tab, s.first == 160 && s.second <= 185, "160 wide, at most 185 high");
        }
        for (const std::string& b : expand("complete/btn_complete_{story,story_lock,question,question_lock}.png"))
            check(p + b, size(p + b).first <= 285, "at most 285 wide");
        check(p + "complete/illust_complete_02.png", size(p + "complete/illust_complete_02.png").second >= 1100,
              "at least 1100 high");
    }
    EXPECT_TRUE(all.empty()) << join(all);
}

// One picture of each drawn kind, pinned by what a player must see in it.
TEST(Pictures, EachKindShowsWhatItIs) {
    const std::string dir = loadedPack().dir + "/";
    auto load = [&](const std::string& path) {
        auto p = readPixels(dir + path);
        EXPECT_TRUE(p) << path;
        return p.value_or(Pixels{});
    };

    // Bubbles: the tail strip beside the body is transparent except for the tail itself, and
    // the caps and the middle share the body's edge.
    {
        const Pixels top = load("TL/fukidashi/tl_fukidashi_top.png");
        const Pixels mid = load("TL/fukidashi/fukidashi_pxle.png");
        const Pixels under = load("TL/fukidashi/tl_fukidashi_under.png");
        ASSERT_EQ(top.w, 380);
        for (int x = 0; x < 12; ++x) {
            EXPECT_EQ(top.at(x, 19).a, 0) << "below the tail, x " << x;
            EXPECT_EQ(mid.at(x, 0).a, 0) << "beside the middle, x " << x;
            EXPECT_EQ(under.at(x, 10).a, 0) << "beside the bottom cap, x " << x;
        }
        EXPECT_GT(top.at(4, 2).a, 200) << "the tail reaches out at the top";
        EXPECT_EQ(top.at(top.w - 1, 0).a, 0) << "the far corner is rounded off";
        EXPECT_EQ(mid.at(190, 0).a, 255);
        EXPECT_EQ(top.at(190, 19).a, 255);
        const Pixels player = load("TL/fukidashi/tl_fukidashi_player_top.png");
        EXPECT_EQ(player.at(player.w - 3, 19).a, 0) << "the player's tail is on the right";
        EXPECT_GT(player.at(player.w - 5, 2).a, 200);
        EXPECT_EQ(player.at(0, 0).a, 0);
    }

    // Buttons: the pressed picture is darker than the normal one, in every picture language.
    const struct {
        const char* normal;
        const char* pressed;
    } pairs[] = {
        {"TL/TL_massage_off.png", "TL/TL_massage_on.png"},
        {"TL/TL_massage_ques.jpg", "TL/TL_massage_anser.png"},
        {"OP_tutrial/start/btn_language1_off.png", "OP_tutrial/start/btn_language1_on.png"},
        {"OP_tutrial/OP/btn_name_off.png", "OP_tutrial/OP/btn_name_on.png"},
        // The review prompt shows its "_on" pictures and presses them to "_off".
        {"sh/evaluation/btn_valuation_yes_on.png", "sh/evaluation/btn_valuation_yes_off.png"},
        {"evaluation/btn_valuation_review_on.png", "evaluation/btn_valuation_review_off.png"},
        {"zh/footer/btn_footer_talk_off.png", "zh/footer/btn_footer_talk_on.png"},
    };
    for (const auto& p : pairs)
        EXPECT_LT(load(p.pressed).meanLuminance() + 4, load(p.normal).meanLuminance()) << p.pressed;
    {
        const Pixels pill = load("TL/TL_massage_off.png");
        EXPECT_EQ(pill.at(0, 0).a, 0) << "a pill is transparent outside its rounded ends";
        EXPECT_EQ(pill.at(300, 35).a, 255);
    }

    // Portraits: every character has a colour of its own, the corners stay clear, and a
    // later icon variant looks different from the first.
    {
        std::vector<Pixels::Rgba> centres;
        for (int c = 1; c <= 10; ++c) {
            const Pixels icon = load("character/icon/icon_" + two(c) + "_01.png");
            EXPECT_EQ(icon.at(0, 0).a, 0);
            centres.push_back(icon.at(12, 40));
        }
        for (size_t a = 0; a < centres.size(); ++a)
            for (size_t b = a + 1; b < centres.size(); ++b)
                EXPECT_GT(colourDistance(centres[a], centres[b]), 40) << "characters " << a + 1 << " and " << b + 1;
        EXPECT_NE(readFile(dir + "character/icon/icon_02_01.png"), readFile(dir + "character/icon/icon_02_02.png"));
    }

    // Hearts: a heart shape (clear corners and beside the point, filled in the middle).
    for (const char* heart : {"TL/heart_EF/tl_hart_max.png", "TL/heart_EF/tl_hart_M_max.png"}) {
        const Pixels h = load(heart);
        EXPECT_EQ(h.at(0, 0).a, 0) << heart;
        EXPECT_EQ(h.at(12, 74).a, 0) << heart;
        EXPECT_EQ(h.at(40, 45).a, 255) << heart;
    }
    EXPECT_GT(colourDistance(load("TL/heart_EF/tl_hart_max.png").at(40, 45), load("TL/heart_EF/tl_hart_M_max.png").at(40, 45)), 60);
    {
        const Pixels frame = load("TL/heart_EF/tl_hart_frame.png");
        EXPECT_LT(frame.at(40, 45).a, 128) << "the frame is open inside, so the meter shows through";
    }

    // The pictures scaled to the screen are opaque, except the blackout: it is the dimmer under
    // every dialog and viewer, a translucent black (never fully clear, so the covers made of
    // it still catch every tap).
    for (const char* one : {"TL/bg.png", "mypage/list_border.png", "mypage/profile_frame_01.png", "other/bg.jpg", "other/line.jpg"})
        EXPECT_EQ(load(one).at(0, 0).a, 255) << one;
    {
        const Pixels::Rgba dim = load("mypage/bg_blackout.png").at(0, 0);
        EXPECT_EQ(dim.r + dim.g + dim.b, 0);
        EXPECT_GE(dim.a, 100) << "dims what lies under a dialog";
        EXPECT_LE(dim.a, 180) << "lets the screen under a dialog show through";
    }

    // Backgrounds and bars: opaque vertical gradients.
    {
        const Pixels header = load("mypage/header_bg.png");
        EXPECT_EQ(header.at(5, 5).a, 255);
        EXPECT_GT(colourDistance(header.at(320, 4), header.at(320, 90)), 20);
        EXPECT_EQ(colourDistance(header.at(10, 50), header.at(630, 50)), 0);
    }

    // Scenes: opaque, different per character, with a caption in the top-left corner.
    {
        const Pixels a = load("character/illust/illust_01_01.png");
        const Pixels b = load("character/illust/illust_02_01.png");
        int white = 0, opaque = 0;
        for (int y = 0; y < a.h; ++y)
            for (int x = 0; x < a.w; ++x) {
                const Pixels::Rgba c = a.at(x, y);
                opaque += c.a == 255;
                if (y < 100 && x < 320) white += c.r > 230 && c.g > 230 && c.b > 230;
            }
        EXPECT_EQ(opaque, a.w * a.h);
        EXPECT_GT(white, 200) << "caption text";
        EXPECT_GT(colourDistance(a.at(30, 900), b.at(30, 900)), 30);
    }

    // Scenes whose story texts name the time of day show that sky, and so do their thumbnails:
    // the bakery at dawn and the river path and the run at sunrise are bright, the hospital
    // garden at night is dark.
    for (const char* folder : {"character/illust/", "character/thumbnail_icon/"})
        for (const auto& [name, bright] : {std::pair{"illust_01_02.png", true}, std::pair{"illust_04_02.png", true},
                                           std::pair{"illust_04_03.png", true}, std::pair{"illust_09_02.png", false}}) {
            const Pixels scene = load(std::string(folder) + name);
            const double sky = Pixels::luma(scene.at(scene.w * 15 / 16, 2));
            EXPECT_EQ(sky > 150, bright) << folder << name << ": sky " << sky;
        }

    // Cards: rounded, light inside; the dialog panel draws its two answer fields dark, so that
    // the game's light-blue answer labels read on them, with a divider between them (none on
    // the one-answer notice).
    {
        const Pixels panel = load("TL/Profile_Question/frame_movie_play.png");
        EXPECT_EQ(panel.at(0, 0).a, 0);
        EXPECT_EQ(panel.at(260, 100).a, 255);
        const Pixels::Rgba body = panel.at(260, 100), field = panel.at(130, 260);
        EXPECT_GT(0.299 * body.r + 0.587 * body.g + 0.114 * body.b, 240);
        EXPECT_GE(contrast({29, 202, 255, 255}, field), 4.5) << "answer label on its field";
        EXPECT_GT(panel.at(260, 260).r, field.r) << "divider between the answers";
        // The one-answer notice: one field across, no divider where its answer stands.
        const Pixels notice = load("TL/Profile_Question/frame_notice.png");
        EXPECT_EQ(notice.at(260, 260).r, notice.at(130, 260).r);
        EXPECT_GE(contrast({29, 202, 255, 255}, notice.at(260, 260)), 4.5);
    }

    // Pictures under the game's own texts hold them at a readable contrast: body text 4.5:1,
    // the small labels (names and times on the chat background) and the large header title 3:1.
    const Pixels::Rgba white{255, 255, 255, 255}, ink{51, 51, 51, 255};
    const struct {
        const char* path;
        int x, y;
        Pixels::Rgba text;
        double least;
    } under[] = {
        {"mypage/header_bg.png", 320, 50, white, 3},          {"TL/bg.png", 0, 0, white, 3},
        {"TL/mail/tl_mail_get_frame.png", 260, 60, white, 4.5}, {"TL/clear_frame.png", 260, 110, white, 4.5},
        {"TL/end_frame.png", 260, 110, white, 4.5},            {"TL/monologu/frame_monologue.png", 220, 0, white, 4.5},
        {"TL/monologu/frame_monologue_top.png", 220, 15, white, 4.5},
        {"TL/frame_tl_movie.png", 220, 70, ink, 4.5},  // the side-story unlock card's text
    };
    for (const auto& u : under) {
        const Pixels::Rgba c = load(u.path).at(u.x, u.y);
        EXPECT_EQ(c.a, 255) << u.path;
        EXPECT_GE(contrast(c, u.text), u.least) << u.path;
    }

    // Localized pictures differ by the caption's language; one without words need not.
    for (const char* path : {"OP_tutrial/OP/btn_name_off.png", "TL/txt_Already_read.png", "footer/btn_footer_present_off.png"}) {
        EXPECT_NE(readFile(dir + path), readFile(dir + "sh/" + path)) << path;
        EXPECT_NE(readFile(dir + "sh/" + path), readFile(dir + "zh/" + path)) << path;
    }
}

// The transparent buttons the screens lay over a picture: the picture shows what a tap there
// does. The avatar pop-up's only way out is a 96 x 40 area at its frame's lower right (right
// edge - 20, bottom edge + 15); the all-complete pop-up closes by its bottom 40.
TEST(Pictures, CloseMarksLieUnderTheScreensCloseAreas) {
    const std::string dir = loadedPack().dir + "/";
    for (const char* prefix : kPrefixes) {
        const std::string path = std::string(prefix) + "TL/tl_popup_pict.png";
        const auto p = readPixels(dir + path);
        ASSERT_TRUE(p) << path;
        const int ax0 = p->w - 116, ax1 = p->w - 20, ay0 = p->h - 55, ay1 = p->h - 15;
        const auto mark = largestDarkPatch(*p);
        ASSERT_TRUE(mark) << path << " draws no close button";
        EXPECT_GE(mark->x0, ax0 - 1) << path;
        EXPECT_LE(mark->x1, ax1 + 1) << path;
        EXPECT_GE(mark->y0, ay0 - 1) << path;
        EXPECT_LE(mark->y1, ay1 + 1) << path;
        EXPECT_GE((mark->x1 - mark->x0) * (mark->y1 - mark->y0), 96 * 40 * 8 / 10) << path << ": the mark fills the area";
        int ink = 0;
        for (int y = mark->y0; y < mark->y1; ++y)
            for (int x = mark->x0; x < mark->x1; ++x) ink += Pixels::luma(p->at(x, y)) > 235;
        EXPECT_GT(ink, 60) << path << ": a cross and a word on the button";
    }
    for (const char* prefix : kPrefixes) {
        const std::string path = std::string(prefix) + "complete/popup_complete.png";
        const auto p = readPixels(dir + path);
        ASSERT_TRUE(p) << path;
        // The close strip reads as a strip, and the body carries the congratulation.
        const Pixels::Rgba body = p->at(p->w / 2, p->h / 2 + 160), strip = p->at(40, p->h - 20);
        EXPECT_GT(Pixels::luma(body), Pixels::luma(strip) + 10) << path;
        int text = 0;
        for (int y = p->h / 3; y < p->h - 60; ++y)
            for (int x = 40; x < p->w - 40; ++x) text += p->at(x, y).a > 200 && Pixels::luma(p->at(x, y)) < 160;
        EXPECT_GT(text, 2000) << path << ": the body is empty";
    }
}
