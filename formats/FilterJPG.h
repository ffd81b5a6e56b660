// Geotagged photos (read only): the EXIF GPS block of a JPEG or TIFF becomes one waypoint
// at the place the photo was taken, named after its date, whose comment holds the photo's
// path between angle brackets (Waypoint::GetPhotoPath finds it again).
#pragma once

#include <memory>
#include <string>

#include "formats/Filter.h"

// FreeImage's bitmap handle; FreeImage.h itself stays out of headers (it defines BOOL,
// DWORD, _WINDOWS_ and more).
struct FIBITMAP;
struct Waypoint;

class FilterJPG : public Filter {
public:
    // Releases a bitmap through FreeImage.
    struct ImageDeleter {
        void operator()(FIBITMAP* image) const;
    };
    using Image = std::unique_ptr<FIBITMAP, ImageDeleter>;

    explicit FilterJPG(const DeviceTraits* traits = nullptr);

    void Reset() override {}
    // Empties the project and adds one waypoint when the photo has a whole GPS position.
    // A readable photo without one imports as an empty project. Error 2: no path, or the
    // file is not a JPEG or TIFF that FreeImage can read; error 7: the image decoder could not
    // be started.
    bool Import(const std::wstring& path, ProjectData& project) override;
    bool Export(const std::wstring& path, const ProjectData& project) override;
    std::wstring GetFileTypes() const override;
    // A JPEG or TIFF that FreeImage can read.
    bool Probe(const std::wstring& path) override;
    bool CanExport() const override { return false; }
    std::unique_ptr<Filter> Clone() const override;

    // FreeImage's format of the file (a FREE_IMAGE_FORMAT), -1 (unknown) for anything that
    // does not start as a JPEG (FF D8 FF) or a TIFF ("II*\0", "MM\0*"): other files never
    // reach FreeImage's loaders.
    virtual int GetImageFormat(const std::wstring& path);
    // The header and metadata of the image without its pixels; null when it cannot be read.
    virtual Image LoadHeader(const std::wstring& path);
    // DateTimeOriginal ("2019:08:14 10:20:30") followed by OffsetTimeOriginal ("+02:00")
    // when the photo has them; `text` stays as it was without DateTimeOriginal.
    virtual void ReadExifDateTime(FIBITMAP* image, std::string& text);
    // The waypoint of the GPS block; false without a whole position. Malformed or
    // out-of-range tags count as absent.
    virtual bool ReadGpsWaypoint(FIBITMAP* image, const std::wstring& path, Waypoint& waypoint);

protected:
    // Set by LoadHeader when the image decoder could not be started.
    bool m_decoderMissing = false;
};
