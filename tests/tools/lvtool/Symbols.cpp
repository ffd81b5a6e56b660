// Waypoint symbols, bitmap export and item geometry from the shell: export-bmp (an image
// file's pixels through the bitmap writer), symbol-sheet (every waypoint symbol with its
// index) and segments-cross (the segment intersection test).
#include <cstdint>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>

#include "GuiApp.h"
#include "Lvtool.h"
#include "mapview/items/SegmentTests.h"
#include "mapview/servers/ForwardingMapServer.h"
#include "mapview/view/GarminSymbolServer.h"
#include "mapview/view/MapBitmapWriter.h"
#include "model/text/TextEncoding.h"
#include "platform/AtomicFile.h"
#include "platform/gui/Gdi.h"
#include "platform/qt/BitmapDC.h"
#include "platform/qt/PrinterDC.h"

namespace {

const char kExportUsage[] =
    "export-bmp IMAGE OUT.bmp   (serves the image's pixels as a raster map, through its palette when "
    "it is indexed, else as 24-bit colours, and writes the view with the map bitmap writer)";
const char kSheetUsage[] =
    "symbol-sheet OUT.png [--pdf OUT.pdf]   (every waypoint symbol through the symbol server on a dark grey "
    "ground with its index, 16 to a row in cells of 44 x 46 pixels, the symbol centred 16 pixels below "
    "the cell's top; the PDF is the same sheet printed on Letter at 96 dpi with margins of half an inch)";
const char kCrossUsage[] =
    "segments-cross   (reads 'x1 y1 x2 y2 x3 y3 x4 y4' lines of integers; prints 1 when the segments "
    "meet, else 0)";

// A raster map of one image: its view is the whole image. Only the pixel access of the
// bitmap export is answered here (the forwarding base has no server to pass the rest to).
class ImageMapServer : public ForwardingMapServer {
public:
    // Brings the image to one of two formats, which the pixel methods rely on: 8-bit indices with
    // a palette, or 32-bit colours.
    explicit ImageMapServer(QImage image) : m_image(std::move(image))
    {
        // One-bit images become 8-bit ones first and so keep a palette; the second test then lets
        // them pass. Other formats without an index, such as greyscale, end up as RGB32.
        if (m_image.format() == QImage::Format_Mono || m_image.format() == QImage::Format_MonoLSB)
            m_image = m_image.convertToFormat(QImage::Format_Indexed8);
        if (m_image.format() != QImage::Format_Indexed8)
            m_image = m_image.convertToFormat(QImage::Format_RGB32);
    }

