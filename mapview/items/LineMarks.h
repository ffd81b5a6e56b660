// Marks along lines in client pixels: direction arrows every 175 pixels and dots every 10,
// drawn with the caller's pen and brush, only where they fall inside the server's client
// rectangle.
#pragma once

#include "platform/gui/DC.h"
#include "platform/gui/Gdi.h"

class IMapServer;

// What a drawing pass carries from one line to the next joined to it, so that the spacing
// runs on across the joint: the distance to the next arrow and to the next dot. The caller
// keeps one for a pass over the items.
struct LineMarkCarry {
    double m_arrow = 0;
    double m_dot = 0;
};

constexpr int kArrowSpacing = 175;
constexpr int kDotSpacing = 10;

// A chevron centred on (x, y) pointing along the direction whose sine and cosine are given
// (y down), its tip 7 pixels ahead, as one polygon.
void DrawDirectionArrow(CDC& dc, int x, int y, double sin, double cos);

// Arrows along the polyline, the first on its first point. With `resume` the line starts
// at the pen's current position and the spacing goes on from `carry`; without it the
// spacing starts afresh. The pen ends on the last point. True when an arrow was drawn.
bool DrawDirectionArrows(CDC& dc, IMapServer& server, const CPoint* points, int count, bool resume,
                         LineMarkCarry& carry);

// Dots (5-pixel circles) every 10 pixels along the polyline, without the line itself; the
// first on the first point unless `resume`, as for the arrows. True when a dot was drawn.
bool DrawDottedPolyline(CDC& dc, IMapServer& server, const CPoint* points, int count, bool resume,
                        LineMarkCarry& carry);
