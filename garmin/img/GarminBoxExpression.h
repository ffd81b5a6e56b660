// The tile filter: a list of geographic boxes ("BOX: 50,5,45,15, NOT 48,8,47,9") by which
// a map set keeps or skips its tiles. A recursive-descent parser appends operations to
// an op list; BuildBoxes turns them into boxes. A syntax error reports the position of
// the offending token.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "garmin/img/ExprParser.h"

// The first corner is the northern one; each corner is (latitude, longitude) in degrees.
struct GarminTileBox {
    bool exclude = false;
    double lat1 = 0, lon1 = 0;
    double lat2 = 0, lon2 = 0;
};

class GarminBoxExpression : public ExprParser<double> {
public:
    enum Token : int {
        kWord,
        kNumber,
        kComma,
        kMinus,
        kPlus,
        kColon,
        kLineComment,
        kEnd,
        kOpenComment,
        kNone
    };
    enum Op : int { kOpBox, kOpExclude, kOpLatitude, kOpLongitude, kOpEnd };

    GarminBoxExpression();
    ~GarminBoxExpression();

    // Parses the whole text. True with the end of the text as position, or false with the
    // position of the offending token; either list is then empty. `position` may be null.
    bool Parse(std::wstring_view text, size_t* position);

    const std::vector<GarminTileBox>& GetBoxes() const { return m_boxes; }

private:
    enum Rule : int { kFilter, kBox, kMore, kBody, kCorner, kLatitude, kLongitude };

    void ParseRule(int rule);
    void ParseCoordinate(int op, double limit);
    void BuildBoxes();

    std::vector<GarminTileBox> m_boxes;
};
