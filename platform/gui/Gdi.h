// The small value types of drawing: colours, pixel points and rectangles, pens and
// brushes, in the shapes of the Windows graphics interface the program was designed on.
#pragma once

#include <cstdint>

// 0x00BBGGRR.
using COLORREF = uint32_t;
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

constexpr COLORREF RGB(uint8_t r, uint8_t g, uint8_t b)
{
    return static_cast<COLORREF>(r) | static_cast<COLORREF>(g) << 8 | static_cast<COLORREF>(b) << 16;
}
constexpr uint8_t GetRValue(COLORREF c)
{
    return static_cast<uint8_t>(c);
}
constexpr uint8_t GetGValue(COLORREF c)
{
    return static_cast<uint8_t>(c >> 8);
}
constexpr uint8_t GetBValue(COLORREF c)
{
    return static_cast<uint8_t>(c >> 16);
}

// Window pixels: x to the right, y down.
struct CPoint {
    int32_t x = 0;
    int32_t y = 0;

    constexpr CPoint() = default;
    constexpr CPoint(int32_t px, int32_t py) : x(px), y(py) {}
    bool operator==(const CPoint& other) const = default;
};

// Left and top inside, right and bottom outside.
struct CRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    constexpr CRect() = default;
    constexpr CRect(int32_t l, int32_t t, int32_t r, int32_t b) : left(l), top(t), right(r), bottom(b) {}
    constexpr int32_t Width() const { return right - left; }
    constexpr int32_t Height() const { return bottom - top; }
    constexpr bool IsRectEmpty() const { return right <= left || bottom <= top; }
    constexpr bool PtInRect(CPoint p) const
    {
        return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
    }
    bool operator==(const CRect& other) const = default;
};

// Pen styles.
constexpr int PS_SOLID = 0;
constexpr int PS_DASH = 1;
constexpr int PS_DOT = 2;
constexpr int PS_NULL = 5;

// Mapping modes: MM_TEXT maps one logical unit to one pixel, y down.
constexpr int MM_TEXT = 1;

// A pen: style, width in pixels (0 draws one pixel wide) and colour. A device context
// refers to the pen it has selected, so the pen must outlive the selection.
class CPen {
public:
    CPen() = default;
    CPen(int style, int width, COLORREF color) : m_style(style), m_width(width), m_color(color) {}

    int GetStyle() const { return m_style; }
    int GetWidth() const { return m_width; }
    COLORREF GetColor() const { return m_color; }

private:
    int m_style = PS_SOLID;
    int m_width = 0;
    COLORREF m_color = RGB(0, 0, 0);
};

// A solid brush, or a hollow one that fills nothing.
class CBrush {
public:
    CBrush() = default; // hollow
    explicit CBrush(COLORREF color) : m_color(color), m_hollow(false) {}

    bool IsHollow() const { return m_hollow; }
    COLORREF GetColor() const { return m_color; }

private:
    COLORREF m_color = RGB(255, 255, 255);
    bool m_hollow = true;
};
