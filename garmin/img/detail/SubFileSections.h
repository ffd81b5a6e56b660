// The sections that each sub-file's header names by offset and length, checked against the
// sub-file, so that a section pointing past the end is reported rather than silently cut.
#pragma once

#include <string>

#include "garmin/img/GarminSubImage.h"
#include "garmin/img/ImgDamage.h"

namespace garmin::img::detail {

// Adds a record for every section of the sub-file that does not lie inside it.
void CheckSubFileSections(const std::string& map, ImgSubFileType type, ByteRange range,
                          ImgDamageList& damage);

// Adds records for a tile directory that lists more subdivisions than it holds, and for
// subdivisions whose objects would start past the end of the object data.
void CheckSubdivisions(const GarminSubImage& image, ImgDamageList& damage);

} // namespace garmin::img::detail
