// The double buffer behind a paint handler: a device context over a bitmap compatible with
// a target, covering an area of the target (its clip box by default) with the same logical
// coordinates, filled first and copied to the target when it goes. On a printer there is no
// buffer: everything is drawn straight onto the target and nothing is copied.
//
// CMemoryDCOverlay is the variant for masks: a white buffer blended onto the target on
// request (Flush with SRCAND), never copied when it goes.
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
    bool IsBuffered() const { return m_drawing; }
    // The area in the target's logical units.
    const CRect& GetArea() const { return m_area; }

    CPoint MoveTo(CPoint point) override { return m_dc->MoveTo(point); }
    CPoint GetCurrentPosition() const override { return m_dc->GetCurrentPosition(); }
    bool LineTo(CPoint point) override { return m_dc->LineTo(point); }
    bool Polygon(const CPoint* points, int count) override { return m_dc->Polygon(points, count); }
    void FillSolidRect(const CRect& rect, COLORREF color) override { m_dc->FillSolidRect(rect, color); }
    CPen* SelectObject(CPen* pen) override { return m_dc->SelectObject(pen); }
    CBrush* SelectObject(CBrush* brush) override { return m_dc->SelectObject(brush); }
    CFont* SelectFont(CFont* font) override { return m_dc->SelectFont(font); }
    CBitmap* SelectBitmap(CBitmap* bitmap) override { return m_dc->SelectBitmap(bitmap); }
    CGdiObject* SelectStockObject(int index) override { return m_dc->SelectStockObject(index); }
    COLORREF SetDCBrushColor(COLORREF color) override { return m_dc->SetDCBrushColor(color); }
    COLORREF SetDCPenColor(COLORREF color) override { return m_dc->SetDCPenColor(color); }
    int SetMapMode(int mode) override { return m_dc->SetMapMode(mode); }
    int GetMapMode() const override { return m_dc->GetMapMode(); }

    bool Polyline(const CPoint* points, int count) override { return m_dc->Polyline(points, count); }
    bool PolylineTo(const CPoint* points, int count) override { return m_dc->PolylineTo(points, count); }
    bool PolyBezier(const CPoint* points, int count) override { return m_dc->PolyBezier(points, count); }
    bool PolyPolygon(const CPoint* points, const int* counts, int polygons) override
    {
        return m_dc->PolyPolygon(points, counts, polygons);
    }
    bool Rectangle(const CRect& rect) override { return m_dc->Rectangle(rect); }
    bool RoundRect(const CRect& rect, CPoint ellipse) override { return m_dc->RoundRect(rect, ellipse); }
    bool Ellipse(const CRect& rect) override { return m_dc->Ellipse(rect); }
    void FillRect(const CRect& rect, CBrush* brush) override { m_dc->FillRect(rect, brush); }
    void FrameRect(const CRect& rect, CBrush* brush) override { m_dc->FrameRect(rect, brush); }
    void DrawFocusRect(const CRect& rect) override { m_dc->DrawFocusRect(rect); }
    void DrawDragRect(const CRect& rect, CSize size, const CRect* last, CSize lastSize) override
    {
        m_dc->DrawDragRect(rect, size, last, lastSize);
    }
    COLORREF SetPixel(CPoint point, COLORREF color) override { return m_dc->SetPixel(point, color); }
    COLORREF GetPixel(CPoint point) const override { return m_dc->GetPixel(point); }

    bool BeginPath() override { return m_dc->BeginPath(); }
    bool EndPath() override { return m_dc->EndPath(); }
    bool AbortPath() override { return m_dc->AbortPath(); }
    bool StrokePath() override { return m_dc->StrokePath(); }
    bool FillPath() override { return m_dc->FillPath(); }
    bool StrokeAndFillPath() override { return m_dc->StrokeAndFillPath(); }

    bool TextOut(int x, int y, std::wstring_view text) override { return m_dc->TextOut(x, y, text); }
    unsigned SetTextAlign(unsigned align) override { return m_dc->SetTextAlign(align); }
    unsigned GetTextAlign() const override { return m_dc->GetTextAlign(); }
    int DrawText(std::wstring_view text, CRect& rect, unsigned format) override
    {
        return m_dc->DrawText(text, rect, format);
    }
    CSize GetTextExtent(std::wstring_view text) const override { return m_dc->GetTextExtent(text); }
    bool GetTextMetrics(TEXTMETRIC& metrics) const override { return m_dc->GetTextMetrics(metrics); }
    COLORREF SetTextColor(COLORREF color) override { return m_dc->SetTextColor(color); }
    COLORREF GetTextColor() const override { return m_dc->GetTextColor(); }
    COLORREF SetBkColor(COLORREF color) override { return m_dc->SetBkColor(color); }
    COLORREF GetBkColor() const override { return m_dc->GetBkColor(); }
    int SetBkMode(int mode) override { return m_dc->SetBkMode(mode); }
    int GetBkMode() const override { return m_dc->GetBkMode(); }

    int SaveDC() override { return m_dc->SaveDC(); }
    bool RestoreDC(int level) override { return m_dc->RestoreDC(level); }
    CPoint SetWindowOrg(CPoint origin) override { return m_dc->SetWindowOrg(origin); }
    CPoint GetWindowOrg() const override { return m_dc->GetWindowOrg(); }
    CSize SetWindowExt(CSize extent) override { return m_dc->SetWindowExt(extent); }
    CSize GetWindowExt() const override { return m_dc->GetWindowExt(); }
    CPoint SetViewportOrg(CPoint origin) override { return m_dc->SetViewportOrg(origin); }
    CPoint GetViewportOrg() const override { return m_dc->GetViewportOrg(); }
    CSize SetViewportExt(CSize extent) override { return m_dc->SetViewportExt(extent); }
    CSize GetViewportExt() const override { return m_dc->GetViewportExt(); }
    using CDC::DPtoLP;
    using CDC::LPtoDP;
    bool LPtoDP(CPoint* points, int count) const override { return m_dc->LPtoDP(points, count); }
    bool DPtoLP(CPoint* points, int count) const override { return m_dc->DPtoLP(points, count); }
    int SetGraphicsMode(int mode) override { return m_dc->SetGraphicsMode(mode); }
    int GetGraphicsMode() const override { return m_dc->GetGraphicsMode(); }
    bool SetWorldTransform(const XFORM& transform) override { return m_dc->SetWorldTransform(transform); }
    bool GetWorldTransform(XFORM& transform) const override { return m_dc->GetWorldTransform(transform); }
    bool ModifyWorldTransform(const XFORM& transform, int mode) override
    {
        return m_dc->ModifyWorldTransform(transform, mode);
    }
    int SetROP2(int rop) override { return m_dc->SetROP2(rop); }
    int GetROP2() const override { return m_dc->GetROP2(); }
    int SetPolyFillMode(int mode) override { return m_dc->SetPolyFillMode(mode); }
    int GetPolyFillMode() const override { return m_dc->GetPolyFillMode(); }
    int SetStretchBltMode(int mode) override { return m_dc->SetStretchBltMode(mode); }
    int GetStretchBltMode() const override { return m_dc->GetStretchBltMode(); }

    int IntersectClipRect(const CRect& rect) override { return m_dc->IntersectClipRect(rect); }
    int ExcludeClipRect(const CRect& rect) override { return m_dc->ExcludeClipRect(rect); }
    int SelectClipRgn(const CRgn* region) override { return m_dc->SelectClipRgn(region); }
    int GetClipBox(CRect& rect) const override { return m_dc->GetClipBox(rect); }

    bool IsPrinting() const override { return m_dc->IsPrinting(); }
    int GetDeviceCaps(int index) const override { return m_dc->GetDeviceCaps(index); }

    std::unique_ptr<CDC> CreateCompatibleDC() const override { return m_dc->CreateCompatibleDC(); }
    std::unique_ptr<CBitmap> CreateCompatibleBitmap(int width, int height) const override
    {
        return m_dc->CreateCompatibleBitmap(width, height);
    }
    std::unique_ptr<CBitmap> CreateDIBSection(int width, int height) const override
    {
        return m_dc->CreateDIBSection(width, height);
    }
    bool BitBlt(int x, int y, int width, int height, CDC* source, int sx, int sy, DWORD rop) override
    {
        return m_dc->BitBlt(x, y, width, height, Unwrap(source), sx, sy, rop);
    }
    bool StretchBlt(int x, int y, int width, int height, CDC* source, int sx, int sy, int sw, int sh,
                    DWORD rop) override
    {
        return m_dc->StretchBlt(x, y, width, height, Unwrap(source), sx, sy, sw, sh, rop);
    }
    bool PatBlt(int x, int y, int width, int height, DWORD rop) override
    {
        return m_dc->PatBlt(x, y, width, height, rop);
    }
    bool AlphaBlend(int x, int y, int width, int height, CDC* source, int sx, int sy, int sw, int sh,
                    BLENDFUNCTION blend) override
    {
        return m_dc->AlphaBlend(x, y, width, height, Unwrap(source), sx, sy, sw, sh, blend);
    }
    int StretchDIBits(int x, int y, int width, int height, int sx, int sy, int sw, int sh, const void* bits,
                      const BITMAPINFO* info, unsigned usage, DWORD rop) override
    {
        return m_dc->StretchDIBits(x, y, width, height, sx, sy, sw, sh, bits, info, usage, rop);
    }
    int GetDIBits(CBitmap& bitmap, unsigned start, unsigned lines, void* bits,
                  BITMAPINFO& info) const override
    {
        return m_dc->GetDIBits(bitmap, start, lines, bits, info);
    }

protected:
    // Over `area` (the clip box when null); an overlay is white and not copied when it goes.
    CMemoryDC(CDC* target, const CRect* area, bool overlay);

public:
    // A blit reads the device context that draws: a memory DC given as the source stands
    // for its buffer. Also for blits whose destination is another device context.
    static CDC* Unwrap(CDC* source);

private:
    void SetUp(const CRect* area);

    CDC* m_target;
    std::unique_ptr<CDC> m_buffer;
    std::unique_ptr<CBitmap> m_bitmap;
    CBitmap* m_oldBitmap = nullptr;
    CDC* m_dc; // the buffer, or the target when there is none
    bool m_drawing = false;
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
