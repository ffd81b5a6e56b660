// The map records of a map's MPS sub-file (the product list of a device map set): each
// record of type 'L' names one map of the set by number.
#pragma once

#include <cstdint>
#include <vector>

class GarminSubImage;

class GarminMpsMapList {
public:
    GarminMpsMapList() = default;
    explicit GarminMpsMapList(const GarminSubImage* image) { Parse(image); }

    // False when there is no sub-image or it has no MPS sub-file. Records that do not
    // fit end the list.
    bool Parse(const GarminSubImage* image);
    // The map numbers in record order; false when the map has no MPS.
    bool GetMapNumbers(std::vector<uint32_t>& numbers) const;

private:
    bool m_valid = false;
    std::vector<uint32_t> m_numbers;
};
