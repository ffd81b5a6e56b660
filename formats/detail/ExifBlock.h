// The EXIF block of a photo, read with every offset and length checked against the bytes.
// FreeImage's own EXIF reader reads past the end of a block whose directory claims more
// entries than it holds (a damaged photo then crashes the program), so JPEG photos reach
// it without their metadata segments, and the tags read here are attached afterwards.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace formats::detail {

// The directories of an EXIF block: the image's own (IFD0), the Exif and the GPS block.
enum class ExifModel { Main, Exif, Gps };

// One tag. Multi-byte numbers are in the machine's byte order; `value` holds `count`
// values of the type's width.
struct ExifTag {
    ExifModel model;
    uint16_t id;
    uint16_t type; // the TIFF field type, 1 (BYTE) to 13 (IFD)
    uint32_t count;
    std::string value;
};

// Bytes per value of a TIFF field type; 0 for a type this reader does not know.
size_t ExifTypeWidth(uint16_t type);

// The tags of IFD0 and of the Exif and GPS blocks it points to, in the TIFF layout
// ("II*\0" or "MM\0*" and the offset of IFD0) that an EXIF segment holds after
// "Exif\0\0" and that a TIFF file starts with. Tags without values, of unknown types or
// whose values do not lie wholly inside the bytes are left out; so is a directory whose
// entries do not fit.
std::vector<ExifTag> ReadExifTags(std::string_view tiff);

// A JPEG without its application and comment segments before the first scan, walked as the
// image decoder walks it (JpegSegmentWalk): `image` receives every other segment up to the
// start of scan and the bytes after it as they stand, `exif` the TIFF layout of its first
// EXIF segment (empty when it has none; a view into `jpeg`). False when the walk ends
// before a start of scan.
bool SplitJpeg(std::string_view jpeg, std::string& image, std::string_view& exif);

} // namespace formats::detail
