#include "formats/FilterJPG.h"

#include <cstdint>
#include <cstring>
#include <string_view>

#include <FreeImage.h>

#include "formats/ImageGuard.h"
#include "formats/IsoTime.h"
#include "formats/detail/ExifBlock.h"
#include "model/items/GarminSymbolTable.h"
#include "model/items/ProjectData.h"
#include "model/text/Format.h"
#include "model/text/TextEncoding.h"
#include "platform/FileBytes.h"
#include "platform/NativePath.h"

using formats::detail::ExifModel;
using formats::detail::ExifTag;

namespace {

// EXIF tag IDs of the GPS block and of the Exif block.
constexpr unsigned kGpsLatitudeRef = 1;
constexpr unsigned kGpsLatitude = 2;
constexpr unsigned kGpsLongitudeRef = 3;
constexpr unsigned kGpsLongitude = 4;
constexpr unsigned kGpsAltitudeRef = 5;
constexpr unsigned kGpsAltitude = 6;
constexpr unsigned kGpsTimeStamp = 7;
constexpr unsigned kGpsDateStamp = 29;
constexpr unsigned kDateTimeOriginal = 36867;
constexpr unsigned kOffsetTimeOriginal = 36881;

constexpr size_t kRationalBytes = 8;

// One metadata tag as FreeImage holds it: numbers already in the machine's byte order,
// `length` bytes at `value`.
struct Tag {
    unsigned id;
    FREE_IMAGE_MDTYPE type;
    size_t length;
    const unsigned char* value;
};

struct SearchCloser {
    void operator()(FIMETADATA* search) const { FreeImage_FindCloseMetadata(search); }
};

// Calls `visit` with each tag of the model until it returns false. A tag without a
// value (FreeImage gives none for a count of 0) is skipped as absent.
template <class Visit> void ForEachTag(FREE_IMAGE_MDMODEL model, FIBITMAP* image, Visit visit)
{
    FITAG* tag = nullptr;
    const std::unique_ptr<FIMETADATA, SearchCloser> search(FreeImage_FindFirstMetadata(model, image, &tag));
    if (!search)
        return;
    do {
        const void* value = tag ? FreeImage_GetTagValue(tag) : nullptr;
        if (!value)
            continue;
        const Tag view{FreeImage_GetTagID(tag), FreeImage_GetTagType(tag), FreeImage_GetTagLength(tag),
                       static_cast<const unsigned char*>(value)};
        if (!visit(view))
            return;
    } while (FreeImage_FindNextMetadata(search.get(), &tag));
}

// The characters of the bytes [begin, begin + count) up to the first zero byte; the
// caller has checked that the tag holds them.
std::string Chars(const Tag& tag, size_t begin, size_t count)
{
    const char* text = reinterpret_cast<const char*>(tag.value) + begin;
    return std::string(text, ::strnlen(text, count));
}

// The sign a one-letter ASCII reference gives ("N\0": 1, "S\0": -1 …); false when the tag
// is neither letter.
bool ReadSign(const Tag& tag, char plus, char minus, double& sign)
{
    if (tag.type != FIDT_ASCII || tag.length < 2 || tag.value[1] != 0)
        return false;
    if (tag.value[0] != plus && tag.value[0] != minus)
        return false;
    sign = tag.value[0] == minus ? -1 : 1;
    return true;
}

// Rational number `index` of the tag (numerator, then denominator, both unsigned 32-bit);
// false for a zero denominator. The caller has checked the length.
bool RationalAt(const Tag& tag, size_t index, double& value)
{
    uint32_t parts[2];
    std::memcpy(parts, tag.value + index * kRationalBytes, sizeof parts);
    if (parts[1] == 0)
        return false;
    value = static_cast<double>(parts[0]) / parts[1];
    return true;
}

// Three rationals: degrees (or hours), minutes below 60 and seconds below 60.
bool ReadSexagesimal(const Tag& tag, double (&parts)[3])
{
    if (tag.type != FIDT_RATIONAL || tag.length < 3 * kRationalBytes)
        return false;
    for (size_t i = 0; i < 3; ++i) {
        if (!RationalAt(tag, i, parts[i]))
            return false;
    }
    return parts[1] < 60 && parts[2] < 60;
}

// Degrees of latitude or longitude, at most `limit`.
bool ReadAngle(const Tag& tag, double limit, double& degrees)
{
    double parts[3];
    if (!ReadSexagesimal(tag, parts))
        return false;
    const double value = parts[0] + parts[1] / 60 + parts[2] / 3600;
    if (!(value <= limit))
        return false;
    degrees = value;
    return true;
}

// What the GPS block holds; each part set only when its tag passed its checks.
struct GpsTags {
    double lat = 0, lon = 0, latSign = 1, lonSign = 1;
    bool hasLat = false, hasLon = false, hasLatRef = false, hasLonRef = false;
    double altitude = 0, altitudeSign = 1;
    bool hasAltitude = false, hasAltitudeRef = false;
    double clock[3] = {};
    bool hasClock = false;
    std::string year, month, day;
    bool hasDate = false;

