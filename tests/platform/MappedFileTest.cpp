// MappedFile: the whole file or a window at any offset shows the file's bytes, holds no
// descriptor, survives a move; windows outside the file and what is not a regular file
// are refused with their reason (the rest of OpenRegularFile's refusals: its own test).
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "platform/MappedFile.h"
#include "support/TestSupport.h"

namespace {

std::string ViewOf(const MappedFile& file)
{
    return std::string(reinterpret_cast<const char*>(file.GetView()), file.GetViewSize());
}

size_t OpenDescriptors()
{
    size_t n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++n;
    return n;
}

// Three pages and a bit, every byte telling its offset apart from its neighbours'.
struct Fixture {
    lvtest::TempDir dir;
    std::string content;
    std::filesystem::path path = dir / "map.img";
    Fixture()
    {
        const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
        content.resize(3 * page + 100);
        for (size_t i = 0; i < content.size(); ++i)
            content[i] = static_cast<char>(i * 31 + i / 251);
        lvtest::WriteFileBytes(path, content);
    }
};

} // namespace

TEST(MappedFile, WholeFileAndWindowsShowTheFileBytes)
{
    Fixture f;
    const uint64_t page = static_cast<uint64_t>(::sysconf(_SC_PAGESIZE));
    const uint64_t size = f.content.size();

    MappedFile whole;
    ASSERT_TRUE(whole.Open(f.path));
    EXPECT_EQ(ViewOf(whole), f.content);
    EXPECT_EQ(whole.GetFileSize(), size);

    const struct {
        uint64_t offset, length;
    } windows[] = {
        {0, 1}, {1, 10}, {page - 1, 2}, {page, page}, {page + 5, 2 * page}, {size - 1, 1}, {0, size},
    };
    for (const auto& w : windows) {
        SCOPED_TRACE(testing::Message() << w.offset << "+" << w.length);
        MappedFile file;
        ASSERT_TRUE(file.Open(f.path, w.offset, w.length));
        EXPECT_EQ(ViewOf(file), f.content.substr(w.offset, w.length));
        EXPECT_EQ(file.GetFileSize(), size);
    }
}

TEST(MappedFile, HoldsNoDescriptorAndMovesWithItsView)
{
    Fixture f;
    const size_t before = OpenDescriptors();
    MappedFile first;
    ASSERT_TRUE(first.Open(f.path, 7, 100));
    const uint8_t* view = first.GetView();
    EXPECT_EQ(OpenDescriptors(), before);

    MappedFile second(std::move(first));
    EXPECT_FALSE(first.IsOpen());
    EXPECT_EQ(first.GetView(), nullptr);
    EXPECT_EQ(second.GetView(), view);
    EXPECT_EQ(ViewOf(second), f.content.substr(7, 100));

    MappedFile third;
    ASSERT_TRUE(third.Open(f.path));
    third = std::move(second); // the whole-file view goes, the window stays
    EXPECT_EQ(ViewOf(third), f.content.substr(7, 100));
    third.Close();
    EXPECT_EQ(third.GetView(), nullptr);
    EXPECT_EQ(third.GetViewSize(), 0u);
}

TEST(MappedFile, RefusesWindowsOutsideTheFileAndWhatIsNotAFile)
{
    Fixture f;
    const uint64_t size = f.content.size();
    lvtest::WriteFileBytes(f.dir / "empty", "");
    ASSERT_EQ(::mkfifo((f.dir / "pipe").c_str(), 0600), 0);
    const struct {
        const char* name;
        bool whole;
        uint64_t offset, length;
        int error;
    } refused[] = {
        {"map.img", false, size, 1, ERANGE},       // starts at the end
        {"map.img", false, size - 10, 11, ERANGE}, // runs past the end
        {"map.img", false, 1, UINT64_MAX, ERANGE}, // offset + length wraps around
        {"map.img", false, 10, 0, EINVAL},         // empty window
        {"empty", true, 0, 0, EINVAL},
        {"pipe", true, 0, 0, EINVAL}, // refused without waiting for a writer
    };
    for (const auto& row : refused) {
        SCOPED_TRACE(testing::Message() << row.name << " " << row.offset << "+" << row.length);
        MappedFile file;
        ASSERT_TRUE(file.Open(f.path));
        const std::filesystem::path path = f.dir / row.name;
        EXPECT_FALSE(row.whole ? file.Open(path) : file.Open(path, row.offset, row.length));
        EXPECT_EQ(file.GetError(), row.error);
        EXPECT_FALSE(file.IsOpen());
        EXPECT_EQ(file.GetView(), nullptr);
    }
}
