#include "formats/Filter.h"

#include <cstring>

#include "model/items/ProjectData.h"
#include "model/items/StandardDeviceTraits.h"
#include "model/text/FilePaths.h"
#include "platform/FileBytes.h"
#include "platform/NativePath.h"
#include "platform/PageMemory.h"

namespace {

// What a read leaves of the spares, the newest: room for the tree of a small file, which
// the next file of an import of many files reuses, far from what a large file's takes.
constexpr size_t kSpareBytesAfterRead = size_t(16) << 20;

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
    std::wstring name = ExtractFileTitle(path);
    if (name.size() > 256)
        name.resize(256);
    return name;
}

void Filter::ReleaseReadPages()
{
    PageMemory::ReleaseSpares(kSpareBytesAfterRead);
}

bool Filter::ImportWhole(const std::wstring& path, ProjectData& project,
                         const std::function<bool(ProjectData&, const char*, const char*)>& parse)
{
    if (path.empty())
        return Fail(kFilterOpenError);
    project.Clear();
    int error = kFilterOk;
    {
        FileBytes file;
        if (!file.Read(NativePath(path))) {
            error = kFilterOpenError;
        } else {
            const std::string_view bytes = file.GetBytes();
            if (!parse(project, bytes.data(), bytes.data() + bytes.size()))
                error = kFilterParseError;
        }
    }
    ReleaseReadPages();
    if (error != kFilterOk)
        return Fail(error);
    if (project.m_name.empty())
        project.m_name = FileTitle(path);
    return true;
}