    void Read(const Tag& tag)
    {
        switch (tag.id) {
        case kGpsLatitudeRef:
            hasLatRef = ReadSign(tag, 'N', 'S', latSign) || hasLatRef;
            break;
        case kGpsLatitude:
            hasLat = ReadAngle(tag, 90, lat) || hasLat;
            break;
        case kGpsLongitudeRef:
            hasLonRef = ReadSign(tag, 'E', 'W', lonSign) || hasLonRef;
            break;
        case kGpsLongitude:
            hasLon = ReadAngle(tag, 180, lon) || hasLon;
            break;
        case kGpsAltitudeRef:
            if (tag.type == FIDT_BYTE && tag.length >= 1 && tag.value[0] <= 1) {
                altitudeSign = tag.value[0] == 1 ? -1 : 1;
                hasAltitudeRef = true;
            }
            break;
        case kGpsAltitude:
            if (tag.type == FIDT_RATIONAL && tag.length >= kRationalBytes)
                hasAltitude = RationalAt(tag, 0, altitude) || hasAltitude;
            break;
        case kGpsTimeStamp:
            if (double parts[3]; ReadSexagesimal(tag, parts) && parts[0] < 24) {
                std::memcpy(clock, parts, sizeof clock);
                hasClock = true;
            }
            break;
        case kGpsDateStamp:
            // "YYYY:MM:DD" and its terminating zero.
            if (tag.type == FIDT_ASCII && tag.length >= 11) {
                year = Chars(tag, 0, 4);
                month = Chars(tag, 5, 2);
                day = Chars(tag, 8, 2);
                hasDate = true;
            }
            break;
        default:
            break;
        }
    }
};

struct TagDeleter {
    void operator()(FITAG* tag) const { FreeImage_DeleteTag(tag); }
};

FREE_IMAGE_MDMODEL ModelOf(ExifModel model)
{
    switch (model) {
    case ExifModel::Exif:
        return FIMD_EXIF_EXIF;
    case ExifModel::Gps:
        return FIMD_EXIF_GPS;
    default:
        return FIMD_EXIF_MAIN;
    }
}

// Hands one tag to FreeImage's metadata of the image, keyed by its ID.
void Attach(FIBITMAP* image, const ExifTag& exif)
{
    const std::unique_ptr<FITAG, TagDeleter> tag(FreeImage_CreateTag());
    const std::string key = StrFormatA("0x%04X", exif.id);
    if (!tag || !FreeImage_SetTagKey(tag.get(), key.c_str()) || !FreeImage_SetTagID(tag.get(), exif.id) ||
        !FreeImage_SetTagType(tag.get(), static_cast<FREE_IMAGE_MDTYPE>(exif.type)) ||
        !FreeImage_SetTagCount(tag.get(), exif.count) ||
        !FreeImage_SetTagLength(tag.get(), static_cast<DWORD>(exif.value.size())) ||
        !FreeImage_SetTagValue(tag.get(), exif.value.data()))
        return;
    FreeImage_SetMetadata(ModelOf(exif.model), image, key.c_str(), tag.get());
}

} // namespace

void FilterJPG::ImageDeleter::operator()(FIBITMAP* image) const
{
    FreeImage_Unload(image);
}

FilterJPG::FilterJPG(const DeviceTraits* traits) : Filter(traits) {}

bool FilterJPG::Import(const std::wstring& path, ProjectData& project)
{
    if (path.empty())
        return Fail(kFilterOpenError);
    project.Clear();
    m_decoderMissing = false;
    const Image image = LoadHeader(path);
    if (!image)
        return Fail(m_decoderMissing ? kFilterDecoderMissing : kFilterOpenError);
    if (FreeImage_GetMetadataCount(FIMD_EXIF_GPS, image.get()) != 0) {
        auto waypoint = std::make_unique<Waypoint>();
        if (ReadGpsWaypoint(image.get(), path, *waypoint))
            project.m_waypoints.m_points.Add(std::move(waypoint));
    }
    return true;
}

bool FilterJPG::Export(const std::wstring&, const ProjectData&)
{
    return NotSupported();
}

std::wstring FilterJPG::GetFileTypes() const
{
    return L"JPG Location Info(*.jpg)|*.jpg|";
}

bool FilterJPG::Probe(const std::wstring& path)
{
    const int format = GetImageFormat(path);
    return format != FIF_UNKNOWN && FreeImage_FIFSupportsReading(static_cast<FREE_IMAGE_FORMAT>(format));
}

std::unique_ptr<Filter> FilterJPG::Clone() const
{
    return std::make_unique<FilterJPG>(GetDeviceTraits());
}

