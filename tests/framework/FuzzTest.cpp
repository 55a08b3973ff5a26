// Random bytes, and random mutations of valid inputs, fed to the parsers that read stored or
// shipped data: the cipher, the text tables and the XML readers. They must neither crash nor
// trip the sanitizers, and must keep their documented failure results.
#include <gtest/gtest.h>

#include <random>

#include <tinyxml2.h>

#include "FrameworkTestEnv.h"
#include "framework/DataEncryptor.h"
#include "framework/LocaleManager.h"
#include "framework/XmlRes.h"

namespace {

std::string randomBytes(std::mt19937& gen, size_t maxLen, const std::string& alphabet = "") {
    std::uniform_int_distribution<size_t> len(0, maxLen);
    std::uniform_int_distribution<int> byte(0, 255);
    std::string s(len(gen), '\0');
    for (char& c : s) {
        c = alphabet.empty() ? static_cast<char>(byte(gen))
                             : alphabet[static_cast<size_t>(byte(gen)) % alphabet.size()];
    }
    return s;
}

std::string mutate(std::mt19937& gen, std::string s) {
    std::uniform_int_distribution<int> byte(0, 255);
    const int edits = 1 + byte(gen) % 8;
    for (int i = 0; i < edits && !s.empty(); ++i) {
        const size_t at = static_cast<size_t>(byte(gen)) * 7919 % s.size();
        switch (byte(gen) % 3) {
            case 0: s[at] = static_cast<char>(byte(gen)); break;
            case 1: s.erase(at, 1); break;
            default: s.insert(at, 1, static_cast<char>(byte(gen))); break;
        }
    }
    return s;
}

// Reads every kind of value a reader can take, so that the getters run on damaged trees too.
class EveryGetterRes : public XmlRes {
public:
    void readData(const tinyxml2::XMLElement* data) override {
        if (!data) return;
        for (const tinyxml2::XMLElement* e = data->FirstChildElement(); e; e = e->NextSiblingElement()) {
            int ints[4] = {};
            int64_t longs[4] = {};
            float floats[4] = {};
            getXMLintArray(e, ints, 4);
            getXMLlonglongArray(e, longs, 4);
            getXMLfloatArray(e, floats, 4);
            sum += getXMLLongLongValue(e, "V") + static_cast<int64_t>(getXMLfloatValue(e, "F") != 0);
        }
    }
    int64_t sum = 0;
};

const char* const kBase64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=";

}  // namespace

TEST(Fuzz, DecryptTakesAnyText) {
    std::mt19937 gen(20240131);
    DataEncryptor& codec = *DataEncryptor::getInstance();
    const std::string valid = codec.encrypt("a stored value of some length", "dEmO-kEy-012");
    for (int i = 0; i < 4000; ++i) {
        std::string input;
        switch (i % 3) {
            case 0: input = randomBytes(gen, 64); break;
            case 1: input = randomBytes(gen, 64, kBase64); break;
            default: input = mutate(gen, valid); break;
        }
        const std::string out = codec.decrypt(input, "dEmO-kEy-012");
        // Whatever comes back fits in the decoded block.
        EXPECT_LE(out.size(), input.size());
        codec.fromHashDigit(input, i % 30, i % 12);
        codec.toHashDigit(input, i % 30, i % 12);
    }
}

TEST(Fuzz, LocaleTablesTakeAnyText) {
    std::mt19937 gen(7);
    const std::string valid =
        R"({"A": "x", "B": ["p", ["q", "r"], []], "C": {"d": [1, 2]}, "E": "\u3042\ud83d\ude00"})";
    LocaleManager& lm = *LocaleManager::getInstance();
    for (int i = 0; i < 3000; ++i) {
        const std::string text = i % 2 ? randomBytes(gen, 200, "{}[]\",:0123456789 abc\\u") : mutate(gen, valid);
        std::unique_ptr<rapidjson::Document> doc = LocaleManager::parseTable(text);
        ASSERT_TRUE(doc);
        if (doc->IsObject()) {
            for (auto it = doc->MemberBegin(); it != doc->MemberEnd(); ++it) {
                lm.getStringFromArray(it->value, {0, 1}, "f");
                lm.getStringFromArray(it->value, {1, -1, 0}, "f");
            }
        }
    }
}

TEST(Fuzz, XmlReaderTakesAnyText) {
    std::mt19937 gen(11);
    const std::string valid =
        "<?xml version=\"1.0\"?><data><I>1,2,3</I><R><V>12</V><F>1.5</F></R>"
        "<L>99999999999999999999,-5,x,</L><![CDATA[a]]><!-- c --></data>";
    for (int i = 0; i < 3000; ++i) {
        const std::string text = i % 2 ? randomBytes(gen, 200, "<>/=\"'!-?[]&;#x0123456789,.e data") : mutate(gen, valid);
        EveryGetterRes r;
        r.loadXMLText(text);
        for (const std::string& piece : split(text, ',')) EXPECT_EQ(piece.find(','), std::string::npos);
    }
}

// Through the file path as well: damaged files in the resource folder.
class FuzzFiles : public fwtest::FrameworkTest {};

TEST_F(FuzzFiles, DamagedResourceFiles) {
    std::mt19937 gen(3);
    for (int i = 0; i < 50; ++i) {
        _res.write("locale/localized_ja.json", randomBytes(gen, 300));
        _res.write("x.xml", randomBytes(gen, 300));
        LocaleManager::getInstance()->reload();
        EXPECT_EQ(LocaleManager::getInstance()->getString("K", {0}, ""), "K");
        EveryGetterRes r;
        r.init("x.xml");
    }
}
