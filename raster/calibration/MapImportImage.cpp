/*
 * Converts a derived source's wide title for callers that take bytes.
 */
#include "raster/calibration/MapImportImage.h"

#include <algorithm>
#include <cstring>

#include "model/text/TextEncoding.h"

void MapImportImage::GetTitle(char* buffer, std::size_t size) const
{
    if (!buffer || size == 0)
        return;
    const std::string ansi = WideToAnsiString(GetMapTitle());
    // One byte stays for the terminator: size 8 takes 7.
    const std::size_t n = std::min(ansi.size(), size - 1);
    std::memcpy(buffer, ansi.data(), n);
    buffer[n] = 0;
}
