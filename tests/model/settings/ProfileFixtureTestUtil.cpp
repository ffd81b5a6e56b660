/*
 * Returns the test ini file's text without its UTF-16 byte-order mark, which it expects to find.
 */
#include "model/settings/ProfileFixture.h"

#include "model/text/TextEncoding.h"

namespace lvtest {

std::wstring ProfileFixture::FileText() const
{
    std::string bytes = ReadFileBytes(IniPath());
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
    return Utf16LeToWide(bytes.size() >= 2 ? bytes.substr(2) : std::string());
}

} // namespace lvtest
