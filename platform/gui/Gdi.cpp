/*
 * Fills the value objects of drawing: pens, brushes, fonts and regions that record what to draw
 * with, while nothing here draws. The Create methods that can refuse their arguments check them
 * before writing a member, so a refused call leaves the object as it was. Stock objects are built
 * with these same methods on the first request. Regions are trees of shared nodes: a new shape or
 * combination gets a fresh node, so regions sharing the old one keep their shape.
 */
#include "platform/gui/Gdi.h"

#include <algorithm>
#include <cwchar>

#include "platform/gui/Region.h"

int MulDiv(int number, int numerator, int denominator)
{
    // A true quotient can also be -1, so the result alone does not prove a failure.
    if (denominator == 0)
        return -1;
    int64_t product = int64_t{number} * numerator;
    int64_t divisor = denominator;
    // With a positive divisor the product's sign alone picks the rounding: 5 / 2 becomes (5 + 1) /
    // 2 = 3, and -5 / 2 becomes (-5 - 1) / 2 = -3.
    if (divisor < 0) {
        product = -product;
        divisor = -divisor;
    }
    // Halves round away from zero.
    const int64_t result = (product >= 0 ? product + divisor / 2 : product - divisor / 2) / divisor;
    // The range is symmetric, so the lowest 32-bit value is refused too.
    if (result > INT32_MAX || result < -INT32_MAX)
        return -1;
    return static_cast<int>(result);
}

// The result is built before it is assigned, so either argument may be this rectangle. Edges that
// only touch do not meet: spans 0 to 10 and 10 to 20 give left 10 and right 10, which is empty.
bool CRect::IntersectRect(const CRect& a, const CRect& b)
{
    *this = CRect(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                  std::min(a.bottom, b.bottom));
    if (IsRectEmpty()) {
        *this = CRect();
        return false;
    }
    return true;
}

bool CPen::CreatePen(int style, int width, COLORREF color)
{
    m_style = style & PS_STYLE_MASK;
    // Styles past PS_NULL, PS_USERSTYLE among them, fall back to solid, as no dash lengths can be
    // passed here.
    if (m_style > PS_NULL)
        m_style = PS_SOLID;
    m_width = std::max(width, 0);
    m_color = color & 0xFFFFFF;
    m_userStyle.clear();
    m_extended = false;
    // Wider than one pixel the graphics interface makes a geometric pen with round ends
    // and joins, and draws any dashes solid.
    if (m_width > 1) {
        // An invisible pen stays invisible at any width.
        if (m_style != PS_NULL)
            m_style = PS_SOLID;
        m_style |= PS_GEOMETRIC | PS_ENDCAP_ROUND | PS_JOIN_ROUND;
    }
    return true;
}

bool CPen::ExtCreatePen(int style, int width, COLORREF color, const std::vector<uint32_t>& userStyle)
{
    const bool geometric = (style & PS_TYPE_MASK) == PS_GEOMETRIC;
    // A user style needs 1 to 16 lengths.
    if ((style & PS_STYLE_MASK) == PS_USERSTYLE && (userStyle.empty() || userStyle.size() > 16))
        return false;
    if (!geometric && width != 1)
        return false;
    // The type, end and join bits are kept as given, unlike in CreatePen.
    m_style = style;
    m_width = std::max(width, 0);
    m_color = color & 0xFFFFFF;
    m_userStyle = (style & PS_STYLE_MASK) == PS_USERSTYLE ? userStyle : std::vector<uint32_t>();
    m_extended = true;
    return true;
}

bool CBrush::CreateSolidBrush(COLORREF color)
{
    m_style = BS_SOLID;
    m_color = color & 0xFFFFFF;
    return true;
}

bool CBrush::CreateHatchBrush(int hatch, COLORREF color)
{
    if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS)
        return false;
    m_style = BS_HATCHED;
    m_hatch = hatch;
    m_color = color & 0xFFFFFF;
    return true;
}

bool CBrush::CreatePatternBrush(int width, int height, const std::vector<uint32_t>& pixels)
{
    // Widening before the multiplication keeps large sizes from overflowing int.
    if (width <= 0 || height <= 0 || pixels.size() != size_t(width) * size_t(height))
        return false;
    m_style = BS_DIBPATTERN;
    m_patternWidth = width;
    m_patternHeight = height;
    m_pattern = pixels;
    return true;
}

bool CFont::CreateFontIndirect(const LOGFONT& font)
{
    m_font = font;
    // The caller's face name may fill the whole array without a terminator.
    m_font.lfFaceName[LF_FACESIZE - 1] = 0;
    return true;
}

