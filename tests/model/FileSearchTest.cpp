/*
 * Checks the folder walks FindFilesRecursive and ForEachFile on real files and symbolic links. The
 * FileTree fixture builds a new tree for each of its tests, and results are compared as sets of
 * paths relative to its root, since the order in which a file system lists entries is not fixed.
 * The remaining tests cover odd arguments and file names that are not valid UTF-8, which must
 * survive the way from the walk to opening the file.
 */
#include <filesystem>
#include <list>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/FileSearch.h"
#include "model/text/TextEncoding.h"
#include "platform/FileBytes.h"
#include "platform/NativePath.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// a.hgt, sub/b.hgt, sub/deep/c.hgt, "sub/Größe ü.txt", a link to a file, a link loop
// (sub/deep/up -> ..) and a dangling link.
class FileTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Creates "sub" on the way; the links below come last, and their targets are relative to
        // the folder that holds the link.
        fs::create_directories(m_dir / "sub/deep");
        fs::create_directories(m_dir / "empty");
        lvtest::WriteFileBytes(m_dir / "a.hgt", "12345");
        lvtest::WriteFileBytes(m_dir / "sub/b.hgt", "");
        lvtest::WriteFileBytes(m_dir / "sub/deep/c.hgt", "xy");
        // The literal is split because "e" is a hex digit and would otherwise be read as part of
        // the escape \x9f.
        lvtest::WriteFileBytes(m_dir / "sub/Gr\xc3\xb6\xc3\x9f"
                                       "e \xc3\xbc.txt",
                               "z");
        fs::create_symlink("a.hgt", m_dir / "link.hgt");
        // Leads from sub/deep back to sub, so a walk that followed it would meet deep and up again
        // and again.
        fs::create_directory_symlink("..", m_dir / "sub/deep/up");
        fs::create_symlink("missing", m_dir / "dangling");
    }
    std::wstring Root() const { return Utf8ToWide(m_dir.Path().native()); }

    lvtest::TempDir m_dir;
};

// Each path must start with root, as only its length is cut off: root + "/sub/b.hgt" becomes
// "/sub/b.hgt".
std::set<std::wstring> Relative(const std::list<std::wstring>& paths, const std::wstring& root)
{
    std::set<std::wstring> out;
    for (const std::wstring& p : paths)
        out.insert(p.substr(root.size()));
    return out;
}

} // namespace

TEST_F(FileTree, FindFilesRecursiveSkipsLinksToFolders)
{
    std::list<std::wstring> paths;
    EXPECT_TRUE(FindFilesRecursive(Root(), paths));
    // The link to a file counts as a file. The folder link "up", the dangling link and the folder
    // "empty" add nothing.
    EXPECT_EQ(Relative(paths, Root()), (std::set<std::wstring>{L"/a.hgt", L"/link.hgt", L"/sub/b.hgt",
                                                               L"/sub/deep/c.hgt", L"/sub/Größe ü.txt"}));
    // A folder written with its "/" gives the same paths, without a doubled "/".
    std::list<std::wstring> again;
    EXPECT_TRUE(FindFilesRecursive(Root() + L"/", again));
    EXPECT_EQ(Relative(again, Root()), Relative(paths, Root()));
}

TEST_F(FileTree, ForEachFileHandsOverFolderAndData)
{
    std::vector<std::wstring> seen;
    // Builds "folder|name|size" with the root cut off, so a file directly in the root starts with
    // "|".
    auto collect = [&](const std::wstring& folder, const FileFindData& file) {
        seen.push_back(folder.substr(Root().size()) + L"|" + file.name + L"|" + std::to_wstring(file.size));
        EXPECT_GT(file.lastWriteTime, 1600000000);
        return true;
    };
    EXPECT_TRUE(ForEachFile(collect, Root(), 0)); // this folder only
    // link.hgt reports 5, the size of its target a.hgt, not that of the link itself.
    EXPECT_EQ(std::set<std::wstring>(seen.begin(), seen.end()),
              (std::set<std::wstring>{L"|a.hgt|5", L"|link.hgt|5"}));
    // The callback only appends, so results of the first walk would otherwise mix with the second.
    seen.clear();
    EXPECT_TRUE(ForEachFile(collect, Root(), kForEachFileRecurse));
    EXPECT_EQ(std::set<std::wstring>(seen.begin(), seen.end()),
              (std::set<std::wstring>{L"|a.hgt|5", L"|link.hgt|5", L"/sub|b.hgt|0", L"/sub/deep|c.hgt|2",
                                      L"/sub|Größe ü.txt|1"}));
}

