// relief: relief shading of an ESRI ASCII elevation grid under the world map, as the map
// view draws it, with the layer's alpha written as a grey PNG.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

#include <QImage>

#include "GuiApp.h"
#include "Lvtool.h"
#include "core/services/GeoElevServer.h"
#include "mapview/servers/ProjMapServer.h"
#include "mapview/servers/ReliefShading.h"
#include "model/text/TextEncoding.h"
#include "platform/gui/Bitmap.h"
#include "platform/qt/BitmapDC.h"

namespace {

constexpr char kUsage[] =
    "relief DEM.asc W H LON LAT SCALE ZOOM OUT.png [--quality Q] [--alt A] [--az Z] [--z F] [--proj DEF] "
    "[--slices]\n"
    "  shades the grid over a view of W x H pixels centred on LON LAT (degrees) at 1:SCALE x ZOOM;\n"
    "  writes the layer's alpha as a grey PNG and prints\n"
    "  job STATE COLS ROWS STEP MX MY  (sample grid, sample step in pixels, metres per pixel step)\n"
    "  and with --slices first one line per paint of about 100 ms: slice STATE DONE TOTAL";

// Elevations of an ESRI ASCII grid, bilinear between cell centres; none where a corner is
// the grid's no-data value or outside it. Its resolution is the cell size.
class AsciiGridSource : public GeoElevServer {
public:
    // Reads up to six header entries in any order and letter case, then exactly columns x rows
    // elevations. On failure it fills the error text, and the object is not to be used.
    bool Load(const std::string& path, std::string& error)
    {
        std::ifstream in(path);
        if (!in) {
            error = "cannot read " + path;
            return false;
        }
        double xll = 0, yll = 0;
        bool centre = false;
        for (int i = 0; i < 6; ++i) {
            // Remembers where the word starts, because only reading it tells whether it is a
            // header key or already data.
            const std::streampos at = in.tellg();
            std::string key;
            if (!(in >> key))
                break;
            for (char& c : key)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            double value = 0;
            if (key == "ncols" && in >> value)
                m_cols = static_cast<int>(value);
            else if (key == "nrows" && in >> value)
                m_rows = static_cast<int>(value);
            else if ((key == "xllcorner" || key == "xllcenter") && in >> xll)
                centre = key == "xllcenter";
            else if ((key == "yllcorner" || key == "yllcenter") && in >> yll)
                centre = key == "yllcenter";
            else if (key == "cellsize" && in >> value)
                m_cell = value;
            else if (key == "nodata_value" && in >> value)
                m_noData = value;
            else {
                // The header may be shorter than six entries. Without a no-data line the sixth
                // word is the first elevation, say 412.5, and going back lets the value loop read
                // it again.
                in.seekg(at);
                break;
            }
        }
        // Interpolation needs two columns and two rows. The negated comparison also refuses a cell
        // size that is not a number.
        if (m_cols < 2 || m_rows < 2 || !(m_cell > 0) || m_cols > 100000 || m_rows > 100000) {
            error = "not an ESRI ASCII grid: " + path;
            return false;
        }
        // Cell centres: the first column's, the top row's.
        m_lon0 = centre ? xll : xll + m_cell / 2;
        // Rows come north to south, so the top row lies (rows - 1) cells above the lowest. With
        // yllcorner 46, cell size 0.5 and 3 rows: 46.25 + 2 x 0.5 = 47.25.
        m_lat0 = (centre ? yll : yll + m_cell / 2) + (m_rows - 1) * m_cell;
        // The cast makes the product 64-bit on the usual platforms; 50000 x 50000 would not fit an
        // int.
        m_values.resize(static_cast<size_t>(m_cols) * m_rows);
        for (double& v : m_values) {
            if (!(in >> v) || !std::isfinite(v)) {
                error = "short or bad grid: " + path;
                return false;
            }
        }
        return true;
    }

    bool IsLocal() const override { return true; }
    std::wstring GetName() const override { return L"ASCII grid"; }
    // Finds the four cell centres around the position and blends them. When it returns false, the
    // elevation argument is left untouched.
    bool GetElevation(double& elevation, double latitude, double longitude) override
    {
        // x counts columns eastwards from the first cell centre, y counts rows southwards from the
        // top one.
        const double x = (longitude - m_lon0) / m_cell, y = (m_lat0 - latitude) / m_cell;
        // Nothing is extrapolated, so the outer half of the border cells has no elevation. The
        // negated form also refuses NaN coordinates.
        if (!(x >= 0 && y >= 0 && x <= m_cols - 1 && y <= m_rows - 1))
            return false;
        // A position exactly on the last column or row uses the last pair of cells: with 3
        // columns, x = 2 gives c = 1 and u = 1, and the read at c + 1 stays inside the grid.
        const int c = std::min(static_cast<int>(x), m_cols - 2),
                  r = std::min(static_cast<int>(y), m_rows - 2);
        const double u = x - c, v = y - r;
        const double a = At(r, c), b = At(r, c + 1), d = At(r + 1, c), e = At(r + 1, c + 1);
        // One no-data corner is enough to refuse, even when its weight is 0; otherwise the marker
        // would be mixed into the result as a height.
        if (a == m_noData || b == m_noData || d == m_noData || e == m_noData)
            return false;
        // Blends along the upper row, along the lower row, then between them. Corners 100, 200
        // above and 300, 400 below with u = 0.25, v = 0.5 give 125 and 325, hence 225.
        elevation = (1 - v) * ((1 - u) * a + u * b) + v * ((1 - u) * d + u * e);
        return true;
    }
    double GetResolution() const override { return m_cell; }
    bool IsAvailable() const override { return true; }

private:
    // Values are stored row by row, row 0 being the northernmost.
    double At(int r, int c) const { return m_values[static_cast<size_t>(r) * m_cols + c]; }

