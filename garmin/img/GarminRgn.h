// Where the objects of a subdivision lie in the RGN sub-file. Standard objects of a
// subdivision are up to four consecutive sections (points, indexed points, polylines,
// polygons), preceded by a table of 16-bit offsets when more than one is present;
// extended objects lie in three sections of their own, located through the TRE's
// extended-type records. Every answer lies inside the RGN sub-file.
#pragma once

#include <cstdint>

class GarminSubImage;

class GarminRgn {
public:
    // Standard sections, in their order in the data; the subdivision's kinds byte has
    // bit 0x10 << kind for each present.
    enum Kind : int { kPoints = 0, kIndexedPoints = 1, kPolylines = 2, kPolygons = 3 };
    // Extended sections.
    enum ExtKind : int { kExtPolygons = 0, kExtPolylines = 1, kExtPoints = 2 };
    static constexpr uint16_t kExtHeaderLength = 125;

    // [start, end) of one standard section of subdivision `index` of `level`; the
    // subdivision's TRE record may be given to save looking it up. False when the map has
    // no RGN or TRE, the subdivision is missing, the kind is absent or the data does not
    // fit the sub-file.
    static bool GetSection(const GarminSubImage& image, unsigned level, uint32_t index, int kind,
                           const uint8_t* subdivision, const uint8_t*& start, const uint8_t*& end);
    // [start, end) of the subdivision's extended objects of one kind. False when the RGN
    // header is too short for them, the subdivision has none, or an address falls outside
    // the section.
    static bool GetExtSection(const GarminSubImage& image, unsigned level, uint32_t index, int which,
                              const uint8_t*& start, const uint8_t*& end);
    // Bytes of standard object data of the subdivision: up to the next subdivision of the
    // level, or of the next level read, or to the end of the object data.
    static uint32_t GetSubdivisionSize(const GarminSubImage& image, unsigned level, uint32_t index);
};
