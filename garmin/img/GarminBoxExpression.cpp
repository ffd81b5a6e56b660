/*
 * Turns the text of a tile filter into geographic boxes in two passes. Parse first runs the
 * grammar over the tokens, and each rule appends operations to the shared op list; only when the
 * whole text has parsed does BuildBoxes replay that list into m_boxes. The first error stops the
 * rules from emitting and advancing, so they call one another without checking results.
 */
#include "garmin/img/GarminBoxExpression.h"

#include <utility>

GarminBoxExpression::GarminBoxExpression() : ExprParser(ExprLexer::Language::Tile) {}
GarminBoxExpression::~GarminBoxExpression() = default;

bool GarminBoxExpression::Parse(std::wstring_view text, size_t* position)
{
    m_boxes.clear();
    Begin(text);
    ParseRule(kFilter);
    if (!Finish(position))
        return false;
    BuildBoxes();
    return true;
}

void GarminBoxExpression::ParseCoordinate(int op, double limit)
{
    // At most one sign is accepted. The limit is compared before the sign is applied, so 90 bounds
    // both 90 and -90.
    double sign = 1;
    if (m_token.kind == kMinus || m_token.kind == kPlus) {
        sign = m_token.kind == kMinus ? -1 : 1;
        Advance();
    }
    if (m_token.kind != kNumber || m_token.number > limit) {
        Fail();
        return;
    }
    Emit(op, sign * m_token.number);
    Advance();
}

void GarminBoxExpression::ParseRule(int rule)
{
    if (m_failed)
        return;
    switch (rule) {
    case kFilter:
        // An empty filter is valid: it leaves no operations and so no boxes.
        if (m_token.kind == kEnd)
            return;
        ParseRule(kBox);
        ParseRule(kMore);
        Expect(kEnd);
        Emit(kOpEnd, 0);
        return;
    case kBox:
        if (!IsWord(L"BOX")) {
            Fail();
            return;
        }
        Emit(kOpBox, 0);
        Advance();
        Expect(kColon);
        ParseRule(kBody);
        return;
    case kMore:
        // A comma may start a new BOX or just another body of the current one, so "BOX:
        // 50,5,45,15, NOT 48,8,47,9" gives an included box and an excluded one.
        while (!m_failed && m_token.kind == kComma) {
            Advance();
            if (IsWord(L"BOX"))
                ParseRule(kBox);
            else if (IsWord(L"NOT") || m_token.kind == kNumber || m_token.kind == kMinus ||
                     m_token.kind == kPlus)
                ParseRule(kBody);
            else
                Fail();
        }
        return;
    case kBody:
        if (IsWord(L"NOT")) {
            Emit(kOpExclude, 1);
            Advance();
        } else {
            Emit(kOpExclude, 0);
        }
        ParseRule(kCorner);
        Expect(kComma);
        ParseRule(kCorner);
        return;
    case kCorner:
        ParseRule(kLatitude);
        Expect(kComma);
        ParseRule(kLongitude);
        return;
    case kLatitude:
        ParseCoordinate(kOpLatitude, 90);
        return;
    case kLongitude:
        ParseCoordinate(kOpLongitude, 180);
        return;
    default:
        return;
    }
}

void GarminBoxExpression::BuildBoxes()
{
    struct Corner {
        double lat, lon;
    };
    bool exclude = false;
    double latitude = 0;
    Corner corners[2];
    int pending = 0;
    for (const Operation& op : m_ops) {
        // A finished pair is stored when the next operation arrives, before that operation can
        // change the exclude flag. The last pair relies on the closing kOpEnd for this.
        if (pending == 2) {
            Corner a = corners[0], b = corners[1];
            if (a.lat < b.lat)
                std::swap(a, b);
            // With a as the northern corner, corners (10,170) and (-10,-170) have b.lon below
            // a.lon and become the boxes 170 to 180 and -180 to -170.
            if (b.lon < a.lon) {
                // Crosses the 180th meridian: one box on either side.
                m_boxes.push_back({exclude, a.lat, a.lon, b.lat, 180});
                m_boxes.push_back({exclude, a.lat, -180, b.lat, b.lon});
            } else {
                m_boxes.push_back({exclude, a.lat, a.lon, b.lat, b.lon});
            }
            pending = 0;
        }
        switch (op.op) {
        case kOpBox:
            exclude = false;
            break;
        case kOpExclude:
            exclude = op.value != 0;
            break;
        case kOpLatitude:
            // Held until the longitude arrives, which completes the corner.
            latitude = op.value;
            break;
        case kOpLongitude:
            if (pending < 2)
                corners[pending++] = {latitude, op.value};
            break;
        default:
            break;
        }
    }
}
