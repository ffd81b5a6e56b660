// lvtool doc verbs of the elevation and diagrams panes, driving their logic over the
// session's document:
//   view elevation|diagrams W H   attaches the pane, its charts W x H pixels in all
//   pane-toggle smooth|dgm|ascent|gradient   flips an elevation toggle
//   diagrams K1,K2,K3,K4          the diagram kinds by key (as "GraphTypes" stores them)
//   pane-click SLOT X             a click in the plot of chart SLOT at x (data units, metres)
//   pane-dump                     per chart: "chart SLOT title ranges", then its curves
//                                 ("curve SLOT INDEX POINTS NAME"), labels ("label SLOT
//                                 POSITION TEXT") and cursor ("cursor SLOT X TEXT"), blanks
//                                 between fields, texts escaped
//   pane-png OUT.png              the charts stacked into one picture
#include <cstdio>
#include <memory>

#include <QCoreApplication>
#include <QImage>
#include <QPainter>

#include "DocText.h"
#include "DocTool.h"
#include "GuiApp.h"
#include "ItemFile.h"
#include "model/text/Format.h"
#include "model/text/NumberTexts.h"
#include "model/text/TextEncoding.h"
#include "platform/qt/BitmapDC.h"
#include "views/panes/DiagramsPane.h"
#include "views/panes/ElevationPane.h"

