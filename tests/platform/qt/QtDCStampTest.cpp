// Shapes and texts drawn again and again at other places (a map's waypoint flags, label
// frames and label texts) are copied from the pixels they drew before: the copies must be
// the pixels a drawing of its own would give, at every place, under a clip, at the edges.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QImage>

#include "platform/qt/QtDC.h"

namespace {

using Draw = std::function<void(CDC&, CPoint)>;

struct Case {
    const char* name;
    Draw draw;
};

// Draws every case at each place, in order, on a white image of the format; with `clip`
// the places after the first are clipped to it.
QImage DrawAll(QImage::Format format, const Draw& draw, const std::vector<CPoint>& places, const CRect* clip)
{
    QImage image(160, 120, format);
    image.fill(0xFFFFFFFFu);
    CQtDC dc(&image);
    for (size_t i = 0; i < places.size(); ++i) {
        const int saved = dc.SaveDC();
        if (clip && i > 0)
            dc.IntersectClipRect(*clip);
        draw(dc, places[i]);
        dc.RestoreDC(saved);
    }
    return image.convertToFormat(QImage::Format_RGB32);
}

// Where two pictures differ first, or "" when they are the same.
std::string FirstDifference(const QImage& a, const QImage& b)
{
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
    return "";
}

void Flag(CDC& dc, CPoint p, int width, COLORREF color)
{
    CPen pen(PS_SOLID, width, color);
    CBrush white(RGB(255, 255, 255));
    CPen* oldPen = dc.SelectObject(&pen);
    CBrush* oldBrush = dc.SelectObject(&white);
    const CPoint flag[4] = {p, CPoint(p.x, p.y - 20), CPoint(p.x + 10, p.y - 15), CPoint(p.x, p.y - 10)};
    dc.Polygon(flag, 4);
    dc.Ellipse(CRect(p.x - 4, p.y - 4, p.x + 5, p.y + 5));
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
}

void Label(CDC& dc, CPoint p, const wchar_t* text, COLORREF color)
{
    CPen frame;
    frame.ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_JOIN_MITER | PS_ENDCAP_SQUARE, 2, color);
    CPen* oldPen = dc.SelectObject(&frame);
    CGdiObject* oldBrush = dc.SelectStockObject(WHITE_BRUSH);
    const CPoint box[4] = {p, CPoint(p.x + 60, p.y), CPoint(p.x + 60, p.y + 18), CPoint(p.x, p.y + 18)};
    dc.Polygon(box, 4);
    dc.SetTextColor(color);
    dc.SetBkMode(TRANSPARENT);
    CRect rect(p.x + 3, p.y + 3, p.x + 58, p.y + 16);
    dc.DrawText(text, rect, DT_NOPREFIX);
    dc.SelectObject(oldPen);
    if (oldBrush && oldBrush->GetKind() == CGdiObject::Kind::Brush)
        dc.SelectObject(static_cast<CBrush*>(oldBrush));
}

TEST(QtDCStamp, CopiesDrawTheSamePixelsAsTheirOwnDrawing)
{
    const Case cases[] = {
        {"flag with a wide pen", [](CDC& dc, CPoint p) { Flag(dc, p, 3, RGB(255, 0, 0)); }},
        {"flag with a thin pen", [](CDC& dc, CPoint p) { Flag(dc, p, 1, RGB(0, 0, 255)); }},
        {"label", [](CDC& dc, CPoint p) { Label(dc, p, L"Point 17", RGB(0, 128, 0)); }},
        {"text in another colour", [](CDC& dc, CPoint p) { Label(dc, p, L"Point 17", RGB(200, 0, 200)); }},
        {"round rectangle with a hollow brush",
         [](CDC& dc, CPoint p) {
             CPen pen(PS_SOLID, 2, RGB(0, 0, 0));
             CPen* old = dc.SelectObject(&pen);
             dc.SelectStockObject(HOLLOW_BRUSH);
             dc.RoundRect(CRect(p.x, p.y, p.x + 30, p.y + 20), CPoint(8, 8));
             dc.SelectObject(old);
         }},
        // Hatches lie on the device origin: each place draws its own.
        {"hatched ellipse",
         [](CDC& dc, CPoint p) {
             CBrush hatch;
             hatch.CreateHatchBrush(HS_DIAGCROSS, RGB(0, 0, 0));
             CBrush* old = dc.SelectObject(&hatch);
             dc.Ellipse(CRect(p.x, p.y, p.x + 21, p.y + 15));
             dc.SelectObject(old);
         }},
    };
    // Inside, at odd places, across the left and bottom edges, and drawn again where the
    // first one was.
    const std::vector<CPoint> places = {{30, 40}, {31, 40}, {77, 63}, {-5, 30}, {100, 110}, {30, 40}};
    const CRect clip(20, 25, 90, 70);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const CRect* clipped : {static_cast<const CRect*>(nullptr), &clip}) {
            // The painter and the pixel code draw the same on an image with alpha, where
            // nothing is copied.
            const QImage own = DrawAll(QImage::Format_ARGB32_Premultiplied, c.draw, places, clipped);
            // Twice: the first time draws and notes the calls, the second copies them.
            for (int round = 0; round < 2; ++round) {
                const QImage copied = DrawAll(QImage::Format_RGB32, c.draw, places, clipped);
                EXPECT_EQ(FirstDifference(own, copied), "")
                    << "round " << round << (clipped ? ", clipped" : "");
            }
        }
    }
}

} // namespace
