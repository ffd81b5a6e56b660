// A device context: the drawing calls the program makes, with the semantics of the
// Windows graphics interface (a current position for lines, the last pixel of a line left
// out, the right and bottom edges of shapes outside them, logical units mapped to device
// pixels). Implemented over Qt in platform/qt (memory bitmaps, windows, printers); code that
// only draws takes a CDC&. Every call is virtual so that a test can record calls; the calls
// a recording device context leaves out do nothing and report failure.
#pragma once

#include <memory>
#include <string_view>

#include "platform/gui/Bitmap.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/Region.h"

class CDC {
public:
    virtual ~CDC() = default;

    // Moves the current position; returns the previous one.
    virtual CPoint MoveTo(CPoint point) = 0;
    virtual CPoint GetCurrentPosition() const = 0;
    // A line with the selected pen from the current position up to (not including) the
    // point, which becomes the current position.
    virtual bool LineTo(CPoint point) = 0;
    // Filled with the selected brush and outlined with the selected pen; closes by itself.
    virtual bool Polygon(const CPoint* points, int count) = 0;
    virtual void FillSolidRect(const CRect& rect, COLORREF color) = 0;

    // Selects an object that the caller keeps alive while it is selected; returns the one
    // selected before (the device context's own default at first), or null for null.
    virtual CPen* SelectObject(CPen* pen) = 0;
    virtual CBrush* SelectObject(CBrush* brush) = 0;
    // (Named apart from SelectObject so that a device context overriding only the pen
    // and brush hides nothing.)
    virtual CFont* SelectFont(CFont*) { return nullptr; }
    // A memory device context draws into the bitmap it selects.
    virtual CBitmap* SelectBitmap(CBitmap*) { return nullptr; }
    // A stock object (GetStockObject); returns the object of its kind selected before.
    virtual CGdiObject* SelectStockObject(int) { return nullptr; }
    virtual COLORREF SetDCBrushColor(COLORREF) { return CLR_INVALID; }
    virtual COLORREF SetDCPenColor(COLORREF) { return CLR_INVALID; }

    // Returns the previous mode, 0 for a mode it does not know.
    virtual int SetMapMode(int mode) = 0;
    virtual int GetMapMode() const = 0;

    // Lines and shapes. Rectangles leave out their right and bottom edges.
    virtual bool Polyline(const CPoint*, int) { return false; }
    virtual bool PolylineTo(const CPoint*, int) { return false; }
    // 1 + 3n points: a start and n cubic curves.
    virtual bool PolyBezier(const CPoint*, int) { return false; }
    virtual bool PolyPolygon(const CPoint*, const int*, int) { return false; }
    virtual bool Rectangle(const CRect&) { return false; }
    virtual bool RoundRect(const CRect&, CPoint) { return false; }
    virtual bool Ellipse(const CRect&) { return false; }
    virtual void FillRect(const CRect&, CBrush*) {}
    virtual void FrameRect(const CRect&, CBrush*) {}
    // Inverted dots (XOR): drawn twice, it is gone.
    virtual void DrawFocusRect(const CRect&) {}
    // Inverts the edges of `rect` size.cx and size.cy thick with a half-tone pattern, after
    // inverting those of `last` (null for none) again.
    virtual void DrawDragRect(const CRect&, CSize, const CRect*, CSize) {}
    virtual COLORREF SetPixel(CPoint, COLORREF) { return CLR_INVALID; }
    virtual COLORREF GetPixel(CPoint) const { return CLR_INVALID; }

    // Paths: drawing between BeginPath and EndPath makes the path instead of pixels.
    virtual bool BeginPath() { return false; }
    virtual bool EndPath() { return false; }
    virtual bool AbortPath() { return false; }
    virtual bool StrokePath() { return false; }
    virtual bool FillPath() { return false; }
    virtual bool StrokeAndFillPath() { return false; }

    // Text.
    virtual bool TextOut(int, int, std::wstring_view) { return false; }
    virtual unsigned SetTextAlign(unsigned) { return 0; }
    virtual unsigned GetTextAlign() const { return 0; }
    // The height of the text; with DT_CALCRECT only measures, setting the rectangle's
    // right and bottom.
    virtual int DrawText(std::wstring_view, CRect&, unsigned) { return 0; }
    virtual CSize GetTextExtent(std::wstring_view) const { return CSize(); }
    virtual bool GetTextMetrics(TEXTMETRIC&) const { return false; }
    virtual COLORREF SetTextColor(COLORREF) { return CLR_INVALID; }
    virtual COLORREF GetTextColor() const { return CLR_INVALID; }
    virtual COLORREF SetBkColor(COLORREF) { return CLR_INVALID; }
    virtual COLORREF GetBkColor() const { return CLR_INVALID; }
    virtual int SetBkMode(int) { return 0; }
    virtual int GetBkMode() const { return 0; }

