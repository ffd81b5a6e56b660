/*
 * Prints two pages to a PDF through a printer device context, checking the reported page geometry
 * on the way and the written file afterwards. The printer is fully set up before the context is
 * made from it.
 */
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>

#include "platform/qt/PrinterDC.h"
#include "support/TestSupport.h"

// A printer device context: device pixels of the printable area at the printer's
// resolution, the paper and its offsets in the physical capabilities, and a PDF with one
// page per NewPage.
TEST(PrinterDC, CapabilitiesAndPages)
{
    const std::filesystem::path path = lvtest::BinaryDir() / "tests" / "printer-dc-test.pdf";
    // A file left by an earlier run could otherwise satisfy the checks at the end.
    std::filesystem::remove(path);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(path.string()));
    printer.setResolution(96);
    // Margins are left, top, right, bottom in points. At 96 dpi, 36 points are 48 pixels and 72
    // are 96.
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                      QMarginsF(36, 72, 36, 36), QPageLayout::Point));
    {
        CPrinterDC dc(&printer);
        ASSERT_TRUE(dc.IsValid());
        EXPECT_TRUE(dc.IsPrinting());
        EXPECT_EQ(dc.GetDeviceCaps(TECHNOLOGY), DT_RASPRINTER);
        EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 96);
        // Letter is 612 x 792 points, which gives 816 x 1056 pixels.
        EXPECT_EQ(dc.GetDeviceCaps(PHYSICALWIDTH), 816);
        EXPECT_EQ(dc.GetDeviceCaps(PHYSICALHEIGHT), 1056);
        EXPECT_EQ(dc.GetDeviceCaps(PHYSICALOFFSETX), 48);
        EXPECT_EQ(dc.GetDeviceCaps(PHYSICALOFFSETY), 96);
        // The paper less its margins: 816 - 48 - 48 = 720 across and 1056 - 96 - 48 = 912 down.
        EXPECT_EQ(dc.GetDeviceCaps(HORZRES), 720);
        EXPECT_EQ(dc.GetDeviceCaps(VERTRES), 912);
        // In millimetres: 720 / 96 * 25.4 = 190.5, rounded up.
        EXPECT_EQ(dc.GetDeviceCaps(HORZSIZE), 191);
        EXPECT_NE(dc.GetDeviceCaps(SHADEBLENDCAPS), 0);
        EXPECT_NE(dc.GetDeviceCaps(RASTERCAPS) & RC_STRETCHBLT, 0);
        // Nothing to read back from paper.
        EXPECT_EQ(dc.GetPixel(CPoint(1, 1)), CLR_INVALID);
        dc.TextOut(10, 10, L"Page one");
        EXPECT_TRUE(dc.PatBlt(0, 0, 50, 50, DSTINVERT));
        EXPECT_TRUE(dc.NewPage());
        dc.TextOut(10, 10, L"Page two");
        EXPECT_TRUE(dc.EndDoc());
        // Once the document has ended no further page can be started.
        EXPECT_FALSE(dc.NewPage());
    }
    const std::string pdf = lvtest::ReadFileBytes(path);
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
    // The page count is checked only where the tool is installed.
    if (lvtest::HaveTool("pdfinfo")) {
        std::string info;
        ASSERT_EQ(lvtest::RunCommand("pdfinfo '" + path.string() + "'", &info), 0);
        EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;
    }
}
