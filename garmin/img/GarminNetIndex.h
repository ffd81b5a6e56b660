// A cursor over the sorted road index of a map (NET3): each entry names a road record and
// which of its labels the entry sorts by. Begin at a record number, then advance by adding
// the record size to the current address and calling Read while current < end.
#pragma once

#include <cstdint>

#include "garmin/img/detail/NetLayout.h"

class GarminSubImage;

class GarminNetIndex {
public:
    // Record k of the index, limited to its end; all zero when the map has no NET or
    // its index has no record size.
    void Begin(const GarminSubImage* image, uint32_t k);
    // Reads the entry at `current`: its road record (null when fewer than 3 bytes of it lie
    // in NET1) and label offset; both none for an entry that does not lie whole in the
    // index. Nothing changes at or past the end.
    void Read();

    const GarminSubImage* subImage = nullptr;
    const uint8_t* current = nullptr;
    const uint8_t* end = nullptr;
    uint32_t recordSize = 0;
    const uint8_t* roadRecord = nullptr;
    uint32_t labelOffset = 0;

private:
    garmin::img::detail::NetLayout m_net; // of subImage, read once by Begin
};
