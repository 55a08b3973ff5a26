#include <gtest/gtest.h>

#include <locale>
#include <vector>

#include "FrameworkTestEnv.h"
#include "engine/base/Log.h"
#include "framework/DataEncryptor.h"

namespace {

class DataManagerTest : public fwtest::FrameworkTest {
protected:
    DataManager& dm() { return *DataManager::getInstance(); }
    std::string cipherOf(const std::string& text) {
        return DataEncryptor::getInstance()->encrypt(text, fwtest::kTestKey);
    }
};

// A global C++ locale whose numbers use a decimal comma and digit grouping.
struct CommaNumbers : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

}  // namespace

TEST_F(DataManagerTest, TextFormsAreStoredEnciphered) {
    dm().saveData("f", 3.141592f, true);
    EXPECT_EQ(_store.getText("f"), cipherOf("3.141592"));
    EXPECT_FLOAT_EQ(dm().loadData("f", 1.1f, true), 3.141592f);

    struct Case {
        const char* key;
        std::string text;
    };
    dm().saveData("i", -42, true);
    dm().saveData("l", int64_t{1700000000123}, true);
    dm().saveData("fl", 1e7f, true);
    dm().saveData("fone", 1.0f, true);
    dm().saveData("d", 3.141592652345678, true);
    dm().saveData("d2", 0.1, true);
    dm().saveData("bt", true, true);
    dm().saveData("bf", false, true);
    dm().saveData("s", std::string("名前 'x'; --"), true);
    const Case cases[] = {{"i", "-42"},       {"l", "1700000000123"}, {"fl", "1e+07"},
                          {"fone", "1"},      {"d", "3.141592652345678"}, {"d2", "0.1"},
                          {"bt", "1"},        {"bf", "0"},            {"s", "名前 'x'; --"}};
    for (const Case& c : cases) {
        EXPECT_EQ(dm().loadData(c.key, "", true), c.text) << c.key;
        EXPECT_EQ(_store.getText(c.key), cipherOf(c.text)) << c.key;
    }
    EXPECT_EQ(dm().loadData("i", 0, true), -42);
    EXPECT_EQ(dm().loadData("l", int64_t{0}, true), int64_t{1700000000123});
    EXPECT_DOUBLE_EQ(dm().loadData("d", 0.0, true), 3.141592652345678);
    EXPECT_FALSE(dm().loadData("bf", true, true));
    EXPECT_TRUE(dm().loadData("bt", false, true));

    // Plain writes are stored as they are.
    dm().saveData("p", 12, false);
    EXPECT_EQ(_store.getText("p"), "12");
}

TEST_F(DataManagerTest, AbsentKeysGiveTheirDefaults) {
    EXPECT_EQ(dm().loadData("none", 7, true), 7);
    EXPECT_EQ(dm().loadData("none", int64_t{5000000000}, true), int64_t{5000000000});
    EXPECT_TRUE(dm().loadData("none", true, true));
    EXPECT_FALSE(dm().loadData("none", false, true));
    EXPECT_EQ(dm().loadData("none", std::string("dflt"), true), "dflt");
    // A default is read back through its own text form, so digits beyond 7 (float) or 16
    // (double) are lost.
    EXPECT_FLOAT_EQ(dm().loadData("none", 3.14159265f, true), 3.141593f);
    EXPECT_EQ(dm().loadData("none", 0.1 + 0.2, true), 0.3);
    // A stored text equal to the default's text is taken as the default, never deciphered.
    _store.setText("seven", "7");
    EXPECT_EQ(dm().loadData("seven", 7, true), 7);
}

// A string literal is a text, never a flag.
TEST_F(DataManagerTest, StringLiteralsTakeTheTextOverloads) {
    EXPECT_EQ(dm().loadData("k", "abc", true), "abc");
    dm().saveData("k", "abc", true);
    EXPECT_EQ(dm().loadData("k", "", true), "abc");
    dm().saveData("plain", "xyz", false);
    EXPECT_EQ(_store.getText("plain"), "xyz");
}