int FilterJPG::GetImageFormat(const std::wstring& path)
{
    if (path.empty())
        return FIF_UNKNOWN;
    // FreeImage's wide-path functions do nothing on Linux: it gets the UTF-8 name.
    const std::filesystem::path name = NativePath(path);
    FileBytes file;
    if (!file.Read(name, 4))
        return FIF_UNKNOWN;
    const std::string_view head = file.GetBytes();
    using namespace std::string_view_literals;
    if (!head.starts_with("\xFF\xD8\xFF"sv) && head != "II*\0"sv && head != "MM\0*"sv)
        return FIF_UNKNOWN;
    const FREE_IMAGE_FORMAT format = FreeImage_GetFileType(name.c_str(), 0);
    return format == FIF_JPEG || format == FIF_TIFF ? format : FIF_UNKNOWN;
}

FilterJPG::Image FilterJPG::LoadHeader(const std::wstring& path)
{
    const int format = GetImageFormat(path);
    if (format == FIF_UNKNOWN || !FreeImage_FIFSupportsReading(static_cast<FREE_IMAGE_FORMAT>(format)))
        return nullptr;
    FileBytes file;
    if (!file.Read(NativePath(path)) || file.GetSize() > UINT32_MAX)
        return nullptr;
    std::string_view bytes = file.GetBytes();
    // A TIFF file is an EXIF block itself; a JPEG reaches FreeImage without its metadata
    // segments.
    std::string_view exif = bytes;
    std::string stripped;
    if (format == FIF_JPEG) {
        if (!formats::detail::SplitJpeg(bytes, stripped, exif))
            return nullptr;
        bytes = stripped;
    }
    // Size and depth from the decoder process (FreeImage's header-only load decodes a TIFF's
    // thumbnails), the bitmap without pixels made here.
    ImageGuard::Verdict verdict;
    Image image(ImageGuard::LoadHeaderMemory(bytes, format, verdict));
    m_decoderMissing = verdict == ImageGuard::Verdict::kDecoderMissing;
    if (!image)
        return nullptr;
    // The EXIF tags are the ones read here, whatever FreeImage found itself.
    for (const FREE_IMAGE_MDMODEL model : {FIMD_EXIF_MAIN, FIMD_EXIF_EXIF, FIMD_EXIF_GPS})
        FreeImage_SetMetadata(model, image.get(), nullptr, nullptr);
    for (const ExifTag& tag : formats::detail::ReadExifTags(exif))
        Attach(image.get(), tag);
    return image;
}

void FilterJPG::ReadExifDateTime(FIBITMAP* image, std::string& text)
{
    std::string original, offset;
    bool hasOriginal = false, hasOffset = false;
    ForEachTag(FIMD_EXIF_EXIF, image, [&](const Tag& tag) {
        if (tag.id == kDateTimeOriginal && tag.type == FIDT_ASCII && tag.length >= 20) {
            original = Chars(tag, 0, 19);
            hasOriginal = true;
        } else if (tag.id == kOffsetTimeOriginal && tag.type == FIDT_ASCII && tag.length > 6) {
            offset = Chars(tag, 0, 6);
            hasOffset = true;
        }
        return !(hasOriginal && hasOffset);
    });
    if (hasOriginal)
        text = original + offset;
}

bool FilterJPG::ReadGpsWaypoint(FIBITMAP* image, const std::wstring& path, Waypoint& waypoint)
{
    GpsTags gps;
    ForEachTag(FIMD_EXIF_GPS, image, [&gps](const Tag& tag) {
        gps.Read(tag);
        return true;
    });
    if (!gps.hasLat || !gps.hasLon || !gps.hasLatRef || !gps.hasLonRef)
        return false;
    waypoint.m_lat = gps.lat * gps.latSign;
    waypoint.m_lon = gps.lon * gps.lonSign;
    waypoint.m_ele = gps.hasAltitude && gps.hasAltitudeRef ? gps.altitude * gps.altitudeSign : kNoValue;

    std::string isoTime;
    if (gps.hasClock && gps.hasDate) {
        isoTime = StrFormatA("%4s-%2s-%2sT%02.0f:%02.0f:%04.1fZ", gps.year.c_str(), gps.month.c_str(),
                             gps.day.c_str(), gps.clock[0], gps.clock[1], gps.clock[2]);
        waypoint.m_time = ParseIsoTime(isoTime);
    }
    std::string captured;
    ReadExifDateTime(image, captured);

    waypoint.SetSymbol(GarminSymbolTable::kScenicAreaIndex);
    if (waypoint.m_time != kNoTime)
        waypoint.SetName(AnsiToWideString(std::string_view(isoTime).substr(0, 10)));
    else if (captured.size() >= 10)
        waypoint.SetName(AnsiToWideString(captured.substr(0, 4) + '-' + captured.substr(5, 2) + '-' +
                                          captured.substr(8, 2)));
    else
        waypoint.SetName(L"Photo");
    waypoint.SetComment(L"<" + path + L">");
    if (!captured.empty())
        waypoint.SetComment(waypoint.Comment() + L"\nDateTimeOriginal: " + AnsiToWideString(captured));
    return true;
}
