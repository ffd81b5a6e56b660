/*
 * Measures the ground distance spanned by a fixed run of pixels at the middle of the client area,
 * has m_units pick a round length for it and draws a bar of the matching width. Draw calls
 * MeasureView before it touches the device context, so a failed measure paints nothing.
 * SetUnitSystem changes m_units, and the next Draw picks it up because nothing measured is kept
 * between calls.
 */
#include "mapview/view/SimpleScaleBar.h"

#include <algorithm>
#include <cmath>

#include "core/services/IMapServer.h"
#include "model/geo/GeoLine.h"
#include "platform/gui/DC.h"

namespace {

constexpr COLORREF kBlack = 0x000000;
constexpr int kMargin = 10;

} // namespace

CSimpleScaleBar::CSimpleScaleBar()
{
    m_font.CreateFontIndirect(GetMessageLogFont());
}

bool CSimpleScaleBar::MeasureView(IMapServer& server, Measure& out) const
{
    const CRect& client = *server.GetClientRect();
    const int x = (client.left + client.right) / 2;
    const int y = (client.top + client.bottom) / 2;
    // With a client rectangle 800 pixels wide from 0, x is 400 and the points lie at 350 and 450.
    // A view narrower than 100 pixels puts them outside it.
    const CPoint left(x - kMeasuredPixels / 2, y), right(x + kMeasuredPixels / 2, y);
    double lon1 = 0, lat1 = 0, lon2 = 0, lat2 = 0;
    if (!server.ClientToGeoPt(&left, &lon1, &lat1, IMapServer::kAllowOutside) ||
        !server.ClientToGeoPt(&right, &lon2, &lat2, IMapServer::kAllowOutside))
        return false;
    GeoLine line;
    // Written as a negated comparison so that a NaN distance is refused too.
    if (line.SolveInverse(lon1, lat1, lon2, lat2, kGeoVincenty) != 0 || !(line.m_distance < kMaxDistance))
        return false;
    // To the millimetre: a round 100 km measured a hair short (99.999999 km) would
    // otherwise fall to the step below and show a 50 km bar.
    out.metres = std::round(line.m_distance * 1000) / 1000;
    const double ratio = m_units.NiceScaleLength(out.metres, &out.label);
    // The ratio is the round length over the measured one: 150 km out of 180 km gives 0.833, a bar
    // of 83 pixels.
    out.length = static_cast<int>(std::floor(ratio * kMeasuredPixels));
    return true;
}

bool CSimpleScaleBar::Draw(CDC* dc, IMapServer* server)
{
    Measure measure;
    if (!dc || !server || !MeasureView(*server, measure))
        return false;
    const int length = measure.length;
    const CRect& client = *server->GetClientRect();

    CPen thin(PS_SOLID, 1, kBlack), thick(PS_SOLID, 2, kBlack);
    CPen* oldPen = dc->SelectObject(&thin);
    CFont* oldFont = dc->SelectFont(&m_font);
    const COLORREF oldColor = dc->SetTextColor(kBlack);
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    const unsigned oldAlign = dc->GetTextAlign();

    const int textHeight = dc->GetTextExtent(measure.label).cy;
    CRect box;
    box.bottom = client.bottom - kMargin;
    box.left = client.left + kMargin;
    box.top = box.bottom - std::max(textHeight, 10) - 12;
    // Leaves 5 pixels on each side of the bar: with length 83 the box runs from 10 to 103 and the
    // bar from 15 to 98.
    box.right = box.left + length + 10;
    dc->Rectangle(box);

    dc->SelectObject(&thick);
    const int start = (box.left + box.right) / 2 - length / 2;
    dc->MoveTo(CPoint(start, box.bottom - 11));
    dc->LineTo(CPoint(start + length, box.bottom - 11));
    for (int tick : {start, start + length}) {
        dc->MoveTo(CPoint(tick, box.bottom - 6));
        dc->LineTo(CPoint(tick, box.bottom - 17));
    }
    dc->DrawText(measure.label, box, DT_CENTER);

    // The pens are locals, so the caller's pen has to be selected again before they are destroyed
    // on return.
    dc->SelectObject(oldPen);
    dc->SelectFont(oldFont);
    dc->SetTextColor(oldColor);
    dc->SetBkMode(oldMode);
    dc->SetTextAlign(oldAlign);
    return true;
}