    bool HasPixelData() override { return true; }
    // The image lies in memory for the server's whole life, so there is nothing to lock or
    // release.
    void BeginPixelAccess() override {}
    void EndPixelAccess() override {}
    bool GetMapPixelRect(CRect* out) override { return GetViewPixelRect(out); }
    bool GetViewPixelRect(CRect* out) override
    {
        *out = CRect(0, 0, m_image.width(), m_image.height());
        return true;
    }
    // Returns the full palette size whatever was copied, so a null pointer or a small max can be
    // used to ask for the count. At most max entries are written. A 24-bit image has no colour
    // table and gives 0.
    unsigned GetPalette(RGBQUAD* out, unsigned max) override
    {
        const QList<QRgb> table = m_image.colorTable();
        for (unsigned i = 0; out && i < max && i < unsigned(table.size()); ++i)
            out[i] = RGBQUAD{uint8_t(qBlue(table[i])), uint8_t(qGreen(table[i])), uint8_t(qRed(table[i])), 0};
        return unsigned(table.size());
    }
    // Answers for indexed images only; for the others the caller has to use GetPixelColor. A
    // coordinate too large for int turns negative in the cast and is refused as outside the image.
    bool GetPixelIndex(unsigned x, unsigned y, uint8_t* out) override
    {
        if (!m_image.valid(int(x), int(y)) || m_image.format() != QImage::Format_Indexed8)
            return false;
        *out = uint8_t(m_image.pixelIndex(int(x), int(y)));
        return true;
    }
    // Works for both formats, as QImage looks an index up in the palette itself. The mask clears
    // the alpha byte: 0xFFFF8000 becomes 0x00FF8000.
    bool GetPixelColor(unsigned x, unsigned y, uint32_t* out) override
    {
        if (!m_image.valid(int(x), int(y)))
            return false;
        *out = m_image.pixel(int(x), int(y)) & 0xFFFFFFu; // blue in the low byte, as GDI's
        return true;
    }

private:
    QImage m_image;
};

int ExportBmpCommand(const lvtool::Args& args)
{
    if (args.size() != 2)
        return lvtool::Usage(kExportUsage);
    lvtool::GuiApp app;
    QImage image(QString::fromStdString(args[0]));
    if (image.isNull())
        return lvtool::Fail("cannot read the image " + args[0]);
    // The image is moved into the server, so it had to be tested for null before.
    ImageMapServer server(std::move(image));
    if (!MapBitmapWriter::Write(server, lvtool::PathArg(args[1])))
        return lvtool::Fail("cannot write " + args[1]);
    return 0;
}

constexpr COLORREF kSheetGround = RGB(96, 96, 96);
constexpr int kSheetColumns = 16, kCellWidth = 44, kCellHeight = 46;

void DrawSheet(CDC& dc, GarminSymbolServer& symbols)
{
    // Rounds up to whole rows: 17 symbols give (17 + 15) / 16 = 2.
    const int rows = (symbols.GetCount() + kSheetColumns - 1) / kSheetColumns;
    dc.FillSolidRect(CRect(0, 0, kSheetColumns * kCellWidth, rows * kCellHeight), kSheetGround);
    // Without this the labels would be drawn on boxes in the background colour.
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(255, 255, 255));
    for (int i = 0; i < symbols.GetCount(); ++i) {
        // Symbol 18 falls in column 2 of row 1: left 88, top 46. Its centre is then at (110, 62),
        // and its number is written between y = 76 and y = 92.
        const int left = i % kSheetColumns * kCellWidth, top = i / kSheetColumns * kCellHeight;
        symbols.Draw(&dc, left + kCellWidth / 2, top + 16, i);
        CRect label(left, top + 30, left + kCellWidth, top + kCellHeight);
        dc.DrawText(std::to_wstring(i), label, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
}

int SymbolSheetCommand(const lvtool::Args& args)
{
    if (args.size() != 1 && !(args.size() == 3 && args[1] == "--pdf"))
        return lvtool::Usage(kSheetUsage);
    lvtool::GuiApp app;
    GarminSymbolServer symbols;
    if (symbols.GetCount() == 0)
        return lvtool::Fail("the symbol strip did not load");
    // Must match the rounding in DrawSheet, or the bitmap would cut off the last row or leave an
    // unpainted strip.
    const int rows = (symbols.GetCount() + kSheetColumns - 1) / kSheetColumns;
    CBitmapDC dc(kSheetColumns * kCellWidth, rows * kCellHeight, nullptr, kSheetGround);
    if (!dc.IsValid())
        return lvtool::Fail("cannot make the sheet's bitmap");
    DrawSheet(dc, symbols);
    const QImage* sheet = dc.GetImage();
    // The lambda uses the bitmap's image by pointer, so dc has to live until the file is written.
    // The format is named because the temporary path need not end in .png.
    if (!WriteFileAtomically(args[0], [sheet](const std::filesystem::path& temporary) {
            return sheet->save(QString::fromStdString(temporary.string()), "PNG");
        }))
        return lvtool::Fail("cannot write " + args[0]);
    // The PNG is in place by now and stays there if printing the PDF fails.
    if (args.size() == 1)
        return 0;
    const bool printed = WriteFileAtomically(args[2], [&symbols](const std::filesystem::path& temporary) {
        // The printer is declared before the page and so outlives it. Both are gone when the
        // lambda returns, before the atomic writer goes on with the file.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(temporary.string()));
        printer.setResolution(96);
        // 36 points are half an inch, which leaves 7.5 x 10 inches, or 720 x 960 dots at 96 dpi.
        // The sheet is 16 x 44 = 704 wide, and 20 rows of 46 take 920.
        printer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                          QMarginsF(36, 36, 36, 36), QPageLayout::Point));
        CPrinterDC page(&printer);
        if (!page.IsValid())
            return false;
        DrawSheet(page, symbols);
        // The file counts as written only if the print job ends successfully.
        return page.EndDoc();
    });
    return printed ? 0 : lvtool::Fail("cannot write " + args[2]);
}

int SegmentsCrossCommand(const lvtool::Args& args)
{
    if (!args.empty())
        return lvtool::Usage(kCrossUsage);
    std::string line;
    // Lines are counted from 1 for the error message. An empty line is an error as well, and
    // answers already given for earlier lines stay printed.
    for (int number = 1; std::getline(std::cin, line); ++number) {
        std::istringstream in(line);
        long long v[8];
        for (long long& value : v) {
            // Reading into long long lets a number such as 3000000000 be recognised as too large
            // and refused instead of being cut to 32 bits. Text after the eighth number is not
            // looked at.
            if (!(in >> value) || value < INT32_MIN || value > INT32_MAX)
                return lvtool::Fail("line " + std::to_string(number) + ": eight integers expected");
        }
        // Point i takes the pair at 2i: p(1) is made of v[2] and v[3]. Points 0 and 1 are the
        // first segment, 2 and 3 the second.
        const auto p = [&v](int i) { return CPoint(int32_t(v[2 * i]), int32_t(v[2 * i + 1])); };
        std::cout << (SegmentsCross(p(0), p(1), p(2), p(3)) ? "1\n" : "0\n");
    }
    return 0;
}

LV_TOOL_COMMAND("export-bmp", kExportUsage, ExportBmpCommand);
LV_TOOL_COMMAND("symbol-sheet", kSheetUsage, SymbolSheetCommand);
LV_TOOL_COMMAND("segments-cross", kCrossUsage, SegmentsCrossCommand);

} // namespace