TEST_F(DataManagerTest, TextsThatDoNotRead) {
    struct Case {
        const char* stored;  // plain text in the store
        int asInt;
        int64_t asLong;
        float asFloat;
        bool asBool;
    };
    const Case cases[] = {
        {"12ab", 12, 12, 12.0f, true},
        {"  -3x", -3, -3, -3.0f, true},
        {"abc", -1, -1, 0.0f, true},
        {"", -1, -1, 0.0f, true},
        {"false", -1, -1, 0.0f, true},
        {"0", 0, 0, 0.0f, false},
        {"2", 2, 2, 2.0f, true},
        {"99999999999", -1, int64_t{99999999999}, 99999999999.0f, true},
        {"99999999999999999999", -1, -1, 1e20f, true},
        {"2.5e3", 2, 2, 2500.0f, true},
        {"1e999", 1, 1, 0.0f, true},  // beyond the range: does not read
        {"1e39", 1, 1, 0.0f, true},
        {"inf", -1, -1, 0.0f, true},
    };
    for (const Case& c : cases) {
        _store.setText("v", c.stored);
        EXPECT_EQ(dm().loadData("v", 77, false), c.asInt) << c.stored;
        EXPECT_EQ(dm().loadData("v", int64_t{77}, false), c.asLong) << c.stored;
        EXPECT_FLOAT_EQ(dm().loadData("v", 77.0f, false), c.asFloat) << c.stored;
        EXPECT_EQ(dm().loadData("v", false, false), c.asBool) << c.stored;
    }
}

TEST_F(DataManagerTest, DamagedCiphertextsGiveTheFailureValues) {
    _store.setText("abc", cipherOf("abc"));
    EXPECT_EQ(dm().loadData("abc", 5, true), -1);
    _store.setText("empty", cipherOf(""));
    EXPECT_EQ(dm().loadData("empty", 1.5f, true), 0.0f);
    EXPECT_EQ(dm().loadData("empty", 1.5, true), 0.0);
    // Plain or damaged text read with decryption: the failure values.
    _store.setText("junk", "not a ciphertext");
    EXPECT_EQ(dm().loadData("junk", 5, true), -1);
    EXPECT_EQ(dm().loadData("junk", int64_t{5}, true), -1);
    EXPECT_TRUE(dm().loadData("junk", false, true));
    EXPECT_EQ(dm().loadData("junk", std::string("d"), true), "");
    // Another key cannot read the values.
    dm().saveData("n", 42, true);
    dm().setLocalSaveKey("other-key-99");
    EXPECT_EQ(dm().loadData("n", 0, true), -1);
}

TEST_F(DataManagerTest, NumberFormsIgnoreTheProcessLocale) {
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaNumbers));
    dm().saveData("pi", 3.141592f, false);
    dm().saveData("big", 1234567, false);
    dm().saveData("d", 1234.5, false);
    EXPECT_EQ(_store.getText("pi"), "3.141592");
    EXPECT_EQ(_store.getText("big"), "1234567");
    EXPECT_EQ(_store.getText("d"), "1234.5");
    EXPECT_FLOAT_EQ(dm().loadData("pi", 0.0f, false), 3.141592f);
    EXPECT_DOUBLE_EQ(dm().loadData("d", 0.0, false), 1234.5);
    std::locale::global(previous);
}

TEST_F(DataManagerTest, EveryWriteIsCommitted) {
    fwtest::TempFolder dir;
    const std::string db = dir.file("store.db");
    engine::KeyValueStore fileStore;
    fileStore.open(db);
    engine::setKeyValueStore(&fileStore);
    dm().saveData("myname", std::string("Ann"), true);
    dm().saveData("count", 3, false);
    // A second connection sees only committed data.
    engine::KeyValueStore reader;
    reader.open(db);
    EXPECT_EQ(reader.getText("count"), "3");
    EXPECT_EQ(DataEncryptor::getInstance()->decrypt(reader.getText("myname"), fwtest::kTestKey), "Ann");
    reader.close();
    engine::setKeyValueStore(&_store);
    fileStore.close();
}

