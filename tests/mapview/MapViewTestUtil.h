// Helpers of the map display tests: an outline made of point lists, and a device context
// that records the polylines drawn into it.
#pragma once

#include <utility>
#include <vector>

#include "model/geo/Outline.h"
#include "platform/gui/DC.h"

namespace mapviewtest {

// Parts of (longitude, latitude) points.
class PartsOutline : public Outline {
public:
    using Part = std::vector<std::pair<double, double>>;
    explicit PartsOutline(std::vector<Part> parts) : m_parts(std::move(parts)) {}

    int GetPartCount() const override { return static_cast<int>(m_parts.size()); }
    int GetPartPointCount(int part) const override;
    bool GetPartPoint(int part, int index, double& lon, double& lat) const override;

private:
    std::vector<Part> m_parts;
};

class RecordingDC : public CDC {
public:
    CPoint MoveTo(CPoint point) override;
    CPoint GetCurrentPosition() const override { return m_position; }
    bool LineTo(CPoint point) override;
    bool Polygon(const CPoint*, int) override { return true; }
    void FillSolidRect(const CRect&, COLORREF) override {}
    CPen* SelectObject(CPen* pen) override;
    CBrush* SelectObject(CBrush* brush) override;
    int SetMapMode(int) override { return MM_TEXT; }
    int GetMapMode() const override { return MM_TEXT; }
    bool Polyline(const CPoint* points, int count) override;

    struct Line {
        std::vector<CPoint> points;
        COLORREF color = 0;
    };
    std::vector<Line> m_polylines;

private:
    CPoint m_position;
    CPen m_defaultPen;
    CPen* m_pen = &m_defaultPen;
    CBrush m_defaultBrush;
    CBrush* m_brush = &m_defaultBrush;
};

} // namespace mapviewtest