    int m_cols = 0;
    int m_rows = 0;
    double m_cell = 0;
    // Applies when the header names no no-data value.
    double m_noData = -9999;
    double m_lon0 = 0;
    double m_lat0 = 0;
    std::vector<double> m_values;
};

// Accepts a text only if all of it is one finite number: "12px" fails because a character is left
// after the 12. The classic locale fixes the decimal point.
bool Number(const std::string& text, double& out)
{
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    return static_cast<bool>(in >> out) && in.peek() == EOF && std::isfinite(out);
}

int Run(const lvtool::Args& args)
{
    if (args.size() < 8)
        return lvtool::Usage(kUsage);
    double w = 0, h = 0, lon = 0, lat = 0, scale = 0, zoom = 0;
    // Number lets only finite values through, so plain comparisons are enough here. The upper
    // limits also keep width, height and scale within int for the casts below.
    if (!Number(args[1], w) || !Number(args[2], h) || !Number(args[3], lon) || !Number(args[4], lat) ||
        !Number(args[5], scale) || !Number(args[6], zoom) || w < 1 || h < 1 || w > 20000 || h > 20000 ||
        scale < 1 || scale > 1e9)
        return lvtool::Usage(kUsage);
    double quality = 4, altitude = 65, azimuth = 315, exaggeration = 2;
    std::wstring projection = ProjMapServer::kDefaultProjection;
    bool slices = false;
    for (size_t i = 8; i < args.size(); ++i) {
        const std::string& option = args[i];
        if (option == "--slices") {
            slices = true;
            continue;
        }
        // Options other than --slices take a value, so one at the end of the line is an error.
        if (i + 1 >= args.size())
            return lvtool::Usage(kUsage);
        const std::string& value = args[++i];
        if (option == "--proj") {
            projection = Utf8ToWide(value);
            continue;
        }
        double* target = option == "--quality" ? &quality
                         : option == "--alt"   ? &altitude
                         : option == "--az"    ? &azimuth
                         : option == "--z"     ? &exaggeration
                                               : nullptr;
        if (!target || !Number(value, *target))
            return lvtool::Usage(kUsage);
    }
    AsciiGridSource source;
    std::string error;
    // The grid is read before the GUI application is made, so a bad file fails early.
    if (!source.Load(args[0], error))
        return lvtool::Fail(error);

    // Declared before the server, bitmap and shading, and therefore destroyed after them.
    lvtool::GuiApp app;
    ProjMapServer server;
    if (!server.SetProjection(projection.c_str(), -180, 180, -90, 90))
        return lvtool::Fail("the projection is refused");
    const CRect client(0, 0, static_cast<int>(w), static_cast<int>(h));
    server.SetClientRect(&client);
    if (!server.SetCenter(lon, lat) || !server.SetScale(static_cast<int>(scale), zoom))
        return lvtool::Fail("the view cannot show that position or scale");
    CBitmapDC dc(client.Width(), client.Height(), nullptr, RGB(255, 255, 255));
    if (!dc.IsValid())
        return lvtool::Fail("cannot make a bitmap of that size");
    ReliefShading shading;
    shading.Configure(true, altitude, azimuth, exaggeration, static_cast<int>(quality));
    shading.SetElevationSource(&source);
    if (slices) {
        // The flag is cleared before each pass, and the loop goes on only if Draw sets it again. A
        // line is printed after every pass, the last one included.
        for (bool pending = true; pending;) {
            pending = false;
            shading.Draw(&dc, &server, &pending);
            const ReliefShadingJob& job = shading.GetJob();
            std::printf("slice %d %lld %lld\n", job.m_state, static_cast<long long>(job.m_cellsDone),
                        static_cast<long long>(job.m_cellsTotal));
        }
    } else {
        shading.Draw(&dc, &server, nullptr);
    }
    const ReliefShadingJob& job = shading.GetJob();
    // Printed before the layer is checked, so the job's state can be seen even when the command
    // then fails.
    std::printf("job %d %d %d %d %.9g %.9g\n", job.m_state, job.m_sampleCols, job.m_sampleRows,
                job.m_sampleStep, job.m_metresX, job.m_metresY);
    CBitmap* layer = job.GetBitmap();
    if (!layer || !layer->GetBits())
        return lvtool::Fail("no shading for that view");
    QImage grey(layer->GetWidth(), layer->GetHeight(), QImage::Format_Grayscale8);
    const uint32_t* bits = layer->GetBits();
    for (int y = 0; y < grey.height(); ++y) {
        uchar* row = grey.scanLine(y);
        // The layer's rows follow each other without gaps and alpha is the top byte: 0x80FFFFFF
        // gives 128. QImage pads its rows to four bytes, which is why each target row is fetched
        // with scanLine.
        for (int x = 0; x < grey.width(); ++x)
            row[x] = static_cast<uchar>(bits[static_cast<size_t>(y) * grey.width() + x] >> 24);
    }
    // Writing beside the target and renaming keeps a half-written picture from appearing under the
    // final name. The format is named in the save call because the .tmp ending doesn't tell it.
    const std::string temporary = args[7] + ".tmp";
    if (!grey.save(QString::fromStdString(temporary), "PNG") ||
        std::rename(temporary.c_str(), args[7].c_str()) != 0) {
        std::remove(temporary.c_str());
        return lvtool::Fail("cannot write " + args[7]);
    }
    return 0;
}

} // namespace

LV_TOOL_COMMAND("relief", kUsage, Run);
