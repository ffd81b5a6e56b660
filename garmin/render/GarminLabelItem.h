// A label candidate of the Garmin renderer, and the plain functions that order and place
// labels: the rectangle a label covers, the order in which labels claim space, and the
// greedy placement that drops a label whose rectangle meets one placed before.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/Gdi.h"

class CFont;

struct GarminLabelItem {
    // What the label belongs to; kind 1 is not produced but sorts between points and polygons.
    enum Kind : int { kPoint = 0, kOther = 1, kLine = 2, kPolygon = 3 };

    int kind = kPoint;
    uint32_t code = 0;
    CPoint anchor;
    // A line label's reading direction (its second point); equal to the anchor for a
    // highway shield.
    CPoint direction;
    std::wstring text;
    // Labels with the same key are placed once.
    uint64_t key = 0;
    CSize extent;
    // The style's symbol extent: a dot radius, or an icon's half size.
    CSize offset;
    CFont* font = nullptr;
    COLORREF colour = 0;
    uint32_t rank = 0;

    bool IsShield() const { return kind == kLine && anchor == direction; }
};

// The key of a highway shield: its number and the 256 x 256-pixel cell of its anchor, so
// that a number is shown once a cell; apart from the keys of label records.
uint64_t ShieldKey(CPoint anchor, std::wstring_view number);
// The client rectangle the label covers when drawn.
CRect GetLabelRect(const GarminLabelItem& label);
// Points, then kind 1, polygons and lines; within a kind larger ranks first; ties keep
// their order.
void SortLabels(std::vector<GarminLabelItem*>& labels);
// Greedy in list order: a label whose key was placed, or whose rectangle meets a placed
// one, is dropped. `in` and `out` may be the same list. True when a label was placed.
bool PlaceLabels(const std::vector<GarminLabelItem*>& in, std::vector<GarminLabelItem*>& out);
