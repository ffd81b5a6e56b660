/*
 * Builds the filter string of a file dialog from a fixed table of formats, one entry for each row
 * in table order, after a leading entry for all files.
 */
#include "raster/ImageFormatFilter.h"

#include <array>

namespace {

// One row of the dialog. Unused places in the extension array are null and must come last, because
// reading stops at the first null; the first place must be filled, as the Top50 test reads it.
struct Format {
    const wchar_t* description;
    std::array<const wchar_t*, 4> extensions;
};

// The Top50 row first; the rest in the order the save dialog lists them.
constexpr Format kFormats[] = {
    {L"Top50 Map", {L"mpr", L"mph"}},
    {L"Windows or OS/2 Bitmap", {L"bmp"}},
    {L"Dr. Halo", {L"cut"}},
    {L"DirectX Surface", {L"dds"}},
    {L"Raw fax format CCITT G.3", {L"g3"}},
    {L"Graphics Interchange Format", {L"gif"}},
    {L"High Dynamic Range", {L"hdr"}},
    {L"Windows Icon", {L"ico"}},
    {L"IFF Interleaved Bitmap", {L"iff", L"lbm"}},
    {L"JPEG Network Graphics", {L"jng"}},
    {L"JPEG JFIF Compliant", {L"jpg", L"jif", L"jpeg", L"jpe"}},
    {L"C64 Koala Graphics", {L"koa"}},
    {L"Silicon Graphics SGI image format", {L"sgi"}},
    {L"Tagged Image File Format", {L"tif", L"tiff"}},
    {L"X11 Bitmap Format", {L"xbm"}},
    {L"Multiple Network Graphics", {L"mng"}},
    {L"Portable Bitmap (ASCII)", {L"pbm"}},
    {L"Portable Bitmap (RAW)", {L"pbm"}},
    {L"Kodak PhotoCD", {L"pcd"}},
    {L"Zsoft Paintbrush", {L"pcx"}},
    {L"Portable Graymap (ASCII)", {L"pgm"}},
    {L"Portable Graymap (RAW)", {L"pgm"}},
    {L"Portable Network Graphics", {L"png"}},
    {L"Portable Pixelmap (ASCII)", {L"ppm"}},
    {L"Portable Pixelmap (RAW)", {L"ppm"}},
    {L"Adobe Photoshop", {L"psd"}},
    {L"Sun Raster Image", {L"ras"}},
    {L"Truevision Targa", {L"tga"}},
    {L"Wireless Bitmap", {L"wap", L"wbmp", L"wbm"}},
    {L"X11 Pixmap Format", {L"xpm"}},
};

} // namespace

std::wstring ImageFormatFilter(bool withTop50)
{
    std::wstring filter = L"all files (*.*)|*.*|";
    for (const Format& format : kFormats) {
        // The Top50 row is recognised by its first extension, compared as text, so "mpr" has to
        // stay in front of "mph".
        if (!withTop50 && format.extensions[0] == std::wstring_view(L"mpr"))
            continue;
        std::wstring shown, pattern;
        for (const wchar_t* extension : format.extensions) {
            // A row with all four places filled, like JPEG, has no null and ends with the array.
            if (!extension)
                break;
            // Both strings grow together, so one test serves for both separators. The TIFF row
            // becomes "Tagged Image File Format (*.tif *.tiff)|*.tif;*.tiff|".
            if (!pattern.empty()) {
                shown += L' ';
                pattern += L';';
            }
            shown += L"*.";
            shown += extension;
            pattern += L"*.";
            pattern += extension;
        }
        filter += std::wstring(format.description) + L" (" + shown + L")|" + pattern + L'|';
    }
    return filter + L'|';
}
