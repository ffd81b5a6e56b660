// Helpers of the item drawing tests: a device context that records the shapes, lines and
// texts drawn into it (text measured in fixed cells), and a map server that only has a
// client rectangle.
#pragma once

#include <string>
#include <vector>

#include "mapview/servers/ForwardingMapServer.h"
#include "platform/gui/DC.h"

namespace itemtest {

// Every character of a text is kCellWidth x kCellHeight.
constexpr int kCellWidth = 6;
constexpr int kCellHeight = 10;

class ShapeRecordingDC : public CDC {
public:
    struct Shape {
        std::vector<CPoint> points;
        COLORREF pen = 0;
        int penWidth = 0;
        COLORREF brush = 0;
        bool stockWhiteBrush = false;
    };
    struct Text {
        std::wstring text;
        CRect rect;
        COLORREF color = 0;
    };

    CPoint MoveTo(CPoint point) override;
    CPoint GetCurrentPosition() const override { return m_position; }
    bool LineTo(CPoint point) override;
    bool Polygon(const CPoint* points, int count) override;
    bool Ellipse(const CRect& rect) override;
    void FillSolidRect(const CRect&, COLORREF) override {}
    CPen* SelectObject(CPen* pen) override;
    CBrush* SelectObject(CBrush* brush) override;
    CGdiObject* SelectStockObject(int index) override;
    int SetMapMode(int) override { return MM_TEXT; }
    int GetMapMode() const override { return MM_TEXT; }
    int DrawText(std::wstring_view text, CRect& rect, unsigned format) override;
    COLORREF SetTextColor(COLORREF color) override;
    COLORREF GetTextColor() const override { return m_textColor; }

    std::vector<Shape> m_polygons;
    std::vector<CRect> m_ellipses;
    std::vector<std::pair<CPoint, CPoint>> m_lines;
    std::vector<Text> m_texts;

private:
    Shape Current() const;

    CPoint m_position;
    CPen m_defaultPen;
    CPen* m_pen = &m_defaultPen;
    CBrush m_defaultBrush;
    CBrush* m_brush = &m_defaultBrush;
    bool m_stockWhite = false;
    COLORREF m_textColor = 0;
};

// A server whose only answer is its client rectangle.
class ClientRectServer : public ForwardingMapServer {
public:
    explicit ClientRectServer(const CRect& rect) : m_rect(rect) {}
    const CRect* GetClientRect() override { return &m_rect; }
    void SetClientRect(const CRect* rect) override { m_rect = *rect; }

private:
    CRect m_rect;
};

} // namespace itemtest
