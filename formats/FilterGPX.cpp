#include "formats/FilterGPX.h"

#include <filesystem>

#include <boost/regex.hpp>

#include "formats/detail/ExportFile.h"
#include "formats/detail/RootTag.h"
#include "model/items/ProjectData.h"
#include "model/text/XmlAttributes.h"
#include "model/text/XmlIndent.h"
#include "platform/FilePieces.h"
#include "platform/NativePath.h"

namespace {

// A root "gpx" element that declares no default namespace at all, as some loggers and
// converters write it, of version 1.0 or 1.1 or of none (exporters of GPX 1.0 elements
// leave it out). The reader takes it by its elements.
bool IsGpxWithoutNamespace(std::string_view tag)
{
    constexpr std::string_view kStart = "<gpx";
    if (!tag.starts_with(kStart) || tag.size() <= kStart.size())
        return false;
    std::string_view rest = tag.substr(kStart.size());
    const char next = rest.front();
    if (next != ' ' && next != '\t' && next != '\r' && next != '\n' && next != '>' && next != '/')
        return false;
    while (!rest.empty() && (rest.back() == '>' || rest.back() == '/'))
        rest.remove_suffix(1);
    const AttributeMap attributes = ParseAttributes(rest);
    const std::string* version = attributes.Find("version");
    return (!version || *version == "1.0" || *version == "1.1") && !attributes.Find("xmlns");
}

} // namespace

const char FilterGPX::kOwnNamespace[] = "http://lomvarendo.invalid/Lomvarendo/xmlschemas/gpx/v1";

FilterGPX::FilterGPX(const DeviceTraits* traits) : Filter(traits) {}

bool FilterGPX::Import(const std::wstring& path, ProjectData& project)
{
    return ImportWhole(path, project, Parse);
}

bool FilterGPX::Export(const std::wstring& path, const ProjectData& project)
{
    if (path.empty())
        return Fail(kFilterOpenError);
    XmlIndent indent(0, 2);
    const int error = formats::detail::WriteExportFileInPieces(path, [&](FilePieces& sink) {
        return Write(indent, project, [&sink](std::string_view piece) { return sink.Write(piece); });
    });
    return error == kFilterOk || Fail(error);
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
        return boost::regex_search(tag, kGpxNamespace) || IsGpxWithoutNamespace(tag);
    } catch (const std::runtime_error&) {
        return false; // the matcher gave up (a pathological tag); not a file of ours
    }
}

std::unique_ptr<Filter> FilterGPX::Clone() const
{
    return std::make_unique<FilterGPX>(GetDeviceTraits());
}
