/*
 * Checks how paths are split and made absolute. Splitting looks at the text alone, while
 * GetFullPath puts the current folder before relative names and resolves "." and ".." although the
 * test creates none of the folders.
 */
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "model/text/FilePaths.h"
#include "model/text/TextEncoding.h"

TEST(FilePaths, Parts)
{
    EXPECT_EQ(ExtractFolder(L"/home/me/tour.gpx"), L"/home/me");
    EXPECT_EQ(ExtractFolder(L"/tour.gpx"), L"/");
    EXPECT_EQ(ExtractFolder(L"tour.gpx"), L"");
    EXPECT_EQ(ExtractFolder(L"maps/"), L"maps");
    EXPECT_EQ(ExtractFileTitle(L"/home/me/tour.gpx"), L"tour");
    EXPECT_EQ(ExtractFileTitle(L"/a/b.tar.gz"), L"b.tar");
    EXPECT_EQ(ExtractFileTitle(L"noext"), L"noext");
    // A dot that begins the name does not start an extension, so the title is not empty.
    EXPECT_EQ(ExtractFileTitle(L"/a.d/.hidden"), L".hidden");
    EXPECT_EQ(ExtractFileTitle(L"/a.d/"), L"");
}

TEST(FilePaths, FullPath)
{
    std::wstring cwd = Utf8ToWide(std::filesystem::current_path().native());
    EXPECT_EQ(GetFullPath(L"x/../y/./z.gpx"), cwd + L"/y/z.gpx");
    EXPECT_EQ(GetFullPath(L"/a/b/../c"), L"/a/c");
    EXPECT_EQ(GetFullPath(L"/Straße/ä"), L"/Straße/ä");
    // A name that is not UTF-8 (Latin-1 "ä", escaped by the folder walk) keeps its byte.
    EXPECT_EQ(GetFullPath(L"/K\xDCE4se/x/../b"), L"/K\xDCE4se/b");
    EXPECT_EQ(GetFullPath(L""), L"");
    // These 5001 characters exceed the 4096 of PATH_MAX on Linux; the path comes back unchanged,
    // neither cut nor empty.
    std::wstring tooLong = L"/" + std::wstring(5000, L'a');
    EXPECT_EQ(GetFullPath(tooLong), tooLong);
}

TEST(FilePaths, ModulePath)
{
    std::wstring path = GetModulePath();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path[0], L'/');
    EXPECT_EQ(ExtractFileTitle(path), L"test_model");
}