TEST_F(FileTree, FalseFromTheCallbackEndsEveryLevel)
{
    int calls = 0;
    auto first = [&](const std::wstring&, const FileFindData&) {
        ++calls;
        return false;
    };
    // Whichever file is listed first, its false ends the walk and becomes the result.
    EXPECT_FALSE(ForEachFile(first, Root(), kForEachFileRecurse));
    EXPECT_EQ(calls, 1);

    // Stopping inside the deepest folder stops the folders above it too.
    bool stopped = false;
    // Returns false at c.hgt, two levels below the root. Any later call means that an outer level
    // went on with its remaining entries.
    auto untilDeep = [&](const std::wstring&, const FileFindData& file) {
        EXPECT_FALSE(stopped) << "a file reached the callback after the walk ended";
        stopped = file.name == L"c.hgt";
        return !stopped;
    };
    // Starting at sub puts one folder above the stop instead of two. The flag is reset first, or
    // the callback would fail at once.
    for (const std::wstring& folder : {Root(), Root() + L"/sub"}) {
        stopped = false;
        EXPECT_FALSE(ForEachFile(untilDeep, folder, kForEachFileRecurse));
        EXPECT_TRUE(stopped);
    }
}

TEST(FileSearch, MissingOrEmptyArguments)
{
    auto any = [](const std::wstring&, const FileFindData&) { return true; };
    // A null callback or an empty folder name is an error, while a folder that does not exist
    // counts as a finished walk without files.
    EXPECT_FALSE(ForEachFile(nullptr, L"/tmp", 0));
    EXPECT_FALSE(ForEachFile(any, L"", 0));
    EXPECT_TRUE(ForEachFile(any, L"/no/such/folder", kForEachFileRecurse)); // finds nothing
    std::list<std::wstring> paths;
    EXPECT_TRUE(FindFilesRecursive(L"/no/such/folder", paths));
    EXPECT_TRUE(paths.empty());
}

// Regression: names that are not UTF-8 (Latin-1 names from old archives and USB sticks)
// came back with U+FFFD in place of their bytes, so the paths found did not exist.
TEST(FileSearch, NamesThatAreNotUtf8ReachOpenUnchanged)
{
    // 0xDF and 0xE4 are single Latin-1 bytes, invalid as UTF-8 here. The file system has to accept
    // names as plain bytes for this test.
    lvtest::TempDir dir;
    fs::create_directories(dir / "Stra\xDF"
                                 "e");
    lvtest::WriteFileBytes(dir / "Stra\xDF"
                                 "e/K\xE4se.gpx",
                           "<gpx/>");
    std::list<std::wstring> paths;
    ASSERT_TRUE(FindFilesRecursive(WidePath(dir.Path()), paths));
    ASSERT_EQ(paths.size(), 1u);
    FileBytes file;
    // Opening works only if NativePath turns the wide path back into the very bytes on disk.
    ASSERT_TRUE(file.Read(NativePath(paths.front()))) << file.GetError();
    EXPECT_EQ(file.GetBytes(), "<gpx/>");
    // Shown to the user, the stray bytes are replacement characters.
    EXPECT_EQ(WideToUtf8(paths.front().substr(dir.Path().native().size())), "/Stra\xEF\xBF\xBD"
                                                                            "e/K\xEF\xBF\xBDse.gpx");
}
