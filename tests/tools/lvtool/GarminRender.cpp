// img-render and img-levels: the Garmin map server drawing a map set to a PNG (and a
// PDF), and its level table and choice.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QString>

#include "GarminImgText.h"
#include "GuiApp.h"
#include "Lvtool.h"
#include "garmin/render/GarminMapServer.h"
#include "model/text/TextEncoding.h"
#include "platform/Utf8.h"
#include "platform/qt/BitmapDC.h"
#include "platform/qt/PrinterDC.h"

namespace {

// The defaults quoted here, detail 50 and label bits 7, are set separately in ImgRender, so a
// change must be made in both places.
const char kRenderUsage[] =
    "img-render MAPTEXT W H LON LAT SCALE ZOOM OUT.png [--typ F] [--embedded] [--filter T] [--detail D] "
    "[--level L|--lock] [--flags N] [--proj DEF] [--overlay] [--pdf OUT.pdf] [--dump]   "
    "(MAPTEXT: IMG files and folders separated by '|'; W H client pixels; LON LAT the centre in degrees; "
    "SCALE the denominator and ZOOM its factor; --typ a TYP file over the map's styles, --embedded the "
    "TYP inside the map, --filter a TYP filter, --detail 0..100 (50), --level a locked level, --lock "
    "the level the detail rule chooses, locked; --flags the label bits (1 points, 2 polygons, 4 lines; "
    "7), --proj a PROJ definition (Mercator), --overlay the subdivision overlay, --pdf the same "
    "view printed on Letter at 96 dpi. Prints, tab-separated: level L; name NAME; objects POINTS "
    "POLYGONS POLYLINES FRAMES; labels PLACED; with --dump also a line per drawn object "
    "'object point|polygon|polyline CODE X,Y ...' (client pixels, every decoded position) and per "
    "placed label 'label point|line|polygon TEXT LEFT TOP RIGHT BOTTOM'.)";

const char kLevelsUsage[] = "img-levels N D SCALE   (N levels, detail D 0..100, SCALE the measured "
                            "denominator; prints 'row THRESHOLD LEVEL' for each row of the table, then "
                            "'level L' chosen)";

// Accepts a text only when strtod consumes it to the end: '12x' leaves end at the x and fails. The
// empty text needs its own test because end would already point at the terminator. out is written
// even on failure, so callers must test the result first.
bool ToNumber(const std::string& text, double& out)
{
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return !text.empty() && end && *end == '\0';
}

// Any kind other than point and polygon is reported as a polyline.
const char* KindName(GarminRenderObserver::Kind kind)
{
    switch (kind) {
    case GarminRenderObserver::Kind::Point:
        return "point";
    case GarminRenderObserver::Kind::Polygon:
        return "polygon";
    default:
        return "polyline";
    }
}

// The dump: lines collected on the render thread, printed afterwards.
class Dump : public GarminRenderObserver {
public:
    // Keeps a reference to the server to turn positions into client pixels, so the server must
    // outlive this object. ImgRender declares the server first for that order.
    explicit Dump(IMapServer& server) : m_server(server) {}
    // Builds the whole line before taking the lock, so the lock covers only the append. A position
    // that GeoToClient cannot convert is left out, and the line may then hold fewer than count
    // positions.
    void OnObject(Kind kind, uint32_t code, const GarminLatLon* positions, uint32_t count) override
    {
        std::string line = std::string("object\t") + KindName(kind) + "\t" + lvtool::img::Hex(code);
        for (uint32_t i = 0; i < count; ++i) {
            double x = 0, y = 0;
            if (m_server.GeoToClient(positions[i].longitude, positions[i].latitude, &x, &y,
                                     IMapServer::kAllowOutside))
                line += "\t" + lvtool::img::Fixed(x, 1) + "," + lvtool::img::Fixed(y, 1);
        }
        std::lock_guard lock(m_lock);
        m_lines.push_back(line);
    }
    void OnLabel(const GarminLabelItem& label, const CRect& r) override
    {
        // Any label kind other than line and polygon is written as a point.
        const char* kind = label.kind == GarminLabelItem::kLine      ? "line"
                           : label.kind == GarminLabelItem::kPolygon ? "polygon"
                                                                     : "point";
        std::string line = std::string("label\t") + kind + "\t" + WideToUtf8(label.text) + "\t" +
                           std::to_string(r.left) + "\t" + std::to_string(r.top) + "\t" +
                           std::to_string(r.right) + "\t" + std::to_string(r.bottom);
        std::lock_guard lock(m_lock);
        m_lines.push_back(line);
    }
    // Empties the list after printing, so a second call prints only what was collected since.
    // Without --dump nothing was collected and nothing is printed.
    void Print()
    {
        std::lock_guard lock(m_lock);
        for (const std::string& line : m_lines)
            std::printf("%s\n", line.c_str());
        m_lines.clear();
    }

private:
    IMapServer& m_server;
    // Guards m_lines, which the two callbacks append to and Print reads and clears.
    std::mutex m_lock;
    std::vector<std::string> m_lines;
};

// Writes to a temporary name beside the target and renames it afterwards, so a failed save never
// leaves half an image under the final name. The temporary file is removed on failure.
bool SavePng(const CBitmapDC& dc, const std::string& path)
{
    const std::string temporary = path + ".tmp";
    // The format is named because Qt would otherwise derive it from the file suffix, which is .tmp
    // here.
    if (!dc.GetImage()->save(QString::fromStdString(temporary), "PNG") ||
        std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

// Parses everything first, then sets up the server: projection, maps, styles, detail, labels, view
// and level. It draws to a bitmap, prints the figures and saves the PNG; with --pdf the same
// server then draws the same view again to a printer.
int ImgRender(const lvtool::Args& args)
{
    if (args.size() < 8)
        return lvtool::Usage(kRenderUsage);
    double w = 0, h = 0, lon = 0, lat = 0, scale = 0, zoom = 0;
    // Width and height must lie between 1 and 20000, both included. The bounds are tested only
    // after all six numbers have parsed.
    if (!ToNumber(args[1], w) || !ToNumber(args[2], h) || !ToNumber(args[3], lon) ||
        !ToNumber(args[4], lat) || !ToNumber(args[5], scale) || !ToNumber(args[6], zoom) || w < 1 || h < 1 ||
        w > 20000 || h > 20000)
        return lvtool::Usage(kRenderUsage);
    std::string typ, filter, proj = "+proj=merc +ellps=WGS84 +over +lon_0=0", pdf;
    // A level below 0 means that none was asked for. The flags value 7 is 1 + 2 + 4, so all three
    // label kinds are on by default.
    double detail = 50, level = -1, flags = 7;
    bool embedded = false, lock = false, overlay = false, dump = false;
    // Options with a value need hasValue, and numeric ones must also parse. Whatever fits no
    // branch, including an option left without its value, gives the usage text.
    for (size_t i = 8; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--embedded")
            embedded = true;
        else if (a == "--lock")
            lock = true;
        else if (a == "--overlay")
            overlay = true;
        else if (a == "--dump")
            dump = true;
        else if (a == "--typ" && hasValue)
            typ = args[++i];
        else if (a == "--filter" && hasValue)
            filter = args[++i];
        else if (a == "--proj" && hasValue)
            proj = args[++i];
        else if (a == "--pdf" && hasValue)
            pdf = args[++i];
        else if (a == "--detail" && hasValue && ToNumber(args[i + 1], detail))
            ++i;
        else if (a == "--level" && hasValue && ToNumber(args[i + 1], level))
            ++i;
        else if (a == "--flags" && hasValue && ToNumber(args[i + 1], flags))
            ++i;
        else
            return lvtool::Usage(kRenderUsage);
    }

    // Created before the server, the bitmaps and the printer, and therefore destroyed after all of
    // them.
    lvtool::GuiApp app;
    GarminMapServer server;
    // Hands the server a bitmap of one pixel to measure with, since no drawing surface exists yet.
    // The server takes ownership through the unique_ptr.
    server.SetMeasureDC(std::make_unique<CBitmapDC>(1, 1, nullptr, RGB(255, 255, 255)));
    if (!server.SetProjection(Utf8ToWide(proj).c_str(), -180, 180, -90, 90))
        return lvtool::Fail("the projection is refused: " + proj);
    server.SetShowGraticule(false);
    if (!server.LoadMaps(Utf8ToWide(args[0]), L"", embedded))
        return lvtool::Fail("no map loads from " + args[0]);
    // The TYP file and the filter are applied only once the maps have loaded, and each only when
    // its option was given.
    if (!typ.empty() && !server.LoadTypFile(Utf8ToWide(typ)))
        return lvtool::Fail("cannot load the TYP file " + typ);
    // Receives the position of a syntax error in the filter, which goes into the message.
    size_t error = 0;
    if (!filter.empty() && !server.SetTypFilter(Utf8ToWide(filter), &error))
        return lvtool::Fail("syntax error in the TYP filter at " + std::to_string(error));
    if (!server.SetDetail(static_cast<unsigned>(detail)))
        return lvtool::Usage(kRenderUsage);
    // Each bit switches one label kind. Flags 5, for example, is 1 + 4: points and polylines get
    // labels, polygons do not.
    const int bits = static_cast<int>(flags);
    server.SetPointLabels(bits & 1);
    server.SetPolygonLabels(bits & 2);
    server.SetPolylineLabels(bits & 4);
    if (overlay)
        server.SetShowSubdivisions(true, nullptr);
    const CRect client(0, 0, static_cast<int>(w), static_cast<int>(h));
    server.SetClientRect(&client);
    if (!server.SetCenter(lon, lat) || !server.SetScale(static_cast<int>(scale), zoom))
        return lvtool::Fail("the view cannot be shown");
    // An explicit --level takes precedence over --lock. In both cases the level is set first and
    // then locked.
    if (level >= 0) {
        if (!server.SetLevel(static_cast<unsigned>(level)))
            return lvtool::Usage(kRenderUsage);
        server.LockLevel(true);
    } else if (lock) {
        // The choice depends on the detail and on the scale measured at the centre, so this has to
        // follow SetDetail, SetCenter and SetScale.
        server.SetLevel(GarminMapServer::ChooseLevel(server.GetLevelTable(), server.GetDetail(),
                                                     server.MeasureCenterScale()));
        server.LockLevel(true);
    }
    Dump observer(server);
    // Attached only for --dump and before drawing, because the lines are collected while the map
    // is being drawn.
    if (dump)
        server.GetRendering().SetObserver(&observer);

    CBitmapDC dc(client.Width(), client.Height(), nullptr, RGB(255, 255, 255));
    if (!dc.IsValid())
        return lvtool::Fail("cannot make a bitmap of that size");
    server.Draw(&dc, nullptr);
    // Read before the PDF is drawn, so the printed counts belong to the bitmap.
    const GarminMapRendering::Counts counts = server.GetRendering().GetLastCounts();
    std::wstring name;
    server.GetName(name);
    std::printf("level\t%u\nname\t%s\n", server.GetLevel(), WideToUtf8(name).c_str());
    std::printf("objects\t%u\t%u\t%u\t%u\nlabels\t%u\n", counts.points, counts.polygons, counts.polylines,
                counts.frames, counts.labels);
    // Comes after the summary, so the dump lines always follow the level, name, objects and labels
    // lines.
    observer.Print();
    // Detached before the PDF is drawn, which would otherwise collect every object and label a
    // second time.
    server.GetRendering().SetObserver(nullptr);
    if (!SavePng(dc, args[7]))
        return lvtool::Fail("cannot write " + args[7]);

    if (!pdf.empty()) {
        const std::string temporary = pdf + ".tmp";
        QPrinter printer(QPrinter::HighResolution);
        // Set explicitly because the file name set next ends in .tmp and says nothing about the
        // format.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(temporary));
        // At 96 dpi a Letter page of 8.5 by 11 inches, less margins of 36 points or half an inch
        // on each side, leaves 7.5 by 10 inches, which is 720 by 960 pixels.
        printer.setResolution(96);
        printer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                          QMarginsF(36, 36, 36, 36), QPageLayout::Point));
        // Declared outside the inner block because the result is needed after the printer context
        // has been destroyed.
        bool ok;
        {
            // The inner block ends the life of this context before the file is renamed.
            CPrinterDC printed(&printer);
            if (!printed.IsValid())
                return lvtool::Fail("cannot start " + pdf);
            // The document is ended only if the drawing succeeded; ok is true only if both steps
            // did.
            ok = server.Draw(&printed, nullptr) && printed.EndDoc();
        }
        // The rename is not tried when printing failed. Either failure removes the temporary file
        // and leaves the final name untouched by this run.
        if (!ok || std::rename(temporary.c_str(), pdf.c_str()) != 0) {
            std::remove(temporary.c_str());
            return lvtool::Fail("cannot write " + pdf);
        }
    }
    return 0;
}

// Builds the level table and runs the level choice from three numbers alone, without a map or a
// server object. These are the same static functions the server class offers to img-render --lock.
int ImgLevels(const lvtool::Args& args)
{
    double n = 0, d = 0, scale = 0;
    // The argument count is tested first, so the three accesses stay in range. N may be 0 to 16
    // and D 0 to 100, ends included.
    if (args.size() != 3 || !ToNumber(args[0], n) || !ToNumber(args[1], d) || !ToNumber(args[2], scale) ||
        n < 0 || n > 16 || d < 0 || d > 100)
        return lvtool::Usage(kLevelsUsage);
    const std::vector<GarminLevelStep> table = GarminMapServer::MakeLevelTable(static_cast<unsigned>(n));
    // The braces in unsigned{row.level} widen the level to what %u expects and would refuse to
    // compile if the conversion could lose a value.
    for (const GarminLevelStep& row : table)
        std::printf("row\t%d\t%u\n", row.threshold, unsigned{row.level});
    // N and D lose any fraction in their casts, while the scale is passed on as the double that
    // was parsed.
    std::printf("level\t%u\n",
                unsigned{GarminMapServer::ChooseLevel(table, static_cast<unsigned>(d), scale)});
    return 0;
}

} // namespace

LV_TOOL_COMMAND("img-render", kRenderUsage, ImgRender);
LV_TOOL_COMMAND("img-levels", kLevelsUsage, ImgLevels);
