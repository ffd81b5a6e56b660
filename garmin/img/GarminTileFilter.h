// The tile filter of a map set: which maps a box expression leaves out, and the list of
// those left out (the renderer draws their outlines; a set whose maps were all left out
// still counts as loaded).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "garmin/img/GarminBoxExpression.h"

class GarminSubImage;

struct FilteredTile {
    std::string name; // the map's eight characters
    double north = 0, east = 0, south = 0, west = 0;
};

class GarminTileFilter {
public:
    // Parses the filter and empties the list of left-out tiles; false on a syntax error
    // (with its position), every map then being kept.
    bool SetText(std::wstring_view text, size_t* errorPosition = nullptr);
    // True when the map is to be left out; it is then added to the list. A map without a
    // tile directory is always left out.
    //
    // Boxes apply in order, a later one overriding: a plain box keeps every map it
    // intersects (the first plain box leaves out all others), a NOT box leaves out every
    // map that lies wholly inside it (the first NOT box keeps all others).
    bool Matches(const GarminSubImage* image);
    void ClearFiltered() { m_filtered.clear(); }
    const std::vector<FilteredTile>& GetFiltered() const { return m_filtered; }
    const std::vector<GarminTileBox>& GetBoxes() const { return m_expression.GetBoxes(); }

private:
    GarminBoxExpression m_expression;
    std::vector<FilteredTile> m_filtered;
};