    // State: SaveDC returns the level (0 on failure); RestoreDC takes a level, or -1 for
    // the last saved one.
    virtual int SaveDC() { return 0; }
    virtual bool RestoreDC(int) { return false; }
    virtual CPoint SetWindowOrg(CPoint) { return CPoint(); }
    virtual CPoint GetWindowOrg() const { return CPoint(); }
    virtual CSize SetWindowExt(CSize) { return CSize(); }
    virtual CSize GetWindowExt() const { return CSize(); }
    virtual CPoint SetViewportOrg(CPoint) { return CPoint(); }
    virtual CPoint GetViewportOrg() const { return CPoint(); }
    virtual CSize SetViewportExt(CSize) { return CSize(); }
    virtual CSize GetViewportExt() const { return CSize(); }
    virtual bool LPtoDP(CPoint*, int) const { return false; }
    virtual bool DPtoLP(CPoint*, int) const { return false; }
    bool LPtoDP(CRect& rect) const { return MapRect(rect, true); }
    bool DPtoLP(CRect& rect) const { return MapRect(rect, false); }
    virtual int SetGraphicsMode(int) { return 0; }
    virtual int GetGraphicsMode() const { return 0; }
    // Only in GM_ADVANCED.
    virtual bool SetWorldTransform(const XFORM&) { return false; }
    virtual bool GetWorldTransform(XFORM&) const { return false; }
    virtual bool ModifyWorldTransform(const XFORM&, int) { return false; }
    virtual int SetROP2(int) { return 0; }
    virtual int GetROP2() const { return 0; }
    virtual int SetPolyFillMode(int) { return 0; }
    virtual int GetPolyFillMode() const { return 0; }
    virtual int SetStretchBltMode(int) { return 0; }
    virtual int GetStretchBltMode() const { return 0; }

    // Clipping, in logical units; the answers are region kinds (NULLREGION ...).
    virtual int IntersectClipRect(const CRect&) { return ERROR; }
    virtual int ExcludeClipRect(const CRect&) { return ERROR; }
    // In device pixels; null removes the clipping.
    virtual int SelectClipRgn(const CRgn*) { return ERROR; }
    virtual int GetClipBox(CRect&) const { return ERROR; }

    virtual bool IsPrinting() const { return false; }
    virtual int GetDeviceCaps(int) const { return 0; }

    // Bitmaps and blits. Coordinates are logical units of each device context.
    virtual std::unique_ptr<CDC> CreateCompatibleDC() const { return nullptr; }
    virtual std::unique_ptr<CBitmap> CreateCompatibleBitmap(int, int) const { return nullptr; }
    virtual std::unique_ptr<CBitmap> CreateDIBSection(int, int) const { return nullptr; }
    virtual bool BitBlt(int, int, int, int, CDC*, int, int, DWORD) { return false; }
    virtual bool StretchBlt(int, int, int, int, CDC*, int, int, int, int, DWORD) { return false; }
    virtual bool PatBlt(int, int, int, int, DWORD) { return false; }
    // The source's pixels are premultiplied when `blend` has AC_SRC_ALPHA.
    virtual bool AlphaBlend(int, int, int, int, CDC*, int, int, int, int, BLENDFUNCTION) { return false; }
    // Rows of 1, 4, 8, 24 or 32 bits each padded to 4 bytes; returns the rows drawn.
    virtual int StretchDIBits(int, int, int, int, int, int, int, int, const void*, const BITMAPINFO*,
                              unsigned, DWORD)
    {
        return 0;
    }
    // Copies rows of a bitmap as 32-bit pixels into `bits` (bottom-up unless the header's
    // height is negative); with null bits fills in the header. Returns the rows copied.
    virtual int GetDIBits(CBitmap&, unsigned, unsigned, void*, BITMAPINFO&) const { return 0; }

private:
    bool MapRect(CRect& rect, bool toDevice) const
    {
        CPoint corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
        if (!(toDevice ? LPtoDP(corners, 2) : DPtoLP(corners, 2)))
            return false;
        rect = CRect(corners[0].x, corners[0].y, corners[1].x, corners[1].y);
        return true;
    }
};

// Drawing is synchronous here: nothing to flush.
inline bool GdiFlush()
{
    return true;
}
