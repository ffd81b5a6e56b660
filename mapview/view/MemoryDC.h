// The double buffer behind a paint handler: a device context over a bitmap compatible with
// a target, covering an area of the target (its clip box by default) with the same logical
// coordinates, filled first and copied to the target when it goes. On a printer there is no
// buffer: everything is drawn straight onto the target and nothing is copied.
//
// CMemoryDCOverlay is the variant for masks: a white buffer blended onto the target on
// request (Flush with SRCAND), never copied when it goes. Its buffer is made on its first
// use: most paints draw no highlight, and a full-window mask would be filled for nothing.
#pragma once

#include <memory>

#include "platform/gui/DC.h"

class CMemoryDC : public CDC {
public:
    // A buffer over the target's clip box, filled with the target's background colour and
    // copied to the target with SRCCOPY when destroyed. When no buffer can be made the
    // drawing goes straight onto the target.
    explicit CMemoryDC(CDC* target);
    ~CMemoryDC() override;
    CMemoryDC(const CMemoryDC&) = delete;
    CMemoryDC& operator=(const CMemoryDC&) = delete;

    // When a buffer is drawn into: copies the area to the target at the same place with
    // the raster operation; with `refill` fills the area with the fill colour again.
    bool Flush(DWORD rop, bool refill);
    // False when drawing goes straight onto the target (a printer).
    bool IsBuffered() const
    {
        Dc();
        return m_drawing;
    }
    // The area in the target's logical units.
    const CRect& GetArea() const
    {
        Dc();
        return m_area;
    }

    CPoint MoveTo(CPoint point) override { return Dc()->MoveTo(point); }
    CPoint GetCurrentPosition() const override { return Dc()->GetCurrentPosition(); }
    bool LineTo(CPoint point) override { return Dc()->LineTo(point); }
    bool Polygon(const CPoint* points, int count) override { return Dc()->Polygon(points, count); }
    void FillSolidRect(const CRect& rect, COLORREF color) override { Dc()->FillSolidRect(rect, color); }
    CPen* SelectObject(CPen* pen) override { return Dc()->SelectObject(pen); }
    CBrush* SelectObject(CBrush* brush) override { return Dc()->SelectObject(brush); }
    CFont* SelectFont(CFont* font) override { return Dc()->SelectFont(font); }
    CBitmap* SelectBitmap(CBitmap* bitmap) override { return Dc()->SelectBitmap(bitmap); }
    CGdiObject* SelectStockObject(int index) override { return Dc()->SelectStockObject(index); }
    COLORREF SetDCBrushColor(COLORREF color) override { return Dc()->SetDCBrushColor(color); }
    COLORREF SetDCPenColor(COLORREF color) override { return Dc()->SetDCPenColor(color); }
    int SetMapMode(int mode) override { return Dc()->SetMapMode(mode); }
    int GetMapMode() const override { return Dc()->GetMapMode(); }

    bool Polyline(const CPoint* points, int count) override { return Dc()->Polyline(points, count); }
    bool PolylineTo(const CPoint* points, int count) override { return Dc()->PolylineTo(points, count); }
    bool PolyBezier(const CPoint* points, int count) override { return Dc()->PolyBezier(points, count); }
    bool PolyPolygon(const CPoint* points, const int* counts, int polygons) override
    {
        return Dc()->PolyPolygon(points, counts, polygons);
    }
    bool Rectangle(const CRect& rect) override { return Dc()->Rectangle(rect); }
    bool RoundRect(const CRect& rect, CPoint ellipse) override { return Dc()->RoundRect(rect, ellipse); }
    bool Ellipse(const CRect& rect) override { return Dc()->Ellipse(rect); }
    void FillRect(const CRect& rect, CBrush* brush) override { Dc()->FillRect(rect, brush); }
    void FrameRect(const CRect& rect, CBrush* brush) override { Dc()->FrameRect(rect, brush); }
    void DrawFocusRect(const CRect& rect) override { Dc()->DrawFocusRect(rect); }
    void DrawDragRect(const CRect& rect, CSize size, const CRect* last, CSize lastSize) override
    {
        Dc()->DrawDragRect(rect, size, last, lastSize);
    }
    COLORREF SetPixel(CPoint point, COLORREF color) override { return Dc()->SetPixel(point, color); }
    COLORREF GetPixel(CPoint point) const override { return Dc()->GetPixel(point); }

