#include <gtest/gtest.h>

#include <fstream>

#include "TempDir.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Settings.h"

using engine::FileUtils;

namespace {
void writeFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
}  // namespace

TEST(FileUtils, SearchPathsInOrder) {
    platformtest::TempDir dir;
    std::filesystem::create_directories(dir.file("a/sub"));
    std::filesystem::create_directories(dir.file("b/sub"));
    writeFile(dir.file("a/sub/one.txt"), "from a");
    writeFile(dir.file("b/sub/one.txt"), "from b");
    writeFile(dir.file("b/two.bin"), std::string("x\0y", 3));

    FileUtils f;
    f.setResourceRoot(dir.path());
    f.addSearchPath("a");
    f.addSearchPath(dir.file("b"));
    EXPECT_EQ(f.fullPathFor("sub/one.txt"), dir.file("a/sub/one.txt"));
    EXPECT_EQ(f.getStringFromFile("sub/one.txt"), "from a");
    std::string bytes;
    ASSERT_TRUE(f.getDataFromFile("two.bin", bytes));
    EXPECT_EQ(bytes, std::string("x\0y", 3));
    EXPECT_FALSE(f.isFileExist("sub"));  // a folder is not a file
    EXPECT_FALSE(f.isFileExist("three.txt"));
    EXPECT_FALSE(f.getDataFromFile("three.txt", bytes));
    EXPECT_EQ(f.getStringFromFile("three.txt"), "");
}

TEST(FileUtils, NamesThatCouldLeaveTheRootsAreRefused) {
    platformtest::TempDir dir;
    std::filesystem::create_directories(dir.file("res/locale"));
    writeFile(dir.file("secret.txt"), "outside");
    writeFile(dir.file("res/locale/x.json"), "{}");
    FileUtils f;
    f.addSearchPath(dir.file("res"));
    EXPECT_TRUE(f.isFileExist("locale/x.json"));
    EXPECT_TRUE(f.isFileExist("./locale/x.json"));
    for (const char* bad : {"../secret.txt", "locale/../../secret.txt", "..", "/etc/passwd", ""}) {
        EXPECT_EQ(f.fullPathFor(bad), "") << bad;
        EXPECT_FALSE(f.isFileExist(bad)) << bad;
    }
    EXPECT_EQ(f.getStringFromFile(std::string("locale/x.json\0../../secret.txt", 30)), "");
    EXPECT_TRUE(FileUtils::isSafeResourceName("a..b/c..")); // dots inside a name are fine
}

TEST(FileUtils, WritableFolderFromSettingOrSetter) {
    platformtest::TempDir dir;
    engine::Settings s;
    s.setString("storage.writableFolder", dir.file("data/nested"));
    engine::setSettings(&s);
    FileUtils f;
    EXPECT_EQ(f.getWritablePath(), dir.file("data/nested") + "/");
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("data/nested")));
    f.setWritablePath(dir.file("other"));
    EXPECT_EQ(f.getWritablePath(), dir.file("other") + "/");
    engine::setSettings(nullptr);
}

TEST(FileUtils, AtomicWriteReplacesWholeFile) {
    platformtest::TempDir dir;
    std::string p = dir.file("blob");
    ASSERT_TRUE(FileUtils::writeFileAtomic(p, "first version"));
    ASSERT_TRUE(FileUtils::writeFileAtomic(p, "second"));
    std::string back;
    ASSERT_TRUE(FileUtils::readFile(p, back));
    EXPECT_EQ(back, "second");
    EXPECT_FALSE(std::filesystem::exists(p + ".tmp"));
    EXPECT_FALSE(FileUtils::writeFileAtomic(dir.file("no/such/dir/f"), "x"));
}