namespace lvtool {
namespace {

// Holds one attached pane; View fills either elevation or diagrams and leaves the other null, and
// the verbs test which one is set. Members are destroyed in reverse order, so gui, declared first,
// outlives both panes. Keep it first.
struct PaneSession {
    std::unique_ptr<GuiApp> gui;
    std::unique_ptr<ElevationPane> elevation;
    std::unique_ptr<DiagramsPane> diagrams;
    CSize size;
    // Builds the list afresh from whichever pane is set. The index in it is the SLOT number that
    // pane-dump prints: 0 for the elevation chart, 0 to kSlots - 1 for the diagrams. The pointers
    // are borrowed from the pane and must not be kept beyond it.
    std::vector<ElevationChart*> Charts()
    {
        std::vector<ElevationChart*> out;
        if (elevation)
            out.push_back(&elevation->Chart());
        if (diagrams)
            for (int i = 0; i < DiagramsPane::kSlots; ++i)
                out.push_back(&diagrams->GetSlot(i).chart);
        return out;
    }
};

// Borrowed pointer to the session that s.views owns. View sets it, and the guard entry View puts
// into s.views resets it to null when that list is emptied.
PaneSession* g_panes = nullptr;

bool NeedPane(DocSession& s, std::string& error)
{
    if (!NeedDocument(s, error))
        return false;
    if (!g_panes) {
        error = "no pane: 'view elevation W H' or 'view diagrams W H' first";
        return false;
    }
    return true;
}

// 17 significant digits are enough to tell any two doubles apart, so a dump shows the exact value:
// 0.1 prints as 0.10000000000000001.
std::string Num(double value)
{
    return WideToUtf8(StrFormat(L"%.17g", value));
}

// Shared body of both view verbs. words[0] and words[1] are the verb itself, so W and H are
// words[2] and words[3]. All arguments are checked before anything is torn down, so a rejected
// call keeps the pane already attached. Fractions are cut off: 300.7 becomes 300.
bool View(DocSession& s, const Words& words, std::string& error, bool diagrams)
{
    double w = 0, h = 0;
    if (!NeedDocument(s, error) || words.size() != 4 || !ParseNumber(words[2], w) ||
        !ParseNumber(words[3], h) || w < 1 || h < 1 || w > 10000 || h > 10000)
        return false;
    // From here the command and state verbs go to the document, as the view they were routed to is
    // about to be dropped.
    s.viewTarget = nullptr;
    // Must come before g_panes is set below: emptying the list runs the old guard, which would
    // otherwise null the new pointer.
    s.views.clear();
    auto session = std::make_shared<PaneSession>();
    // Qt allows one application object per process, so the session makes its own only when none
    // exists.
    if (!QCoreApplication::instance())
        session->gui = std::make_unique<GuiApp>();
    session->size = CSize(static_cast<int>(w), static_cast<int>(h));
    if (diagrams) {
        session->diagrams = std::make_unique<DiagramsPane>();
        session->diagrams->SetWindowExists(true);
        session->diagrams->LoadKinds();
        session->diagrams->SetChartArea(session->size);
    } else {
        session->elevation = std::make_unique<ElevationPane>();
        session->elevation->SetWindowExists(true);
    }
    // Each chart gets the full W x H, not a share of it; pane-png sets the same size again before
    // drawing.
    for (ElevationChart* chart : session->Charts())
        chart->SetClientSize(session->size);
    // Registered last, once the window flag and the chart sizes are in place, so a notification
    // finds a pane that is ready.
    if (diagrams)
        s.doc->AddObserver(session->diagrams.get());
    else
        s.doc->AddObserver(session->elevation.get());
    g_panes = session.get();
    // Guard without an object: a shared_ptr made from nullptr and a deleter still calls the
    // deleter, so g_panes is cleared when the list lets go of the session.
    s.views.push_back(std::shared_ptr<void>(nullptr, [](void*) { g_panes = nullptr; }));
    s.views.push_back(session);
    return true;
}

bool ViewElevation(DocSession& s, const Words& words, const std::string&, std::string& error)
{
    return View(s, words, error, false);
}

bool ViewDiagrams(DocSession& s, const Words& words, const std::string&, std::string& error)
{
    return View(s, words, error, true);
}

bool Toggle(DocSession& s, const Words& words, const std::string&, std::string& error)
{
    if (!NeedPane(s, error) || words.size() != 2)
        return false;
    if (!g_panes->elevation) {
        error = "pane-toggle needs the elevation pane";
        return false;
    }
    const struct {
        const char* name;
        ElevationPane::Toggle toggle;
    } names[] = {{"smooth", ElevationPane::kSmooth},
                 {"dgm", ElevationPane::kGroundModel},
                 {"ascent", ElevationPane::kAscent},
                 {"gradient", ElevationPane::kGradient}};
    for (const auto& n : names)
        if (words[1] == n.name) {
            ElevationPane& pane = *g_panes->elevation;
            // Flips the current state, then prints what the pane reports afterwards rather than
            // the value requested.
            pane.SetToggle(n.toggle, !pane.GetToggle(n.toggle));
            DocSession::Print("toggle " + words[1] + " " + (pane.GetToggle(n.toggle) ? "1" : "0"));
            return true;
        }
    error = "no toggle " + words[1];
    return false;
}

bool Diagrams(DocSession& s, const Words& words, const std::string&, std::string& error)
{
    if (!NeedPane(s, error) || words.size() != 2)
        return false;
    if (!g_panes->diagrams) {
        error = "diagrams needs the diagrams pane";
        return false;
    }
    // Parsed into a local array first, so an unknown key leaves the pane's kinds as they were.
    int kinds[DiagramsPane::kSlots] = {};
    if (!ParseNamedIndexList(Utf8ToWide(words[1]), kinds, DiagramsPane::kSlots, DiagramKindKeys(),
                             DiagramKind::kCount)) {
        error = "unknown kinds " + words[1];
        return false;
    }
    DiagramsPane& pane = *g_panes->diagrams;
    // All slots are set before the single Layout and Rebuild, so neither works on a mix of old and
    // new kinds.
    for (int i = 0; i < DiagramsPane::kSlots; ++i)
        pane.GetSlot(i).kind = kinds[i];
    pane.Layout();
    pane.Rebuild(true, true);
    return true;
}

// The slot must parse as a number even for the elevation pane, which then ignores it because it
// has one chart.
bool Click(DocSession& s, const Words& words, const std::string&, std::string& error)
{
    double slot = 0, x = 0;
    if (!NeedPane(s, error) || words.size() != 3 || !ParseNumber(words[1], slot) || !ParseNumber(words[2], x))
        return false;
    ChartNotify notify{ChartNotify::kPlotClick, x, 0};
    if (g_panes->elevation)
        g_panes->elevation->OnChartNotify(notify);
    else
        g_panes->diagrams->OnChartNotify(static_cast<int>(slot), notify);
    return true;
}

bool Dump(DocSession& s, const Words& words, const std::string&, std::string& error)
{
    if (!NeedPane(s, error) || words.size() != 1)
        return false;
    auto charts = g_panes->Charts();
    for (size_t slot = 0; slot < charts.size(); ++slot) {
        const ElevationChart& c = *charts[slot];
        std::string id = std::to_string(slot);
        DocSession::Print("chart " + id + " " + EscapedOrDash(c.GetTitle()) + " x " + Num(c.GetXAxis().min) +
                          " " + Num(c.GetXAxis().max) + " y " + Num(c.GetYAxis().min) + " " +
                          Num(c.GetYAxis().max) + " y2 " + Num(c.GetY2Axis().min) + " " +
                          Num(c.GetY2Axis().max) + " plot " + (c.m_plotVisible ? "1" : "0") + " axes " +
                          std::to_string(c.m_axesFlags));
        for (int i = 0; i < c.GetCurveCount(); ++i) {
            const ChartCurve* curve = c.GetCurve(i);
            std::string line = "curve " + id + " " + std::to_string(i) + " " +
                               std::to_string(curve->points.size()) + " " + EscapedOrDash(curve->name);
            DocSession::Print(line);
            // One "point SLOT INDEX X Y" line per point follows its curve. Y is "none" only where
            // the curve has gaps enabled and the value is kChartNoValue; without gaps that same
            // value prints as a number.
            for (const ChartPoint& p : curve->points)
                DocSession::Print("point " + id + " " + std::to_string(i) + " " + Num(p.x) + " " +
                                  (p.y == kChartNoValue && curve->gaps ? std::string("none") : Num(p.y)));
        }
        for (const ChartLabel& label : c.GetLabels())
            DocSession::Print("label " + id + " " + Num(label.position) + " " + EscapedOrDash(label.text));
        double x = 0;
        std::wstring text;
        if (c.GetCursorLine(&x, &text))
            DocSession::Print("cursor " + id + " " + Num(x) + " " + EscapedOrDash(text));
    }
    return true;
}

bool Png(DocSession& s, const Words& words, const std::string&, std::string& error)
{
    if (!NeedPane(s, error) || words.size() != 2)
        return false;
    std::vector<ElevationChart*> charts;
    // The elevation chart is always drawn. Of the diagrams, slot 0 is always taken, since the list
    // is still empty then, and later slots only if they have curves. With curves in slot 2 alone,
    // slots 0 and 2 are stacked, and a 400 x 200 pane gives a 400 x 400 picture.
    for (ElevationChart* c : g_panes->Charts())
        if (!g_panes->diagrams || c->GetCurveCount() > 0 || charts.empty())
            charts.push_back(c);
    CSize size = g_panes->size;
    QImage out(size.cx, size.cy * static_cast<int>(charts.size()), QImage::Format_RGB32);
    QPainter painter(&out);
    for (size_t i = 0; i < charts.size(); ++i) {
        CBitmapDC dc(size.cx, size.cy, nullptr, RGB(255, 255, 255));
        charts[i]->SetClientSize(size);
        charts[i]->Draw(dc);
        painter.drawImage(0, size.cy * static_cast<int>(i), *dc.GetImage());
    }
    // The painter must let go of the image before it is saved.
    painter.end();
    // Written beside the target and then renamed, so a failed save leaves no half-written picture
    // under the requested name. The format is given explicitly because Qt could not derive it from
    // ".tmp". Either failure removes the temporary file.
    const std::string temporary = words[1] + ".tmp";
    if (!out.save(QString::fromStdString(temporary), "PNG") ||
        std::rename(temporary.c_str(), words[1].c_str())) {
        std::remove(temporary.c_str());
        error = "cannot write " + words[1];
        return false;
    }
    return true;
}

} // namespace
} // namespace lvtool

LV_DOC_VERB("view elevation", "view elevation W H", lvtool::ViewElevation);
LV_DOC_VERB("view diagrams", "view diagrams W H", lvtool::ViewDiagrams);
LV_DOC_VERB("pane-toggle", "pane-toggle smooth|dgm|ascent|gradient", lvtool::Toggle);
LV_DOC_VERB("diagrams", "diagrams K1,K2,K3,K4", lvtool::Diagrams);
LV_DOC_VERB("pane-click", "pane-click SLOT X", lvtool::Click);
LV_DOC_VERB("pane-dump", "pane-dump", lvtool::Dump);
LV_DOC_VERB("pane-png", "pane-png OUT.png", lvtool::Png);
