// Writes the seed corpora of the fuzz harnesses from the demo pack, plus the reproducers of
// faults found earlier (texts that crashed, hung or overflowed before they were fixed), so
// that no input file needs to be committed.
// usage: fuzz_make_seeds ARTWORKS_DIR OUT_DIR
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "engine/platform/KeyValueStore.h"
#include "framework/DataEncryptor.h"
#include "story/StoryScript.h"

namespace fs = std::filesystem;

namespace {
fs::path g_out;
int g_count = 0;

// A file that can't be opened gives an empty string, not an error, so a pack without it yields an
// empty seed.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Writes by explicit size in binary mode, so NUL bytes and line ends survive. The same harness and
// name again overwrites the file, yet g_count still goes up: it counts calls.
void seed(const std::string& harness, const std::string& name, const std::string& bytes) {
    const fs::path dir = g_out / harness;
    fs::create_directories(dir);
    std::ofstream(dir / name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ++g_count;
}

// The story harness cuts its input into lines at newlines and into fields at tabs, so a text
// holding either would fall apart into several entries.
std::string flat(std::string s) {
    for (char& c : s)
        if (c == '\n' || c == '\t') c = ' ';
    return s;
}

// Follows the indexes down nested arrays: {0, 3} is the fourth entry of the first array. Null as
// soon as a step meets a non-array or an index past the end; the type is tested first because
// Size() needs an array.
const rapidjson::Value* at(const rapidjson::Value& v, std::initializer_list<int> path) {
    const rapidjson::Value* cur = &v;
    for (int i : path) {
        if (!cur->IsArray() || static_cast<int>(cur->Size()) <= i) return nullptr;
        cur = &(*cur)[static_cast<rapidjson::SizeType>(i)];
    }
    return cur;
}

std::string nested(size_t depth, char open, char close) { return std::string(depth, open) + std::string(depth, close); }

// A story of one character as the story harness reads it.
std::string storyText(const rapidjson::Value& doc, const char* set, int c) {
    std::string out;
    // Null for an absent key, since FindMember reports it as MemberEnd() and that must not be
    // dereferenced.
    auto member = [&](const std::string& k) -> const rapidjson::Value* {
        auto it = doc.FindMember(k.c_str());
        return it == doc.MemberEnd() ? nullptr : &it->value;
    };
    const rapidjson::Value* q = member(std::string(set) + "_Q");
    const rapidjson::Value* a = member(std::string(set) + "_A");
    const rapidjson::Value* m = member(std::string(set) + "_M");
    const rapidjson::Value* l = member(std::string(set) + "_LOGU");
    // Index into the answer lists, which are taken per answered message and not per message: with
    // plain, answered, plain, answered the two answered ones take lists 0 and 1.
    int list = 0;
    if (const rapidjson::Value* qs = q ? at(*q, {c}) : nullptr; qs && qs->IsArray()) {
        for (const auto& msg : qs->GetArray()) {
            if (!msg.IsString()) continue;
            out += flat(msg.GetString());
            if (StoryScript::isAnsweredMessage(msg.GetString()) && a) {
                // The index moves on even when the list is missing or is no array, so the next
                // answered message still gets its own.
                if (const rapidjson::Value* as = at(*a, {c, list++}); as && as->IsArray())
                    for (const auto& ans : as->GetArray())
                        if (ans.IsString()) out += "\t" + flat(ans.GetString());
            }
            out += "\n";
        }
    }
    if (const rapidjson::Value* ms = m ? at(*m, {c}) : nullptr; ms && ms->IsArray()) {
        for (const auto& mail : ms->GetArray()) {
            if (!mail.IsArray()) continue;
            out += "M:";
            // Lines are joined by tabs, which the harness splits on again; skipped entries leave
            // no gap, as `first` is cleared after a string was written.
            bool first = true;
            for (const auto& line : mail.GetArray()) {
                if (!line.IsString()) continue;
                out += (first ? "" : "\t") + flat(line.GetString());
                first = false;
            }
            out += "\n";
        }
    }
    if (const rapidjson::Value* ls = l ? at(*l, {c}) : nullptr; ls && ls->IsArray())
        for (const auto& t : ls->GetArray())
            if (t.IsString()) out += "L:" + flat(t.GetString()) + "\n";
    return out;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: fuzz_make_seeds ARTWORKS_DIR OUT_DIR\n");
        return 2;
    }
    const fs::path art(argv[1]);
    g_out = argv[2];
    std::error_code ec;
    // Clears the seeds of an earlier run, so files that are no longer generated don't linger. It
    // must come before the first seed(), and it deletes whatever the given folder holds.
    fs::remove_all(g_out, ec);

    // The base64_decrypt harness takes the first line as key and also tries this same literal, so
    // its samples decrypt both ways.
    const std::string key = "fuzz-key-012";
    const DataEncryptor* cipher = DataEncryptor::getInstance();
    std::vector<std::string> samples;  // texts of the pack for the text harnesses

    for (const char* lang : {"ja", "en", "zh", "sh"}) {
        const std::string name = std::string("localized_") + lang + ".json";
        const std::string text = readFile(art / "locale" / name);
        // Stored before parsing, so a table that fails to parse still serves the locale harness;
        // the seeds derived from its content are then skipped.
        seed("locale_json", name, text);
        rapidjson::Document doc;
        doc.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
        if (doc.HasParseError() || !doc.IsObject()) continue;
        for (const char* set : {"M", "F"})
            for (int c = 0; c < 10; ++c)
                seed("story_script", std::string(lang) + "_" + set + std::to_string(c), storyText(doc, set, c));
        std::string pages;
        for (const char* k : {"STILL", "ENDING", "VIDEO"}) {
            auto it = doc.FindMember(k);
            if (it == doc.MemberEnd()) continue;
            for (int g = 0; g < 2; ++g)
                for (int c = 0; c < 10; ++c) {
                    // VIDEO nests one array deeper than STILL and ENDING; its first entry is
                    // taken.
                    const rapidjson::Value* v = std::string(k) == "VIDEO" ? at(it->value, {g, c, 0}) : at(it->value, {g, c});
                    if (v && v->IsString()) pages += "P:" + flat(v->GetString()) + "\n";
                }
        }
        seed("story_script", std::string(lang) + "_pages", pages);
        // The viewers: each script of the first character, with a plain and a hostile name.
        const char* const names[] = {"Ann", "%s%n%d|(delay)|\"}{"};
        int v = 0;
        for (const char* k : {"STILL", "ENDING", "VIDEO", "OPENING"}) {
            auto it = doc.FindMember(k);
            if (it == doc.MemberEnd()) continue;
            const rapidjson::Value* script = std::string(k) == "OPENING" ? &it->value
                                             : std::string(k) == "VIDEO"  ? at(it->value, {0, 0, 0})
                                                                          : at(it->value, {0, 0});
            // Taken before the type check, so a script that is no string still uses up its number.
            // With all four keys present STILL is 0, ENDING 1, VIDEO 2 and OPENING 3, the
            // numbering of the table further down.
            const int viewer = v++;
            if (!script || !script->IsString()) continue;
            for (int n = 0; n < 2; ++n)
                seed("viewers", std::string(lang) + "_" + k + std::to_string(n),
                     std::string(1, static_cast<char>(viewer)) + names[n] + "\n" + script->GetString());
        }
        int n = 0;
        for (auto it = doc.MemberBegin(); it != doc.MemberEnd() && n < 40; ++it, ++n)
            if (it->value.IsString()) samples.push_back(it->value.GetString());
    }
    seed("settings_json", "settings.json", readFile(art / "config" / "settings.json"));
    seed("sound_table", "config_sound.json", readFile(art / "config" / "config_sound.json"));
    // Eleven bytes precede the XML, the same length as the three plus eight in repro-overflow
    // below.
    seed("xml_tuning", "trillion.xml", std::string(11, '\x01') + readFile(art / "Trillion" / "trillion.xml"));

    // `i` is raised while the id is built, so the break after pack29 leaves at most 30 samples per
    // harness. Samples are in language order, so a later language gets in when the earlier ones
    // gave fewer than 30.
    int i = 0;
    for (const std::string& s : samples) {
        const std::string id = std::to_string(i++);
        seed("text_tags", "pack" + id, std::string("\x50") + "red\n" + s);
        seed("utf8_numbers", "pack" + id, s);
        seed("base64_decrypt", "pack" + id, key + "\n" + cipher->encrypt(s, key));
        if (i >= 30) break;
    }
    seed("hashids", "default", std::string("salt\n") + '\x08' + "\n-\n" + std::string(17, '\x07') + "\nAb12\ndeadbeef");
    seed("hashids", "store-codes", std::string("chatstory\n") + '\x00' + "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ\n-\n" +
                                       std::string(9, '\x42') + "\n1234567\n0123456789abcdef0123");
    // The first byte picks the status: an odd one gives 200.
    seed("http_replies", "rank", std::string("\x01") + R"([{"rank":5}])");
    seed("http_replies", "rank-text", std::string("\x01") + R"([{"rank":"5"}])");
    seed("http_replies", "login", std::string("\x01") + R"({"USERID":12345})");
    // The byte is a literal of its own because a hex escape runs on through following hex digits,
    // and the timestamp starts with one.
    seed("http_replies", "time", std::string("\x01") + "20240102030405");
    // An even byte is multiplied by 3: 2 gives status 6, outside 200 to 299, so the reply counts
    // as failed.
    seed("http_replies", "failure", std::string("\x02") + "<html>busy</html>");
    seed("utf8_numbers", "numbers", " -12.5e3x 9223372036854775808 0x10 inf nan 1e-400");

    // Scripts no pack holds: markers with numbers out of range, empty pages, markers alone.
    for (int viewer = 0; viewer < 4; ++viewer) {
        // Built by count and character, since viewer 0 is a NUL byte and a C string would end
        // there.
        const std::string pick(1, static_cast<char>(viewer));
        seed("viewers", "markers" + std::to_string(viewer),
             pick + "\n(popup99999999999)|(changePic_99_99)|(changePic-1)|||(fallDown)|(fallDown)(flash)|(setName)|"
                    "(delay)|(hidePic)|(sound)|(alert)|(popup0)x|%s|%name|(delayVideoAction)|");
        seed("viewers", "empty" + std::to_string(viewer), pick + "\n");
        seed("viewers", "no-markers" + std::to_string(viewer), pick + "x\nplain text with no pages at all");
    }
    // Ten thousand pages in a row that move on by themselves, in each viewer that knows the
    // word: they overflowed the stack while each page stepped the next from within its own step.
    {
        auto repeated = [](const std::string& page) {
            std::string s;
            for (int i = 0; i < 10000; ++i) s += page;
            return s;
        };
        const struct {
            const char* name;
            const char* page;
            std::initializer_list<int> viewers;  // 0 still, 1 ending, 2 video, 3 prologue
        } runs[] = {
            {"hidePic", "(hidePic)|", {0, 1, 2, 3}},
            {"fallDown", "(fallDown)|", {0, 1}},
            {"changePic", "(changePic_01_02)|", {0, 2}},
        };
        for (const auto& r : runs)
            for (int viewer : r.viewers)
                seed("viewers", std::string("many-") + r.name + std::to_string(viewer),
                     std::string(1, static_cast<char>(viewer)) + "A\n" + repeated(r.page));
    }
    // A store file of a few pages (texts long enough to spill onto overflow pages), whole, cut
    // off inside a page and with its first page zeroed.
    {
        const fs::path db = g_out / "store.db";
        {
            engine::KeyValueStore store;
            store.open(db.string());
            // Lengths grow by 20 from an empty text at key0 to 3,980 characters at key199; the
            // letter cycles, so key27 is filled with 'b'.
            for (int k = 0; k < 200; ++k) store.setText("key" + std::to_string(k), std::string(k * 20, 'a' + k % 26));
            store.setInt("int", -5);
            store.setDouble("real", 0.25);
            store.setBool("flag", true);
            store.close();
        }
        const std::string bytes = readFile(db);
        fs::remove(db, ec);
        seed("store_pages", "store", bytes);
        // The extra 100 bytes move the cut off a page boundary: with 4096-byte pages, a file of
        // 40,960 bytes is cut at 20,580, 100 bytes into the sixth page.
        seed("store_pages", "cut", bytes.substr(0, bytes.size() / 2 + 100));
        // min keeps substr from throwing when the file is shorter than 4096 bytes; the total
        // length stays that of the whole file.
        seed("store_pages", "zeroed-first-page", std::string(std::min<size_t>(4096, bytes.size()), '\0') +
                                                     bytes.substr(std::min<size_t>(4096, bytes.size())));
    }

    // Reproducers of faults that fuzzing and review found; each crashed, hung or overflowed.
    seed("text_tags", "repro-noncharacter", std::string("\x14") + "a\nA\xEF\xBF\xBF");
    seed("utf8_numbers", "repro-noncharacter", "A\xEF\xBF\xBF \xEF\xB7\x90\xF4\x8F\xBF\xBF");
    seed("text_tags", "repro-name-end-before-tag", std::string("\x40") + "x\n\"}{tag=\"");
    // std::string(1, '\0') puts real zero bytes in; a zero inside a literal would end the text
    // there.
    seed("hashids", "repro-nul-alphabet",
         std::string("s\n") + '\x00' + "abcdefghijklmnop" + std::string(1, '\0') + "\n" + std::string(1, '\0') + "\n" +
             std::string(17, '\x09') + "\n\n00");
    seed("hashids", "repro-one-letter-left",
         std::string("s\n") + '\x14' + "abcdefghijklmnop\nabcdefghijklmno\n" + std::string(17, '\x05') + "\n\n1");
    seed("hashids", "three-digit-code", std::string("\n") + '\x00' + "p\n-\n" + std::string(10, '\x00') + "\n000\n");
    seed("settings_json", "repro-deep-array", nested(200000, '[', ']'));
    std::string deepObject;
    // Five characters per level to open and one to close: 420,001 characters with the innermost 1.
    for (int k = 0; k < 70000; ++k) deepObject += "{\"a\":";
    deepObject += "1" + std::string(70000, '}');
    seed("settings_json", "repro-deep-object", deepObject);
    // The harness splits this at the first '=', so the array becomes the value set for fonts.x.
    seed("settings_json", "repro-deep-set", "fonts.x=" + nested(100000, '[', ']'));
    seed("locale_json", "repro-deep", nested(200000, '[', ']'));
    seed("sound_table", "repro-deep", "{\"BGM\":" + nested(100000, '[', ']') + "}");
    seed("http_replies", "repro-deep", std::string("\x01") + nested(100000, '[', ']'));
    // Many values sit on the limits of int and int64_t, where adding 1 to the largest or doubling
    // it no longer fits the type.
    seed("xml_tuning", "repro-overflow",
         std::string("\xFF\x02\x03") + std::string(8, '\x80') +
             "<data><ItemUpgradeBonus>2147483647,3,5</ItemUpgradeBonus>"
             "<TapScore>9223372036854775807,1,1,1,1,1</TapScore><TapCost>0,-9223372036854775808,1,1,1,1</TapCost>"
             "<TapProduceAmount>9223372036854775807,1,1,1,1,1</TapProduceAmount>"
             "<BaseProduceAmount>9223372036854775807</BaseProduceAmount><MaxSleepHour>9223372036854775807</MaxSleepHour>"
             "<SleepFirstHour>-9223372036854775807</SleepFirstHour><SleepRatio>-1</SleepRatio>"
             "<ItemArray><Item><Id>1</Id><ProduceAmount>9223372036854775807</ProduceAmount>"
             "<ProduceAmountLv10Bonus>9223372036854775807</ProduceAmountLv10Bonus>"
             "<BaseCost>-9223372036854775808</BaseCost></Item>"
             "<Item><Id>2</Id><ProduceAmount>-9223372036854775807</ProduceAmount>"
             "<CustomIncCost>9223372036854775807,-9223372036854775808</CustomIncCost></Item></ItemArray></data>");
    // 99999999999 is above 2147483647, the largest 32-bit int; it stands here in popup, mail and
    // changePic markers, in messages as well as page scripts.
    seed("story_script", "repro-long-popup", "popup99999999999|Hi?\ta\tb\tc\n|popup99999999999|x\tok\nHi?\tok\n"
                                             "Hey\ta\tb\tc\nmail|99999999999|\nM:line\nP:(popup99999999999)|x|\n"
                                             "P:(changePic99999999999)|x|\n");
    std::printf("fuzz seeds: %d files in %s\n", g_count, g_out.string().c_str());
    return 0;
}
