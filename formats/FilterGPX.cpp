#include "formats/FilterGPX.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

#include <boost/regex.hpp>

#include "formats/detail/CMemMapFile.h"
#include "formats/detail/RootTag.h"
#include "model/ProjectData.h"
#include "model/TextEncoding.h"
#include "model/XmlIndent.h"
#include "platform/AtomicFile.h"

const char FilterGPX::kOwnNamespace[] = "http://lomvarendo.invalid/Lomvarendo/xmlschemas/gpx/v1";

namespace {

std::filesystem::path NativePath(const std::wstring& path)
{
    // std::filesystem converts wide text through the C locale, which fails beyond ASCII.
    return std::filesystem::path(WideToUtf8(path));
}

// Whether a failed export is one that could not create the file at all (the folder is
// missing or not writable, or the name is taken by something other than a file) rather
// than one whose write failed.
bool CannotCreate(const std::filesystem::path& path)
{
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
        return true;
    std::filesystem::path folder = path.parent_path();
    if (folder.empty())
        folder = ".";
    return !std::filesystem::is_directory(folder, ec) || ::access(folder.c_str(), W_OK) != 0;
}

} // namespace

FilterGPX::FilterGPX(const DeviceTraits* traits)
    : Filter(traits)
{
}

bool FilterGPX::Import(const std::wstring& path, ProjectData& project)
{
    if (path.empty())
        return Fail(kFilterOpenError);
    project.Clear();
    formats::detail::CMemMapFile file;
    if (!file.Open(NativePath(path)))
        return Fail(kFilterOpenError);
    const char* begin = file.Lock();
    if (!begin)
        return Fail(kFilterOpenError);
    if (!Parse(project, begin, begin + file.GetSize()))
        return Fail(kFilterParseError);
    if (project.m_name.empty())
        project.m_name = FileTitle(path);
    return true;
}

bool FilterGPX::Export(const std::wstring& path, const ProjectData& project)
{
    if (path.empty())
        return Fail(kFilterOpenError);
    std::string text;
    XmlIndent indent(0, 2);
    if (!Write(text, indent, project))
        return Fail(kFilterWriteError);
    const std::filesystem::path target = NativePath(path);
    if (!WriteFileAtomically(target, text))
        return Fail(CannotCreate(target) ? kFilterOpenError : kFilterWriteError);
    return true;
}

std::wstring FilterGPX::GetFileTypes() const
{
    return L"GPS Exchange Format(*.gpx)|*.gpx|";
}

bool FilterGPX::Probe(const std::wstring& path)
{
    std::string tag;
    if (path.empty() || !formats::detail::ReadRootStartTag(NativePath(path), tag))
        return false;
    // The dots of the addresses match any character, as they always have.
    static const boost::regex kGpxNamespace("xmlns=([\"'])http://www.topografix.com/GPX/1/[01]\\1",
                                            boost::regex::perl | boost::regex::icase);
    try {
        return boost::regex_search(tag, kGpxNamespace);
    } catch (const std::runtime_error&) {
        return false;   // the matcher gave up (a pathological tag); not a file of ours
    }
}

std::unique_ptr<Filter> FilterGPX::Clone() const
{
    return std::make_unique<FilterGPX>(GetDeviceTraits());
}
