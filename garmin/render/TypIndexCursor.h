// The walk of one index of a TYP image (points, lines or polygons) in file order: each
// record's type code and the bytes of its definition. The style reader and the image
// extraction share it, so both stop at the same damaged record.
#pragma once

#include <cstdint>

#include "garmin/img/GarminTypFile.h"
#include "model/binary/ByteCursor.h"

class TypIndexCursor {
public:
    TypIndexCursor(const GarminTypFile& file, GarminTypFile::Kind kind);
    // The next record's type code and its definition (to the end of the image). False at
    // the end of the index and at the first record that points outside the kind's data.
    bool Next(uint32_t& code, model::binary::ByteCursor& definition);

private:
    model::binary::ByteCursor m_image;
    GarminTypFile::Section m_section;
    bool m_points;
    uint64_t m_position, m_end;
};
