#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>

#include "mapview/view/MemoryDC.h"
#include "platform/qt/BitmapDC.h"
#include "platform/qt/PrinterDC.h"
#include "support/TestSupport.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kGreen = RGB(0, 160, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlack = RGB(0, 0, 0);

} // namespace

TEST(MemoryDC, CopiesItselfWhenItGoes)
{
    CBitmapDC target(100, 80, nullptr, kWhite);
    target.SetBkColor(kGreen);
    {
        CMemoryDC buffer(&target);
        EXPECT_TRUE(buffer.IsBuffered());
        EXPECT_EQ(buffer.GetArea(), CRect(0, 0, 100, 80));
        buffer.FillSolidRect(CRect(10, 10, 30, 30), kRed);
        EXPECT_EQ(buffer.GetPixel(CPoint(15, 15)), kRed);
        EXPECT_EQ(buffer.GetPixel(CPoint(50, 50)), kGreen); // filled with the background colour
        EXPECT_EQ(target.GetPixel(15, 15), kWhite);
    }
    EXPECT_EQ(target.GetPixel(15, 15), kRed);
    EXPECT_EQ(target.GetPixel(50, 50), kGreen);
}

TEST(MemoryDC, CoversTheClipBoxInTheTargetsCoordinates)
{
    // The target's logical (0, 0) is device (10, 5) and it clips to (20, 20)-(60, 50).
    CBitmapDC target(100, 80, nullptr, kWhite);
    target.SetViewportOrg(CPoint(10, 5));
    target.IntersectClipRect(CRect(20, 20, 60, 50));
    {
        CMemoryDC buffer(&target);
        EXPECT_EQ(buffer.GetArea(), CRect(20, 20, 60, 50));
        buffer.FillSolidRect(CRect(30, 30, 35, 35), kRed);
    }
    EXPECT_EQ(target.GetPixel(40, 35), kRed);   // logical (30, 30)
    EXPECT_EQ(target.GetPixel(44, 39), kRed);   // logical (34, 34)
    EXPECT_EQ(target.GetPixel(45, 40), kWhite); // logical (35, 35)
    EXPECT_EQ(target.GetPixel(29, 24), kWhite); // outside the clip box: untouched
    EXPECT_EQ(target.GetPixel(31, 26), kWhite); // inside: the buffer's white background
}

TEST(MemoryDC, OverlayFlushedWithSrcAndIsWhiteAgain)
{
    CBitmapDC target(60, 40, nullptr, kWhite);
    target.FillSolidRect(CRect(0, 0, 60, 40), kGreen);
    const CRect area(5, 5, 55, 35);
    {
        CMemoryDCOverlay mask(&target, &area);
        EXPECT_EQ(mask.GetArea(), area);
        EXPECT_EQ(mask.GetPixel(CPoint(10, 10)), kWhite);
        mask.FillSolidRect(CRect(10, 10, 20, 20), kBlack);
        EXPECT_TRUE(mask.Flush(SRCAND, true));
        EXPECT_EQ(target.GetPixel(15, 15), kBlack);
        EXPECT_EQ(target.GetPixel(30, 30), kGreen); // white AND green
        EXPECT_EQ(mask.GetPixel(CPoint(15, 15)), kWhite);
        // Not copied when it goes.
        mask.FillSolidRect(CRect(30, 10, 40, 20), kBlack);
    }
    EXPECT_EQ(target.GetPixel(35, 15), kGreen);
}

// The mask's buffer is made on first use, yet it covers the area and mapping the target
// had when the mask was made.
TEST(MemoryDC, OverlayUnusedCostsNothingAndLaterUseKeepsItsPlace)
{
    CBitmapDC target(60, 40, nullptr, kWhite);
    target.FillSolidRect(CRect(0, 0, 60, 40), kGreen);
    {
        CMemoryDCOverlay unused(&target);
        EXPECT_FALSE(unused.Flush(SRCAND, true));
    }
    EXPECT_EQ(target.GetPixel(30, 20), kGreen);

    target.SetViewportOrg(CPoint(10, 5)); // logical (0, 0) is device (10, 5)
    const int saved = target.SaveDC();
    target.IntersectClipRect(CRect(0, 0, 30, 20));
    CMemoryDCOverlay mask(&target);
    // The clip goes before the mask is first drawn into.
    target.RestoreDC(saved);
    mask.FillSolidRect(CRect(20, 10, 40, 30), kBlack);
    EXPECT_EQ(mask.GetArea(), CRect(0, 0, 30, 20));
    EXPECT_TRUE(mask.Flush(SRCAND, false));
    EXPECT_EQ(target.GetPixel(20, 10), kGreen); // logical (10, 5): white in the mask
    EXPECT_EQ(target.GetPixel(30, 15), kBlack); // logical (20, 10)
    EXPECT_EQ(target.GetPixel(39, 24), kBlack); // logical (29, 19), the area's last pixel
    EXPECT_EQ(target.GetPixel(40, 25), kGreen); // beyond the area
    EXPECT_EQ(target.GetPixel(45, 30), kGreen); // logical (35, 25): filled, but beyond it
}

TEST(MemoryDC, DrawsStraightOntoAPrinter)
{
    const std::filesystem::path path = lvtest::BinaryDir() / "tests" / "memory-dc-printer.pdf";
    std::filesystem::remove(path);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(path.string()));
    printer.setResolution(96);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(36, 36, 36, 36), QPageLayout::Point));
    {
        CPrinterDC dc(&printer);
        ASSERT_TRUE(dc.IsValid());
        dc.TextOut(20, 20, L"Printed before");
        {
            CMemoryDC buffer(&dc);
            EXPECT_FALSE(buffer.IsBuffered());
            EXPECT_TRUE(buffer.IsPrinting());
            EXPECT_TRUE(buffer.TextOut(20, 200, L"Through the memory DC"));
            EXPECT_FALSE(buffer.Flush(SRCCOPY, false));
        }
        {
            // A mask straight on paper must not wipe the page white.
            CMemoryDCOverlay mask(&dc);
            EXPECT_FALSE(mask.IsBuffered());
            EXPECT_FALSE(mask.Flush(SRCAND, true));
        }
        EXPECT_TRUE(dc.EndDoc());
    }
    if (lvtest::HaveTool("pdftotext")) {
        std::string text;
        ASSERT_EQ(lvtest::RunCommand("pdftotext '" + path.string() + "' -", &text), 0);
        EXPECT_NE(text.find("Through the memory DC"), std::string::npos) << text;
        EXPECT_NE(text.find("Printed before"), std::string::npos) << text;
    }
}