    bool BeginPath() override { return Dc()->BeginPath(); }
    bool EndPath() override { return Dc()->EndPath(); }
    bool AbortPath() override { return Dc()->AbortPath(); }
    bool StrokePath() override { return Dc()->StrokePath(); }
    bool FillPath() override { return Dc()->FillPath(); }
    bool StrokeAndFillPath() override { return Dc()->StrokeAndFillPath(); }

    bool TextOut(int x, int y, std::wstring_view text) override { return Dc()->TextOut(x, y, text); }
    unsigned SetTextAlign(unsigned align) override { return Dc()->SetTextAlign(align); }
    unsigned GetTextAlign() const override { return Dc()->GetTextAlign(); }
    int DrawText(std::wstring_view text, CRect& rect, unsigned format) override
    {
        return Dc()->DrawText(text, rect, format);
    }
    CSize GetTextExtent(std::wstring_view text) const override { return Dc()->GetTextExtent(text); }
    bool GetTextMetrics(TEXTMETRIC& metrics) const override { return Dc()->GetTextMetrics(metrics); }
    COLORREF SetTextColor(COLORREF color) override { return Dc()->SetTextColor(color); }
    COLORREF GetTextColor() const override { return Dc()->GetTextColor(); }
    COLORREF SetBkColor(COLORREF color) override { return Dc()->SetBkColor(color); }
    COLORREF GetBkColor() const override { return Dc()->GetBkColor(); }
    int SetBkMode(int mode) override { return Dc()->SetBkMode(mode); }
    int GetBkMode() const override { return Dc()->GetBkMode(); }

    int SaveDC() override { return Dc()->SaveDC(); }
    bool RestoreDC(int level) override { return Dc()->RestoreDC(level); }
    CPoint SetWindowOrg(CPoint origin) override { return Dc()->SetWindowOrg(origin); }
    CPoint GetWindowOrg() const override { return Dc()->GetWindowOrg(); }
    CSize SetWindowExt(CSize extent) override { return Dc()->SetWindowExt(extent); }
    CSize GetWindowExt() const override { return Dc()->GetWindowExt(); }
    CPoint SetViewportOrg(CPoint origin) override { return Dc()->SetViewportOrg(origin); }
    CPoint GetViewportOrg() const override { return Dc()->GetViewportOrg(); }
    CSize SetViewportExt(CSize extent) override { return Dc()->SetViewportExt(extent); }
    CSize GetViewportExt() const override { return Dc()->GetViewportExt(); }
    using CDC::DPtoLP;
    using CDC::LPtoDP;
    bool LPtoDP(CPoint* points, int count) const override { return Dc()->LPtoDP(points, count); }
    bool DPtoLP(CPoint* points, int count) const override { return Dc()->DPtoLP(points, count); }
    int SetGraphicsMode(int mode) override { return Dc()->SetGraphicsMode(mode); }
    int GetGraphicsMode() const override { return Dc()->GetGraphicsMode(); }
    bool SetWorldTransform(const XFORM& transform) override { return Dc()->SetWorldTransform(transform); }
    bool GetWorldTransform(XFORM& transform) const override { return Dc()->GetWorldTransform(transform); }
    bool ModifyWorldTransform(const XFORM& transform, int mode) override
    {
        return Dc()->ModifyWorldTransform(transform, mode);
    }
    int SetROP2(int rop) override { return Dc()->SetROP2(rop); }
    int GetROP2() const override { return Dc()->GetROP2(); }
    int SetPolyFillMode(int mode) override { return Dc()->SetPolyFillMode(mode); }
    int GetPolyFillMode() const override { return Dc()->GetPolyFillMode(); }
    int SetStretchBltMode(int mode) override { return Dc()->SetStretchBltMode(mode); }
    int GetStretchBltMode() const override { return Dc()->GetStretchBltMode(); }

