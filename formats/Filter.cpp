#include "formats/Filter.h"

#include <cstring>

#include "model/StandardDeviceTraits.h"

namespace {

// isspace in the C locale, whatever the process locale is.
bool IsXmlBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

} // namespace

Filter::Filter(const DeviceTraits* traits)
{
    SetDeviceTraits(traits);
}

void Filter::SetDeviceTraits(const DeviceTraits* traits)
{
    m_traits = traits ? traits : &StandardDeviceTraits::Instance();
}

bool Filter::NotSupported()
{
    return Fail(kFilterNotSupported);
}

bool Filter::Fail(int code)
{
    m_lastError = code;
    return false;
}

bool StartsWithTag(const char* begin, const char* end)
{
    if (!begin || !end)
        return false;
    if (end - begin >= 3 && std::memcmp(begin, "\xEF\xBB\xBF", 3) == 0)
        begin += 3;
    for (; begin < end; ++begin) {
        if (*begin == '<')
            return true;
        if (!IsXmlBlank(*begin))
            return false;
    }
    return true;
}

std::wstring FileTitle(const std::wstring& path)
{
    size_t slash = path.rfind(L'/');
    std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
    if (size_t dot = name.rfind(L'.'); dot != std::wstring::npos && dot != 0)
        name.erase(dot);
    if (name.size() > 256)
        name.resize(256);
    return name;
}
