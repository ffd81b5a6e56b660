// lvtool chart: draws the chart control from a script of chart operations, and prints
// its ticks, layout and hit tests.
#include <cstdio>
#include <fstream>
#include <sstream>

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>

#include "GuiApp.h"
#include "ItemFile.h"
#include "Lvtool.h"
#include "model/text/Format.h"
#include "model/text/TextEncoding.h"
#include "platform/qt/BitmapDC.h"
#include "platform/qt/PrinterDC.h"
#include "views/controls/ElevationChart.h"

namespace {

// Describes the operations that RunLine accepts and the records it prints; the two have to change
// together.
const char kUsage[] =
    "chart SCRIPT OUT.png [--pdf OUT.pdf]\n"
    "  SCRIPT, one operation a line (colours as decimal COLORREF, flags as numbers):\n"
    "    size W H | title TEXT | xrange A B | yrange A B | y2range A B\n"
    "    xaxis SCALE FLAGS [TITLE] | yaxis ... | y2axis ...\n"
    "    curve COLOR PEN GAPS RIGHT [NAME]  (NAME may hold \\n)\n"
    "    point X Y   (appends to the last curve; Y 'none' is the no-value marker)\n"
    "    label KIND PLACEMENT POSITION COLOR PEN [TEXT]\n"
    "    recalc FLAGS | plot 0|1 | grid FLAGS | legend MODE | axes FLAGS | cursor X SHOW [TEXT]\n"
    "    scroll X Y\n"
    "  and these, which print one record a line, fields separated by blanks:\n"
    "    ticks x|y|y2 [PIXELS]  -> tick PIXEL VALUE TEXT  (with PIXELS: computed for that many\n"
    "                              pixels, else those of the layout)\n"
    "    layout                 -> layout then NAME VALUE pairs (pixels, flags 0/1, passes)\n"
    "    hit X Y                -> hit CODE X  (-108 in the inner plot area, x in data units;\n"
    "                              -107 elsewhere)";

// Takes what is left of the line without its leading blanks and turns the two characters '\' and
// 'n' into a line break, since a script line cannot hold a real one: 'A\nB' becomes a name of two
// lines. Other backslashes stay as they are. With nothing left the result is empty, which is how
// optional titles and names are left out.
std::wstring Rest(std::istringstream& in)
{
    std::string rest;
    std::getline(in >> std::ws, rest);
    std::string out;
    for (size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] == '\\' && i + 1 < rest.size() && rest[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else
            out += rest[i];
    }
    return Utf8ToWide(out);
}

// 17 significant digits are enough to read the same double back, so printed values can be compared
// exactly. The price is output such as 0.10000000000000001 for 0.1.
std::string Number(double value)
{
    return WideToUtf8(StrFormat(L"%.17g", value));
}

// What one script line leaves for the next, and what ChartCommand draws once the script has ended.
struct Session {
    ElevationChart chart;
    // Size of the picture, and of the chart's client area, when the script has no 'size' line.
    CSize size{600, 300};
    // Index of the curve added last, to which 'point' appends; -1 until there is one, and 'point'
    // is refused until then.
    int curve = -1;
};

// Runs one script line on the session's chart and returns false, with a message, when it cannot be
// read. Blank and '#' lines count as done. Operations that change the chart work on it directly;
// `dc` serves only 'ticks', 'layout' and 'hit', which have to measure.
bool RunLine(Session& s, CDC& dc, const std::string& line, int number)
{
    std::istringstream in(line);
    std::string op;
    if (!(in >> op) || op[0] == '#')
        return true;
    ElevationChart& c = s.chart;
    auto fail = [&] {
        lvtool::Fail("line " + std::to_string(number) + ": cannot read: " + line);
        return false;
    };
    // Takes the next word in any case and is false when there is none or it is not a number. Order
    // matters for the callers: the numbers must be taken before Rest, which swallows the remaining
    // line.
    auto num = [&](double& v) {
        std::string word;
        return static_cast<bool>(in >> word) && lvtool::ParseNumber(word, v);
    };
    double a = 0, b = 0, f = 0, g = 0, h = 0;
    if (op == "size") {
        if (!num(a) || !num(b) || a < 1 || b < 1 || a > 10000 || b > 10000)
            return fail();
        // The session's size and the chart's client size are set together: the first decides the
        // bitmap made after the script, the second the layout that 'layout' and 'hit' report
        // before it.
        s.size = CSize(static_cast<int>(a), static_cast<int>(b));
        c.SetClientSize(s.size);
    } else if (op == "title")
        c.SetTitle(Rest(in));
    else if (op == "xrange" || op == "yrange" || op == "y2range") {
        if (!num(a) || !num(b))
            return fail();
        op == "xrange" ? c.SetXRange(a, b) : op == "yrange" ? c.SetYRange(a, b) : c.SetY2Range(a, b);
    } else if (op == "xaxis" || op == "yaxis" || op == "y2axis") {
        if (!num(a) || !num(b))
            return fail();
        std::wstring title = Rest(in);
        auto flags = static_cast<unsigned>(b);
        op == "xaxis"   ? c.SetXAxis(a, title, flags)
        : op == "yaxis" ? c.SetYAxis(a, title, flags)
                        : c.SetY2Axis(a, title, flags);
    } else if (op == "curve") {
        if (!num(a) || !num(b) || !num(f) || !num(g))
            return fail();
        // The numbers are colour, pen, gaps and right, the last two true when not 0. The index
        // returned makes this the curve that following 'point' lines fill.
        s.curve = c.AddCurve(Rest(in), 0, static_cast<COLORREF>(a), static_cast<int>(b), f != 0, g != 0);
    } else if (op == "point") {
        // Y is read as a word first because it may be 'none' instead of a number.
        std::string y;
        if (s.curve < 0 || !num(a) || !(in >> y))
            return fail();
        if (y == "none")
            b = kChartNoValue;
        else if (!lvtool::ParseNumber(y, b))
            return fail();
        // Points are appended by growing the curve by one and filling the new last place: a curve
        // with 0 points gets a count of 1 and its point at index 0.
        int n = c.GetPointCount(s.curve);
        c.SetPointCount(s.curve, n + 1);
        c.SetPoint(s.curve, n, a, b);
    } else if (op == "label") {
        if (!num(a) || !num(b) || !num(f) || !num(g) || !num(h))
            return fail();
        // AddLabel takes its arguments in another order than the script: a is the kind, b the
        // placement, f the position, g the colour and h the pen.
        std::wstring text = Rest(in);
        c.AddLabel(text.c_str(), f, static_cast<COLORREF>(g), static_cast<int>(h), static_cast<unsigned>(a),
                   static_cast<unsigned>(b));
    } else if (op == "recalc" || op == "plot" || op == "grid" || op == "legend" || op == "axes") {
        if (!num(a))
            return fail();
        if (op == "recalc")
            c.RecalcRanges(static_cast<unsigned>(a));
        else if (op == "plot")
            c.m_plotVisible = a != 0;
        else if (op == "grid")
            c.m_gridFlags = static_cast<unsigned>(a);
        else if (op == "legend")
            c.m_legendMode = static_cast<int>(a);
        else
            c.m_axesFlags = static_cast<unsigned>(a);
        // Most branches above write the chart's fields directly, which does not tell the chart
        // anything. Without this call a following 'ticks', 'layout' or 'hit' could answer from the
        // old layout.
        c.InvalidateLayout();
    } else if (op == "cursor") {
        if (!num(a) || !num(b))
            return fail();
        c.SetCursorLine(a, Rest(in), b != 0);
    } else if (op == "scroll") {
        if (!num(a) || !num(b))
            return fail();
        c.SetScrollPos(CPoint(static_cast<int>(a), static_cast<int>(b)));
    } else if (op == "ticks") {
        std::string axis;
        if (!(in >> axis) || (axis != "x" && axis != "y" && axis != "y2"))
            return fail();
        // The layout is measured only when it is out of date, so several queries in a row share
        // one calculation.
        if (c.IsLayoutDirty())
            c.RecalcLayout(dc);
        std::vector<ChartTick> ticks;
        // 'ticks y 200' works out the ticks of the left axis for 200 pixels, while plain 'ticks y'
        // lists those the layout already holds. `step` and `size` are there because the calls need
        // them; they are not printed.
        if (num(a)) {
            int step = 0;
            CSize size;
            if (axis == "x")
                c.ComputeXTicks(dc, static_cast<int>(a), ticks, step);
            else
                c.ComputeYTicks(dc, static_cast<int>(a), axis == "y" ? c.GetYAxis() : c.GetY2Axis(), ticks,
                                step, size);
        } else {
            const ChartLayout& l = c.GetLayout();
            ticks = axis == "x" ? l.xTicks : axis == "y" ? l.leftTicks : l.rightTicks;
        }
        for (const ChartTick& t : ticks)
            std::printf("tick %d %s %s\n", t.pixel, Number(t.value).c_str(), WideToUtf8(t.text).c_str());
    } else if (op == "layout") {
        if (c.IsLayoutDirty())
            c.RecalcLayout(dc);
        const ChartLayout& l = c.GetLayout();
        // Names and values are matched only by position. A new field must go into the format and
        // the argument list at the same place, or the values after it appear under wrong names.
        std::printf(
            "layout title %d x %d left %d right %d legend-right %d legend-bottom %d hscroll %d vscroll %d "
            "title-width %d title-height %d x-height %d left-width %d right-width %d plot-width %d "
            "plot-height %d inner-x %d inner-y %d legend-width %d legend-height %d total-width %d "
            "total-height %d x-step %d left-step %d right-step %d passes %d\n",
            l.title, l.xAxis, l.leftAxis, l.rightAxis, l.legendRight, l.legendBottom, l.hScroll, l.vScroll,
            l.titleWidth, l.titleHeight, l.xAxisHeight, l.leftWidth, l.rightWidth, l.plotWidth, l.plotHeight,
            l.innerX, l.innerY, l.legendWidth, l.legendHeight, l.totalWidth, l.totalHeight, l.xStep,
            l.leftStep, l.rightStep, l.passes);
    } else if (op == "hit") {
        if (!num(a) || !num(b))
            return fail();
        // The hit test depends on where the plot area lies, so the layout has to be current before
        // Click is asked.
        if (c.IsLayoutDirty())
            c.RecalcLayout(dc);
        ChartNotify n = c.Click(static_cast<int>(a), static_cast<int>(b));
        std::printf("hit %d %s\n", n.code, Number(n.x).c_str());
    } else
        return fail();
    return true;
}

// Runs the whole script first, then draws the chart once into the PNG and, if asked, once more
// into the PDF. A script line that cannot be read ends the command with 1 before either file is
// touched, though records printed by earlier lines remain.
int ChartCommand(const lvtool::Args& args)
{
    if (args.size() != 2 && !(args.size() == 4 && args[2] == "--pdf"))
        return lvtool::Usage(kUsage);
    std::ifstream in(args[0]);
    if (!in)
        return lvtool::Fail("cannot read " + args[0]);
    // Created before the chart and the device contexts, and therefore destroyed after them.
    lvtool::GuiApp app;
    Session s;
    s.chart.SetClientSize(s.size);
    {
        // Measuring needs a device context with the screen's fonts.
        CBitmapDC measure(1, 1, nullptr, RGB(255, 255, 255));
        // Counts blank and comment lines too, so the number in a message is the line's place in
        // the script, starting at 1.
        int number = 0;
        for (std::string line; std::getline(in, line);)
            if (!RunLine(s, measure, line, ++number))
                return 1;
        // Sends the records out before drawing begins, so that they do not wait in the buffer
        // while the files are made.
        std::fflush(stdout);
    }
    // The final size is known only after the script has run, so the picture gets a bitmap of its
    // own; the 1 x 1 one above served for measuring only.
    CBitmapDC dc(s.size.cx, s.size.cy, nullptr, RGB(255, 255, 255));
    if (!dc.IsValid())
        return lvtool::Fail("cannot make a bitmap of that size");
    s.chart.SetClientSize(s.size);
    s.chart.Draw(dc);
    // The picture is saved under a temporary name and then renamed, so a failed save leaves an
    // earlier OUT.png as it was. The format is named in the call because Qt would otherwise go by
    // the suffix, which is '.tmp' here.
    const std::string temporary = args[1] + ".tmp";
    if (!dc.GetImage()->save(QString::fromStdString(temporary), "PNG") ||
        std::rename(temporary.c_str(), args[1].c_str()) != 0) {
        std::remove(temporary.c_str());
        return lvtool::Fail("cannot write " + args[1]);
    }
    if (args.size() == 4) {
        const std::string pdf = args[3] + ".tmp";
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf));
        // At 96 dpi the margins of 36 points, half an inch, come to 48 pixels.
        printer.setResolution(96);
        printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                          QMarginsF(36, 36, 36, 36), QPageLayout::Point));
        bool ok;
        {
            // Lives only in this block, so the context is gone before the finished file is
            // renamed.
            CPrinterDC printerDc(&printer);
            if (!printerDc.IsValid())
                return lvtool::Fail("cannot start " + args[3]);
            CPrintInfo info;
            // The calls follow a fixed course: begin, one page, end, and then EndDoc, whose result
            // says whether the document was completed.
            s.chart.BeginPrinting(printerDc, info);
            // The screen size, so that the page matches the screen picture.
            info.m_rectDraw = CRect(0, 0, s.size.cx, s.size.cy);
            s.chart.PrintPage(printerDc, info);
            s.chart.EndPrinting(printerDc, info);
            ok = printerDc.EndDoc();
        }
        // After a failed EndDoc the rename is not tried, and the temporary file is removed in both
        // cases. `ok` then tells the two apart: the message about writing belongs to the rename.
        if (!ok || std::rename(pdf.c_str(), args[3].c_str()) != 0) {
            std::remove(pdf.c_str());
            return ok ? lvtool::Fail("cannot write " + args[3]) : 1;
        }
    }
    return 0;
}

LV_TOOL_COMMAND("chart", kUsage, ChartCommand);

} // namespace