TEST_F(DataManagerTest, TypedIntegerMigrationKeeps64Bits) {
    _store.setInt("device_id", 5000000000LL);
    // The text read of a typed entry is empty, so the plain read fails and the owner migrates.
    ASSERT_EQ(dm().loadData("device_id", int64_t{-1}, false), -1);
    EXPECT_EQ(dm().migrateTypedKey("device_id"), int64_t{5000000000});
    EXPECT_EQ(_store.getText("device_id"), "5000000000");
    EXPECT_EQ(dm().loadData("device_id", int64_t{-1}, false), int64_t{5000000000});
    // An absent key migrates to 0.
    EXPECT_EQ(dm().migrateTypedKey("nothing"), 0);
    EXPECT_EQ(_store.getText("nothing"), "0");
}

TEST_F(DataManagerTest, KeyComesFromTheSettingsAndIsNeverLogged) {
    std::vector<std::string> lines;
    engine::setLogSink([&lines](const std::string& l) { lines.push_back(l); });
    _settings.setString("store.localSaveKey", "sekrit");
    dm().setLocalSaveKey("");
    // Forget the key so that it is read from the settings again.
    dm().resetLocalSaveKey();
    dm().saveData("x", 1, true);
    EXPECT_EQ(DataEncryptor::getInstance()->decrypt(_store.getText("x"), "sekrit"), "1");
    engine::resetLogSink();
    for (const std::string& l : lines) EXPECT_EQ(l.find("sekrit"), std::string::npos) << l;
    EXPECT_FALSE(lines.empty());  // the wrong length is reported, without the value
}

TEST_F(DataManagerTest, RememberedDecipheringsFollowTheStoredTextAndTheKey) {
    dm().saveData("t", std::string("one"), true);
    EXPECT_EQ(dm().loadData("t", "", true), "one");
    EXPECT_EQ(dm().loadData("t", "", true), "one");
    // Written past the facade, cleared, written again through it: each read deciphers what is stored.
    _store.setText("t", cipherOf("two"));
    EXPECT_EQ(dm().loadData("t", "", true), "two");
    _store.remove("t");
    EXPECT_EQ(dm().loadData("t", "gone", true), "gone");
    dm().saveData("t", 7, true);
    EXPECT_EQ(dm().loadData("t", 0, true), 7);
    // The same stored text under another key reads as that key deciphers it.
    const std::string stored = _store.getText("t");
    dm().setLocalSaveKey("another-key!");
    EXPECT_EQ(dm().loadData("t", "", true), DataEncryptor::getInstance()->decrypt(stored, "another-key!"));
    dm().setLocalSaveKey(fwtest::kTestKey);
    EXPECT_EQ(dm().loadData("t", 0, true), 7);
    // A store opened again holds values of its own; the same text written again stays known.
    _store.close();
    _store.openInMemory();
    _store.setText("t", cipherOf("three"));
    EXPECT_EQ(dm().loadData("t", "", true), "three");
    _store.setText("t", cipherOf("three"));
    EXPECT_EQ(dm().loadData("t", "", true), "three");
}

// What changed since a mark: the keys written, and everything once another key reads the store.
TEST_F(DataManagerTest, ChangesSinceAMarkNameTheKeysWrittenAndAllOfThemAfterANewKey) {
    auto changedSince = [this](const DataManager::ChangeMark& mark) {
        std::vector<uint64_t> seen;
        EXPECT_TRUE(dm().changesSince(mark, [&seen](uint64_t key) { seen.push_back(key); }));
        return seen;
    };
    const DataManager::ChangeMark start = dm().changeMark();
    dm().saveData("a", 1, true);
    dm().saveData("b", std::string("x"), false);
    EXPECT_EQ(changedSince(start), (std::vector<uint64_t>{engine::KeyValueStore::keyFingerprint("a"),
                                                          engine::KeyValueStore::keyFingerprint("b")}));
    const DataManager::ChangeMark written = dm().changeMark();
    dm().saveData("b", std::string("x"), false);
    EXPECT_TRUE(changedSince(written).empty()) << "the value it held";
    dm().setLocalSaveKey("another-key!");
    EXPECT_EQ(changedSince(written), std::vector<uint64_t>{0});
    dm().setLocalSaveKey(fwtest::kTestKey);
}
