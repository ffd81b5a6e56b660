// FileBytes: a file read whole or up to a limit, with zero bytes kept; a failed read
// says why and leaves nothing behind.
#include <sys/stat.h>

#include <cerrno>
#include <string>

#include <gtest/gtest.h>

#include "platform/FileBytes.h"
#include "support/TestSupport.h"

using namespace std::string_literals;

TEST(FileBytes, ReadsWholeOrUpToTheLimit)
{
    lvtest::TempDir dir;
    const std::string content = "01234\0"
                                "6789"s;
    lvtest::WriteFileBytes(dir / "a.bin", content);
    const struct {
        uint64_t limit;
        size_t size;
        bool whole;
    } rows[] = {
        {FileBytes::kWholeFile, 10, true}, {11, 10, true}, {10, 10, true}, {9, 9, false}, {0, 0, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.limit);
        FileBytes file;
        ASSERT_TRUE(file.Read(dir / "a.bin", row.limit));
        EXPECT_EQ(file.GetBytes(), content.substr(0, row.size));
        EXPECT_EQ(file.IsWhole(), row.whole);
        EXPECT_NE(file.GetData(), nullptr);
    }

    lvtest::WriteFileBytes(dir / "empty", "");
    FileBytes empty;
    ASSERT_TRUE(empty.Read(dir / "empty"));
    EXPECT_TRUE(empty.IsWhole());
    EXPECT_EQ(empty.GetSize(), 0u);
    EXPECT_NE(empty.GetData(), nullptr); // parsers get a valid begin == end
}

TEST(FileBytes, LargeFileArrivesIntact)
{
    // Past the size at which the buffer is allocated for huge pages.
    lvtest::TempDir dir;
    std::string content(5 << 20, '\0');
    for (size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<char>(i * 7 + (i >> 12));
    lvtest::WriteFileBytes(dir / "big.bin", content);
    FileBytes file;
    ASSERT_TRUE(file.Read(dir / "big.bin"));
    EXPECT_TRUE(file.GetBytes() == content);
}

TEST(FileBytes, FailedReadReportsWhyAndForgetsOldBytes)
{
    // Which files are refused is OpenRegularFile's test; a FIFO must not block the read.
    lvtest::TempDir dir;
    lvtest::WriteFileBytes(dir / "a.txt", "abc");
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    FileBytes file;
    ASSERT_TRUE(file.Read(dir / "a.txt"));
    EXPECT_FALSE(file.Read(dir / "pipe"));
    EXPECT_EQ(file.GetError(), EINVAL);
    EXPECT_FALSE(file.IsRead());
    EXPECT_TRUE(file.GetBytes().empty());
}
