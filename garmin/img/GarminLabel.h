// A decoded Garmin label and the kinds of label reference that map objects carry.
#pragma once

#include <cstdint>
#include <string>

// What a label reference's offset points at.
enum GarminLabelKind : int {
    kGarminLabelText = 0, // a label in the label section of LBL
    kGarminLabelPoi = 1,  // a POI record in LBL, whose first field is a label reference
    kGarminLabelRoad = 2, // a road record in NET, whose first field is the road's first label
};

struct GarminLabel {
    std::wstring text;
    // The bytes the label came from: the label itself for kind 0, the POI or road record
    // for kinds 1 and 2. Two look-ups with the same source name the same thing.
    const uint8_t* source = nullptr;

    void Clear()
    {
        text.clear();
        source = nullptr;
    }
};