bool CFont::CreatePointFont(int tenthsOfPoint, const wchar_t* face)
{
    // 90 tenths, or 9 points, give 90 * 96 / 720 = 12 and so a height of -12. The zeroed LOGFONT
    // keeps the copied name terminated.
    LOGFONT font;
    // Points at 96 pixels per inch, as a character height.
    font.lfHeight = -MulDiv(tenthsOfPoint, 96, 720);
    if (face)
        std::wcsncpy(font.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFontIndirect(font);
}

namespace {

LOGFONT SystemFont(int height)
{
    LOGFONT font;
    font.lfHeight = height;
    std::wcsncpy(font.lfFaceName, L"Segoe UI", LF_FACESIZE - 1);
    return font;
}

} // namespace

LOGFONT GetMessageLogFont()
{
    return SystemFont(-12);
}

LOGFONT GetIconTitleLogFont()
{
    return SystemFont(-12);
}

// Callers share the returned object and must not delete it; a change to it would show wherever it
// is used.
CGdiObject* GetStockObject(int index)
{
    struct Stock {
        CBrush brushes[5];
        CBrush hollow;
        CBrush dcBrush;
        CPen white{PS_SOLID, 0, RGB(255, 255, 255)};
        CPen black{PS_SOLID, 0, RGB(0, 0, 0)};
        CPen none{PS_NULL, 0, RGB(0, 0, 0)};
        CPen dcPen{PS_SOLID, 0, RGB(0, 0, 0)};
        CFont system;
        CFont gui;
        Stock()
        {
            const uint8_t greys[5] = {255, 192, 128, 64, 0};
            for (int i = 0; i < 5; ++i)
                brushes[i].CreateSolidBrush(RGB(greys[i], greys[i], greys[i]));
            dcBrush.CreateSolidBrush(RGB(255, 255, 255));
            dcBrush.MakeDcBrush();
            dcPen.MakeDcPen();
            LOGFONT font = SystemFont(-16);
            font.lfWeight = FW_BOLD;
            system.CreateFontIndirect(font);
            gui.CreateFontIndirect(GetMessageLogFont());
        }
    };
    // Built on first use, so it is ready even for a caller that runs during static initialisation.
    static Stock stock;
    switch (index) {
    case WHITE_BRUSH:
    case LTGRAY_BRUSH:
    case GRAY_BRUSH:
    case DKGRAY_BRUSH:
    case BLACK_BRUSH:
        // The indices 0 to 4 double as array positions, so the greys above must keep the order of
        // the constants.
        return &stock.brushes[index];
    case NULL_BRUSH:
        return &stock.hollow;
    case DC_BRUSH:
        return &stock.dcBrush;
    case WHITE_PEN:
        return &stock.white;
    case BLACK_PEN:
        return &stock.black;
    case NULL_PEN:
        return &stock.none;
    case DC_PEN:
        return &stock.dcPen;
    case SYSTEM_FONT:
        return &stock.system;
    case DEFAULT_GUI_FONT:
        return &stock.gui;
    default:
        return nullptr;
    }
}

bool CRgn::CreateRectRgn(int left, int top, int right, int bottom)
{
    // Corners may come in either order.
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    const CPoint corners[4] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    return CreatePolygonRgn(corners, 4, ALTERNATE);
}

bool CRgn::CreatePolygonRgn(const CPoint* points, int count, int fillMode)
{
    if (!points || count < 3)
        return false;
    auto node = std::make_shared<Node>();
    node->polygon.assign(points, points + count);
    node->fillMode = fillMode;
    m_root = std::move(node);
    return true;
}

int CRgn::CombineRgn(const CRgn& a, const CRgn& b, int mode)
{
    // RGN_COPY takes only the first region, so the second may then be empty. An error leaves this
    // region unchanged.
    if (mode < RGN_AND || mode > RGN_COPY || !a.m_root || (mode != RGN_COPY && !b.m_root))
        return ERROR;
    if (mode == RGN_COPY) {
        m_root = a.m_root;
        return COMPLEXREGION;
    }
    auto node = std::make_shared<Node>();
    node->combine = mode;
    node->a = a.m_root;
    node->b = b.m_root;
    // The node is complete before the root is replaced, so this region may itself be one of the
    // operands.
    m_root = std::move(node);
    // The combination is recorded, not computed, so this answer comes back even when the result
    // covers nothing.
    return COMPLEXREGION;
}