    int IntersectClipRect(const CRect& rect) override { return Dc()->IntersectClipRect(rect); }
    int ExcludeClipRect(const CRect& rect) override { return Dc()->ExcludeClipRect(rect); }
    int SelectClipRgn(const CRgn* region) override { return Dc()->SelectClipRgn(region); }
    int GetClipBox(CRect& rect) const override { return Dc()->GetClipBox(rect); }

    bool IsPrinting() const override { return Dc()->IsPrinting(); }
    int GetDeviceCaps(int index) const override { return Dc()->GetDeviceCaps(index); }

    std::unique_ptr<CDC> CreateCompatibleDC() const override { return Dc()->CreateCompatibleDC(); }
    std::unique_ptr<CBitmap> CreateCompatibleBitmap(int width, int height) const override
    {
        return Dc()->CreateCompatibleBitmap(width, height);
    }
    std::unique_ptr<CBitmap> CreateDIBSection(int width, int height) const override
    {
        return Dc()->CreateDIBSection(width, height);
    }
    bool BitBlt(int x, int y, int width, int height, CDC* source, int sx, int sy, DWORD rop) override
    {
        return Dc()->BitBlt(x, y, width, height, Unwrap(source), sx, sy, rop);
    }
    bool StretchBlt(int x, int y, int width, int height, CDC* source, int sx, int sy, int sw, int sh,
                    DWORD rop) override
    {
        return Dc()->StretchBlt(x, y, width, height, Unwrap(source), sx, sy, sw, sh, rop);
    }
    bool PatBlt(int x, int y, int width, int height, DWORD rop) override
    {
        return Dc()->PatBlt(x, y, width, height, rop);
    }
    bool AlphaBlend(int x, int y, int width, int height, CDC* source, int sx, int sy, int sw, int sh,
                    BLENDFUNCTION blend) override
    {
        return Dc()->AlphaBlend(x, y, width, height, Unwrap(source), sx, sy, sw, sh, blend);
    }
    int StretchDIBits(int x, int y, int width, int height, int sx, int sy, int sw, int sh, const void* bits,
                      const BITMAPINFO* info, unsigned usage, DWORD rop) override
    {
        return Dc()->StretchDIBits(x, y, width, height, sx, sy, sw, sh, bits, info, usage, rop);
    }
    int GetDIBits(CBitmap& bitmap, unsigned start, unsigned lines, void* bits,
                  BITMAPINFO& info) const override
    {
        return Dc()->GetDIBits(bitmap, start, lines, bits, info);
    }

protected:
    // Over `area` (the clip box when null); an overlay is white and not copied when it goes.
    CMemoryDC(CDC* target, const CRect* area, bool overlay);

public:
    // A blit reads the device context that draws: a memory DC given as the source stands
    // for its buffer. Also for blits whose destination is another device context.
    static CDC* Unwrap(CDC* source);

private:
    // What the buffer takes from the target, read when the memory DC is made: the target
    // may be clipped or mapped otherwise by the time a deferred buffer is made.
    struct Plan {
        CRect device;  // the area in device pixels
        CRect logical; // and back in logical units
        int mapMode = MM_TEXT;
        CSize windowExt;
        CSize viewportExt;
        bool printing = false;
    };
    void MakePlan(const CRect* area);
    // Makes the buffer (or settles on the target) and fills it.
    void SetUp();
    // The device context that draws, made first when deferred.
    CDC* Dc() const
    {
        if (m_deferred)
            const_cast<CMemoryDC*>(this)->SetUp();
        return m_dc;
    }

    CDC* m_target;
    std::unique_ptr<CDC> m_buffer;
    std::unique_ptr<CBitmap> m_bitmap;
    CBitmap* m_oldBitmap = nullptr;
    CDC* m_dc; // the buffer, or the target when there is none
    bool m_drawing = false;
    bool m_deferred = false;
    bool m_overlay;
    Plan m_plan;
    CRect m_area;
    COLORREF m_fill;
    bool m_copyOnDestroy;
};

class CMemoryDCOverlay : public CMemoryDC {
public:
    // A white buffer over `area` or the target's clip box. Without a buffer (a printer)
    // nothing is filled: the mask is drawn straight onto the page.
    explicit CMemoryDCOverlay(CDC* target, const CRect* area = nullptr);
};
