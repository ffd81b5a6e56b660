// A device context over Qt: draws on a surface that is an image (a memory bitmap or the
// image a window shows) or a printer, with the pixel rules of the Windows graphics
// interface. Lines, rectangles and ellipses, raster operations and blits run on the
// image's pixels in exact integer arithmetic; polygon fills, dashed wide lines, paths and
// text go through QPainter without antialiasing. On a printer,
// vectors and text go to the page and raster operations run on a white and a black copy of
// their area, which become one image with transparency before the next other call.
#pragma once

#include <memory>

#include "platform/gui/DC.h"

class QImage;
class QPrinter;

namespace platform::qt::detail {
struct Surface;
struct DCState;
} // namespace platform::qt::detail

class CQtDC : public CDC {
public:
    // A device context drawing into `image`, which must outlive it (a window's image).
    explicit CQtDC(QImage* image);
    // A device context drawing on the same surface as `other` (the same pixels or page),
    // with a state of its own copied from `other`'s.
    explicit CQtDC(const CQtDC& other);
    CQtDC& operator=(const CQtDC&) = delete;
    ~CQtDC() override;

    using CDC::DPtoLP;
    using CDC::LPtoDP;

    CPoint MoveTo(CPoint point) override;
    CPoint GetCurrentPosition() const override;
    bool LineTo(CPoint point) override;
    bool Polygon(const CPoint* points, int count) override;
    void FillSolidRect(const CRect& rect, COLORREF color) override;
    CPen* SelectObject(CPen* pen) override;
    CBrush* SelectObject(CBrush* brush) override;
    CFont* SelectFont(CFont* font) override;
    CBitmap* SelectBitmap(CBitmap* bitmap) override;
    CGdiObject* SelectStockObject(int index) override;
    COLORREF SetDCBrushColor(COLORREF color) override;
    COLORREF SetDCPenColor(COLORREF color) override;
    int SetMapMode(int mode) override;
    int GetMapMode() const override;

    bool Polyline(const CPoint* points, int count) override;
    bool PolylineTo(const CPoint* points, int count) override;
    bool PolyBezier(const CPoint* points, int count) override;
    bool PolyPolygon(const CPoint* points, const int* counts, int polygons) override;
    bool Rectangle(const CRect& rect) override;
    bool RoundRect(const CRect& rect, CPoint ellipse) override;
    bool Ellipse(const CRect& rect) override;
    void FillRect(const CRect& rect, CBrush* brush) override;
    void FrameRect(const CRect& rect, CBrush* brush) override;
    void DrawFocusRect(const CRect& rect) override;
    void DrawDragRect(const CRect& rect, CSize size, const CRect* last, CSize lastSize) override;
    COLORREF SetPixel(CPoint point, COLORREF color) override;
    COLORREF GetPixel(CPoint point) const override;

    bool BeginPath() override;
    bool EndPath() override;
    bool AbortPath() override;
    bool StrokePath() override;
    bool FillPath() override;
    bool StrokeAndFillPath() override;

    bool TextOut(int x, int y, std::wstring_view text) override;
    unsigned SetTextAlign(unsigned align) override;
    unsigned GetTextAlign() const override;
    int DrawText(std::wstring_view text, CRect& rect, unsigned format) override;
    CSize GetTextExtent(std::wstring_view text) const override;
    bool GetTextMetrics(TEXTMETRIC& metrics) const override;
    COLORREF SetTextColor(COLORREF color) override;
    COLORREF GetTextColor() const override;
    COLORREF SetBkColor(COLORREF color) override;
    COLORREF GetBkColor() const override;
    int SetBkMode(int mode) override;
    int GetBkMode() const override;

    int SaveDC() override;
    bool RestoreDC(int level) override;
    CPoint SetWindowOrg(CPoint origin) override;
    CPoint GetWindowOrg() const override;
    CSize SetWindowExt(CSize extent) override;
    CSize GetWindowExt() const override;
    CPoint SetViewportOrg(CPoint origin) override;
    CPoint GetViewportOrg() const override;
    CSize SetViewportExt(CSize extent) override;
    CSize GetViewportExt() const override;
    bool LPtoDP(CPoint* points, int count) const override;
    bool DPtoLP(CPoint* points, int count) const override;
    int SetGraphicsMode(int mode) override;
    int GetGraphicsMode() const override;
    bool SetWorldTransform(const XFORM& transform) override;
    bool GetWorldTransform(XFORM& transform) const override;
    bool ModifyWorldTransform(const XFORM& transform, int mode) override;
    int SetROP2(int rop) override;
    int GetROP2() const override;
    int SetPolyFillMode(int mode) override;
    int GetPolyFillMode() const override;
    int SetStretchBltMode(int mode) override;
    int GetStretchBltMode() const override;

    int IntersectClipRect(const CRect& rect) override;
    int ExcludeClipRect(const CRect& rect) override;
    int SelectClipRgn(const CRgn* region) override;
    int GetClipBox(CRect& rect) const override;

    bool IsPrinting() const override;
    int GetDeviceCaps(int index) const override;

    std::unique_ptr<CDC> CreateCompatibleDC() const override;
    std::unique_ptr<CBitmap> CreateCompatibleBitmap(int width, int height) const override;
    std::unique_ptr<CBitmap> CreateDIBSection(int width, int height) const override;
    bool BitBlt(int x, int y, int width, int height, CDC* source, int sx, int sy, DWORD rop) override;
    bool StretchBlt(int x, int y, int width, int height, CDC* source, int sx, int sy, int sw, int sh,
                    DWORD rop) override;
    bool PatBlt(int x, int y, int width, int height, DWORD rop) override;
    bool AlphaBlend(int x, int y, int width, int height, CDC* source, int sx, int sy, int sw, int sh,
                    BLENDFUNCTION blend) override;
    int StretchDIBits(int x, int y, int width, int height, int sx, int sy, int sw, int sh, const void* bits,
                      const BITMAPINFO* info, unsigned usage, DWORD rop) override;
    int GetDIBits(CBitmap& bitmap, unsigned start, unsigned lines, void* bits,
                  BITMAPINFO& info) const override;

protected:
    // For a memory device context, which has no surface until it selects a bitmap, and a
    // printer, which makes its own.
    explicit CQtDC(std::shared_ptr<platform::qt::detail::Surface> surface);
    platform::qt::detail::Surface& GetSurface() const { return *m_surface; }
    // Puts what the printer's raster operations made on the page.
    void FlushRaster();

public:
    // The state behind the calls, for the drawing code of platform/qt.
    struct Impl;

private:
    std::shared_ptr<platform::qt::detail::Surface> m_surface;
    std::unique_ptr<Impl> m_impl;
};
