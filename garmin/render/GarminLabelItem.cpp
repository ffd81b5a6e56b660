/*
 * Orders label candidates, works out the rectangle each covers and drops those that collide.
 * Callers sort first and place second, because placement is greedy and gives space to whatever
 * comes earlier in the list. The lists hold plain pointers, so the items must outlive them.
 */
#include "garmin/render/GarminLabelItem.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "garmin/img/GarminLabelText.h"

namespace {

int SortKey(int kind)
{
    switch (kind) {
    case GarminLabelItem::kPoint:
        return 0;
    case GarminLabelItem::kOther:
        return 1;
    case GarminLabelItem::kPolygon:
        return 2;
    default:
        return 3;
    }
}

} // namespace

uint64_t ShieldKey(CPoint anchor, std::wstring_view number)
{
    constexpr uint64_t kShieldKeyBit = uint64_t{1} << 63;
    return kShieldKeyBit | (uint64_t{static_cast<uint32_t>(anchor.x) >> 8 & 0xFF} << 24) |
           (uint64_t{static_cast<uint32_t>(anchor.y) >> 8 & 0xFF} << 16) | LabelHash16(number);
}

CRect GetLabelRect(const GarminLabelItem& label)
{
    const int x = label.anchor.x, y = label.anchor.y;
    const int x2 = label.direction.x, y2 = label.direction.y;
    const int w = label.extent.cx, h = label.extent.cy;
    const int ox = label.offset.cx, oy = label.offset.cy;
    if (label.kind == GarminLabelItem::kLine) {
        if (x == x2 && y == y2)
            return CRect(x - w / 2, y - h / 2, x - w / 2 + w, y - h / 2 + h);
        if (x == x2)
            return CRect(x + ox - h, y + w / 2 - w, x + ox, y + w / 2);
        if (y == y2)
            return CRect(x - w / 2, y - ox - h, x - w / 2 + w, y - ox);
        // Client y grows downwards, so y - y2 makes a rising line positive. The result is the
        // upright box around the slanted text: at 45 degrees with w = 100, h = 20 and ox = 0, a =
        // s = 70 and b = 14, giving x - 49 to x + 35 and y - 49 to y + 35.
        const double theta = std::atan2(double(y - y2), double(x2 - x));
        const int a = static_cast<int>(w * std::cos(theta));
        const int b = static_cast<int>((ox + h) * std::cos(theta));
        const int c = static_cast<int>(-(ox + h) * std::sin(theta));
        const int s = static_cast<int>(w * std::sin(theta));
        CRect r = theta > 0 ? CRect(c, -(b + s), a, 0) : CRect(0, -b, c + a, -s);
        r.OffsetRect(x - a / 2, y + s / 2);
        return r;
    }
    CRect r(0, 0, w, h);
    if (ox == 0) {
        r.OffsetRect(x - w / 2, y - h);
    } else if (oy != 0) {
        r.OffsetRect(x + ox, y - oy - h);
    } else {
        // A dot of radius ox: the rectangle reaches over it.
        r.OffsetRect(x + ox, y - ox - h);
        // With ox = 3 the shifted box starts at x + 3 and ends at y - 3; widening by 6 takes it to
        // x - 3 and y + 3, so the whole dot is covered.
        r.left -= 2 * ox;
        r.bottom += 2 * ox;
    }
    return r;
}

void SortLabels(std::vector<GarminLabelItem*>& labels)
{
    std::stable_sort(labels.begin(), labels.end(), [](const GarminLabelItem* a, const GarminLabelItem* b) {
        const int ka = SortKey(a->kind), kb = SortKey(b->kind);
        if (ka != kb)
            return ka < kb;
        return a->rank > b->rank;
    });
}

bool PlaceLabels(const std::vector<GarminLabelItem*>& in, std::vector<GarminLabelItem*>& out)
{
    std::unordered_set<uint64_t> keys;
    std::vector<CRect> placed;
    std::vector<GarminLabelItem*> result;
    for (GarminLabelItem* label : in) {
        // A key is recorded only on placement, so a label dropped for its rectangle leaves a later
        // one with the same key its chance.
        if (keys.count(label->key))
            continue;
        const CRect r = GetLabelRect(*label);
        bool meets = false;
        for (const CRect& other : placed) {
            CRect common;
            if (common.IntersectRect(r, other)) {
                meets = true;
                break;
            }
        }
        if (meets)
            continue;
        placed.push_back(r);
        keys.insert(label->key);
        result.push_back(label);
    }
    // Collecting into a separate list lets callers pass one list as both arguments.
    out = std::move(result);
    return !out.empty();
}
