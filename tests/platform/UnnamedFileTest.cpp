#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/UnnamedFile.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

// The file leaves no name in its folder, maps what was written, and takes no more writes
// once mapped.
TEST(UnnamedFileTest, WrittenThenMappedWithoutAName)
{
    lvtest::TempDir dir;
    UnnamedFile file;
    ASSERT_TRUE(file.Create(dir.Path()));
    EXPECT_TRUE(fs::is_empty(dir.Path()));
    EXPECT_FALSE(file.Map()); // nothing written yet

    const std::string first = "tiles ", second(5000, 'x');
    ASSERT_TRUE(file.Append(reinterpret_cast<const uint8_t*>(first.data()), first.size()));
    ASSERT_TRUE(file.Append(reinterpret_cast<const uint8_t*>(second.data()), second.size()));
    EXPECT_TRUE(fs::is_empty(dir.Path()));
    ASSERT_TRUE(file.Map());
    ASSERT_EQ(file.Size(), first.size() + second.size());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.View()), file.Size()), first + second);
    EXPECT_FALSE(file.Append(reinterpret_cast<const uint8_t*>("y"), 1));

    file.Close();
    EXPECT_EQ(file.View(), nullptr);
    EXPECT_EQ(file.Size(), 0u);
    EXPECT_FALSE(file.Create(dir / "missing"));
    EXPECT_TRUE(fs::is_empty(dir.Path()));
}
