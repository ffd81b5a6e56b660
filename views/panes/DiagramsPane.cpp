/*
 * Drives four stacked charts over distance from the selected route, track or segment and the items
 * added for comparison. OnUpdate turns document messages into calls of Rebuild, which builds a
 * PointSeries per item, has BuildCharts turn it into a curve in each slot with a kind, and then
 * fits the sliders to the new ranges. In the other direction a slider calls OnRangeChanged, which
 * zooms the charts, while plot clicks and tracker messages lead to SetCursorToPoint. Layout has to
 * be followed by Rebuild, because it hides the plots. Curves keep x in the unit of the distance
 * channel; only the axis and the texts are converted.
 */
#include "views/panes/DiagramsPane.h"

#include <algorithm>
#include <cmath>

#include "core/CAppDoc.h"
#include "core/services/UpdateCode.h"
#include "core/services/UpdateHint.h"
#include "model/items/NoValue.h"
#include "model/items/ProjectData.h"
#include "model/items/Track.h"
#include "model/items/Waypoint.h"
#include "model/settings/Profile.h"
#include "model/settings/Settings.h"
#include "model/text/Format.h"
#include "model/text/NumberTexts.h"
#include "model/text/TimeTexts.h"
#include "views/panes/PaneHints.h"
#include "views/panes/PlotClick.h"

namespace {

constexpr wchar_t kSection[] = L"Appearance\\DlgDiagrams";
constexpr wchar_t kGraphTypes[] = L"GraphTypes";
constexpr COLORREF kGrey = 0x808080;
// Indexed by the position in m_added, so an item changes colour when an older one drops out.
// COLORREF is 0x00BBGGRR: 0xFF0000 is blue.
constexpr COLORREF kAddedColors[DiagramsPane::kMaxAddedItems] = {0x8000, 0xFF0000, 255};

std::wstring ItemName(const MetaItem& item)
{
    std::wstring name;
    item.GetName(name);
    return name;
}

} // namespace

DiagramsPane::DiagramsPane()
{
    // The callbacks capture this; the sliders are members, so they don't outlive the pane.
    m_hSlider.onRangeChanged = [this] { OnRangeChanged(); };
    for (Slot& slot : m_slots) {
        slot.vSlider.m_vertical = true;
        slot.vSlider.m_inverted = true;
        slot.vSlider.onRangeChanged = [this] { OnRangeChanged(); };
    }
}

DiagramsPane::~DiagramsPane() = default;

void DiagramsPane::StateChanged()
{
    if (onStateChanged)
        onStateChanged();
}

std::wstring DiagramsPane::FormatDuration(double value, int decimals, intptr_t)
{
    // A negative number of decimals counts as none.
    return FormatDurationString(value, std::max(decimals, 0));
}

std::wstring DiagramsPane::FormatDateTime(double value, int, intptr_t)
{
    // Rounds down for negative values too: -0.5 gives -1, where a plain cast would give 0.
    return FormatDateTimeString(static_cast<int64_t>(std::floor(value)));
}

void DiagramsPane::LoadKinds()
{
    // Parsed into a buffer first, so that a text that fails to parse leaves the slots as they
    // were. The charts don't follow until Layout and Rebuild run.
    int kinds[kSlots] = {};
    std::wstring text = ProfileGetString(kSection, kGraphTypes, L"");
    if (ParseNamedIndexList(text, kinds, kSlots, DiagramKindKeys(), DiagramKind::kCount))
        for (int i = 0; i < kSlots; ++i)
            m_slots[static_cast<size_t>(i)].kind = kinds[i];
}

void DiagramsPane::SaveKinds() const
{
    int kinds[kSlots];
    for (int i = 0; i < kSlots; ++i)
        kinds[i] = m_slots[static_cast<size_t>(i)].kind;
    // The kinds go out as key texts, so the stored value doesn't depend on the numbers in
    // DiagramKind::Index.
    ProfileWriteString(kSection, kGraphTypes,
                       JoinIndexedTexts(kinds, kSlots, DiagramKindKeys(), DiagramKind::kCount));
}

void DiagramsPane::OnInitialUpdate()
{
    // The order matters: Rebuild reads the unit table that UpdateUnits picks and shows the plots
    // that Layout hides.
    UpdateUnits();
    Layout();
    Rebuild(false, false);
}

void DiagramsPane::SetKind(int slot, int kind)
{
    // Keeps kind a valid index into Kinds(), which BuildCharts and SetCursorToPoint use unchecked.
    if (slot < 0 || slot >= kSlots || kind < 0 || kind >= DiagramKind::kCount)
        return;
    m_slots[static_cast<size_t>(slot)].kind = kind;
    Layout();
    Rebuild(true, true);
}

bool DiagramsPane::UpdateUnits()
{
    CAppDoc* doc = GetDocument();
    // Without a document the pane is metric.
    int system = doc && doc->GetSettings().m_SystemOfMeasurement == 1 ? 1 : 0;
    bool changed = system != m_system;
    m_system = system;
    const DiagramKind& x = Kinds()[0];
    // convert(1) serves as the factor from metres to the shown unit, 0.001 for km. That works
    // because the distance conversions are pure scalings; one with an offset, like Fahrenheit,
    // couldn't be used this way.
    for (Slot& slot : m_slots)
        slot.chart.SetXAxis(x.convert(1), x.emptyText, DT_CENTER);
    StateChanged();
    return changed;
}

void DiagramsPane::Layout()
{
    m_kindCount = 0;
    for (Slot& slot : m_slots) {
        if (slot.kind != DiagramKind::kNone)
            ++m_kindCount;
        slot.chart.SetYAxis(1, L"", DT_VCENTER);
        // Slots without a kind stay like this, as BuildCharts passes over them; for the others it
        // shows the plot and sets axes and legend again.
        slot.chart.m_plotVisible = false;
        slot.chart.m_legendMode = ElevationChart::kLegendNone;
        slot.chart.m_axesFlags = 0;
        slot.chart.m_gridFlags = 2;
        slot.chart.InvalidateLayout();
        // BuildCharts only ever sets this to true, so a slot that leaves the gradient kind has to
        // lose it here.
        slot.symmetric = false;
    }
    if (onLayoutChanged)
        onLayoutChanged();
}

void DiagramsPane::BuildSeries(PointSeries& series, const MetaItem& item)
{
    CAppDoc* doc = GetDocument();
    // Needs a document; Rebuild checks for one before it calls.
    const Settings& settings = doc->GetSettings();
    series.Build(item, settings.m_Method, settings.m_ConcatTrkSeg, settings.m_AscDscThreshold, 0);
    // Step and distance are computed ahead because BuildCharts and BuildHistogram read them
    // without asking for them: distance is the x of the line curves, step the weight in a
    // histogram.
    series.ComputeChannels({PointSeries::kStep, PointSeries::kDistance});
}

// Gives the bins of a histogram kind, set up from the settings, or null for another kind, which
// leaves labelFormat alone. The bins are members reused for each item and slot, so BuildHistogram
// needs a call of this right before it.
HistogramBins* DiagramsPane::BinsFor(int kind, const wchar_t*& labelFormat)
{
    const Settings* settings = GetDocument() ? &GetDocument()->GetSettings() : nullptr;
    HistogramBins* bins = nullptr;
    const std::wstring* text = nullptr;
    int preset = 0;
    switch (kind) {
    case DiagramKind::kGradientHistogram:
        bins = &m_gradientBins, labelFormat = L"%.1lf %% ", preset = 0;
        text = settings ? &settings->m_RegEntryElevHistogramInc : nullptr;
        break;
    case DiagramKind::kHistogramBpm:
        bins = &m_bpmBins, labelFormat = L"%.0lf bpm ", preset = 3;
        text = settings ? &settings->m_RegEntryBpmHistogramInc : nullptr;
        break;
    case DiagramKind::kHistogramRpm:
        bins = &m_cadenceBins, labelFormat = L"%.0lf rpm ", preset = 5;
        text = settings ? &settings->m_RegEntryCadHistogramInc : nullptr;
        break;
    case DiagramKind::kHistogramPower:
        bins = &m_powerBins, labelFormat = L"%.0lfW ", preset = 7;
        text = settings ? &settings->m_RegEntryPowerHistogramInc : nullptr;
        break;
    default:
        return nullptr;
    }
    // Without a document, or when Parse returns 0 for the text, the kind's preset is used.
    if (!text || bins->Parse(text->c_str()) == 0)
        bins->SetPreset(preset);
    return bins;
}

// Draws the histogram lying on its side: the quantity runs along the y axis, and the length of a
// bar on the x axis is the distance covered within that bin.
void DiagramsPane::BuildHistogram(Slot& slot, int curve, PointSeries& series, HistogramBins& bins,
                                  const wchar_t* labelFormat, int channel, double (*convert)(double))
{
    // Re-parsing clears the weights of an earlier item.
    series.ComputeChannel(channel);
    unsigned n = series.GetRecordCount();
    for (unsigned i = 0; i < n; ++i) {
        double value = series.GetValue(i, channel);
        // Each record weighs in with its step, so a bin sums distance and not points; densely
        // recorded stretches don't count for more.
        if (HasValue(value))
            bins.Add(convert(value), series.GetValue(i, PointSeries::kStep));
    }
    int count = bins.GetCount();
    ElevationChart& chart = slot.chart;
    chart.SetPointCount(curve, 5 * count + 1);
    for (int i = 0; i < count; ++i) {
        double lower = bins.Lower(i), upper = bins.Upper(i), weight = bins.Weight(i);
        // Traces one bar: a bin from 5 to 10 with a weight of 300 gives (0, 10), (300, 10), (300,
        // 5), (0, 5). The fifth point has no value and separates the bar from the next.
        chart.SetPoint(curve, 5 * i, 0, upper);
        chart.SetPoint(curve, 5 * i + 1, weight, upper);
        chart.SetPoint(curve, 5 * i + 2, weight, lower);
        chart.SetPoint(curve, 5 * i + 3, 0, lower);
        chart.SetPoint(curve, 5 * i + 4, 0, kChartNoValue);
    }
    double total = n ? series.GetValue(n - 1, PointSeries::kDistance) : 0;
    // The bars may all be shorter than the item; this extra point carries its full distance as x
    // without a value to draw. With no bins it is the curve's only point, at index 0.
    chart.SetPoint(curve, 5 * count, HasValue(total) ? total : 0, kChartNoValue);
    // Starts at 1, so each bin but the first gets a label at its lower edge: 4 bins, 3 labels.
    for (int i = 1; i < count; ++i)
        chart.AddLabel(StrFormat(labelFormat, bins.Lower(i)).c_str(), bins.Lower(i), kGrey, PS_DOT,
                       ChartLabel::kLeftHorizontal, ChartLabel::kRight);
}

// Adds one item as a curve to each slot with a kind. The series must come from BuildSeries, and
// m_itemSeries must already hold the shown item, since relative time is measured against it.
void DiagramsPane::BuildCharts(PointSeries& series, const MetaItem& item, COLORREF color)
{
    const auto& kinds = Kinds();
    std::wstring name = ItemName(item);
    unsigned n = series.GetRecordCount();
    auto distance = series.GetChannel(PointSeries::kDistance);
    for (Slot& slot : m_slots) {
        int k = slot.kind;
        if (k == DiagramKind::kNone)
            continue;
        const DiagramKind& kind = kinds[static_cast<size_t>(k)];
        ElevationChart& chart = slot.chart;
        // Has to be asked before AddCurve: the first curve puts its item's name in the title, a
        // further one takes the name out again and leaves it to the legend to tell the items
        // apart.
        chart.SetTitle(chart.GetCurveCount() == 0 ? StrFormat(L"%s - %s", kind.title.c_str(), name.c_str())
                                                  : kind.title);
        // BuildHistogram replaces this point count with its own.
        int curve = chart.AddCurve(name, static_cast<int>(n), color, PS_SOLID, true, false);
        auto fill = [&](auto value) {
            for (unsigned i = 0; i < n; ++i) {
                double y = value(i);
                // A missing value still takes up a point, so index i means the same record in the
                // curve and in the series.
                chart.SetPoint(curve, static_cast<int>(i), distance[i], HasValue(y) ? y : kChartNoValue);
            }
        };
        auto channelValue = [&](unsigned i) {
            double v = series.GetValue(i, kind.channel);
            return HasValue(v) ? kind.convert(v) : kNoValue;
        };
        if (DiagramKind::IsHistogram(k)) {
            const wchar_t* format = L"";
            if (HistogramBins* bins = BinsFor(k, format))
                BuildHistogram(slot, curve, series, *bins, format, kind.channel, kind.convert);
        } else if (k == DiagramKind::kGradient) {
            series.ComputeChannel(kind.channel);
            fill(channelValue);
            // Marks level ground with a line at 0; the symmetric flag makes Rebuild pass
            // kLeftSymmetric to RecalcRanges.
            chart.AddLabel(nullptr, 0, kGrey, PS_SOLID, ChartLabel::kLeftHorizontal, 1);
            slot.symmetric = true;
        } else if (DiagramKind::IsPace(k)) {
            series.ComputeChannel(kind.channel);
            fill([&](unsigned i) {
                double v = series.GetValue(i, kind.channel);
                // A speed of 0 has no finite pace, so standing still counts as a missing value.
                return HasValue(v) && v != 0 ? kind.convert(v) : kNoValue;
            });
            chart.SetYLabelFormatter(FormatDuration, 0);
        } else if (k == DiagramKind::kTimeElapsed) {
            series.ComputeChannel(PointSeries::kElapsed);
            fill([&](unsigned i) { return series.GetValue(i, PointSeries::kElapsed); });
            chart.SetYLabelFormatter(FormatDuration, 0);
        } else if (k == DiagramKind::kTimeElapsedRelative) {
            // Only the first record is asked for a time; without one no point is set and the axis
            // gets no duration labels.
            if (n && series.GetRecord(0).m_point->HasTime()) {
                fill([&](unsigned i) {
                    double mine = series.ElapsedAtDistance(distance[i]);
                    double theirs = m_itemSeries.ElapsedAtDistance(distance[i]);
                    // Positive when this item is behind the shown one: 620 s against 600 s at the
                    // same distance gives 20. The shown item compared with itself gives 0.
                    return HasValue(mine) && HasValue(theirs) && mine >= 0 && theirs >= 0 ? mine - theirs
                                                                                          : kNoValue;
                });
                chart.SetYLabelFormatter(FormatDuration, 0);
            }
        } else if (k == DiagramKind::kTimeDaytime) {
            fill([&](unsigned i) {
                const Waypoint* p = series.GetRecord(i).m_point;
                return p->HasTime() ? static_cast<double>(p->m_time) : kNoValue;
            });
            chart.SetYLabelFormatter(FormatDateTime, 0);
        } else {
            series.ComputeChannel(kind.channel);
            fill(channelValue);
        }
        bool curves = chart.GetCurveCount() > 0;
        chart.m_plotVisible = curves;
        // Histograms go without the left axis; the labels at their bin edges give the scale.
        chart.m_axesFlags = curves && !DiagramKind::IsHistogram(k) ? ElevationChart::kLeftAxis : 0u;
        chart.m_legendMode =
            chart.GetCurveCount() > 1 ? ElevationChart::kLegendAuto : ElevationChart::kLegendNone;
        chart.InvalidateLayout();
    }
}

// Redoes the charts from the items. The zoom is lost, because the sliders are set to the full new
// ranges. The cursor is carried over as a record number, not as a distance.
void DiagramsPane::Rebuild(bool keepCursor, bool keepAdded)
{
    if (!keepAdded)
        m_added.clear();
    int noted = -1;
    double cursorX = 0;
    // Has to happen before BuildSeries replaces the series the cursor belongs to. Slot 0 will do,
    // even without a kind, since SetCursorToPoint sets the line in each chart.
    if (keepCursor && m_slots[0].chart.GetCursorLine(&cursorX, nullptr))
        noted = m_itemSeries.FindByDistance(cursorX);
    CAppDoc* doc = GetDocument();
    // Added items are drawn only together with a shown one. Without it the charts are emptied, but
    // the items kept in m_added stay there.
    if (m_item.GetKind() != MetaItem::kNone && doc) {
        int last = -1;
        for (int i = 0; i < kSlots; ++i) {
            Slot& slot = m_slots[static_cast<size_t>(i)];
            slot.chart.ClearCurves();
            slot.chart.ClearLabels();
            slot.chart.ShowCursorLine(false);
            // Otherwise a slot that went from pace to another kind would go on showing durations.
            slot.chart.SetYLabelFormatter(nullptr, 0);
            if (slot.kind != DiagramKind::kNone)
                last = i;
        }
        BuildSeries(m_itemSeries, m_item);
        BuildCharts(m_itemSeries, m_item, 255);
        for (size_t c = 0; c < m_added.size(); ++c) {
            PointSeries series;
            BuildSeries(series, m_added[c]);
            // AddItem caps m_added at kMaxAddedItems, so c stays inside kAddedColors.
            BuildCharts(series, m_added[c], kAddedColors[c]);
        }
        // Only the lowest slot with a kind carries the x axis. BuildCharts has just overwritten
        // the flags, so an axis from an earlier rebuild is gone from the slots above.
        if (last >= 0) {
            ElevationChart& chart = m_slots[static_cast<size_t>(last)].chart;
            chart.m_axesFlags |= ElevationChart::kXAxis;
            chart.InvalidateLayout();
        }
    } else {
        m_itemSeries.Reset();
        for (Slot& slot : m_slots) {
            slot.chart.SetTitle(L"");
            slot.chart.m_plotVisible = false;
            slot.chart.m_axesFlags = 0;
            slot.chart.InvalidateLayout();
            slot.chart.ClearCurves();
            slot.chart.ClearLabels();
            slot.chart.ShowCursorLine(false);
        }
    }
    // The horizontal slider takes its range from the topmost slot with a kind; if there is none,
    // the last slot stands in.
    int first = kSlots - 1;
    for (int i = 0; i < kSlots; ++i)
        if (m_slots[static_cast<size_t>(i)].kind != DiagramKind::kNone) {
            first = i;
            break;
        }
    // While the guard is up OnRangeChanged returns at once. A slider callback in the middle of the
    // loop would otherwise push old slider ranges onto charts whose sliders are still to be set.
    m_sliderGuard = true;
    for (int i = 0; i < kSlots; ++i) {
        Slot& slot = m_slots[static_cast<size_t>(i)];
        slot.chart.RecalcRanges(7 | (slot.symmetric ? ElevationChart::kLeftSymmetric : 0u));
        if (i == first) {
            const ChartAxis& x = slot.chart.GetXAxis();
            m_hSlider.SetMinMax(x.min, x.max);
            m_hSlider.SetRange(x.min, x.max);
        }
        const ChartAxis& y = slot.chart.GetYAxis();
        slot.vSlider.SetMinMax(y.min, y.max);
        slot.vSlider.SetRange(y.min, y.max);
    }
    m_sliderGuard = false;
    // Comes after the guard is down, so that a scroll to the cursor reaches the charts. A record
    // past the end of the new series is ignored there.
    if (noted >= 0)
        SetCursorToPoint(noted, true);
    for (Slot& slot : m_slots)
        slot.chart.Redraw();
    StateChanged();
}

void DiagramsPane::AddItem(const MetaItem& item)
{
    int kind = item.GetKind();
    if (kind != MetaItem::kRoute && kind != MetaItem::kTrack && kind != MetaItem::kTrackSegment)
        return;
    m_added.push_back(item);
    // Trimmed from the front after appending, so the new item stays and the oldest goes.
    if (m_added.size() > kMaxAddedItems)
        m_added.erase(m_added.begin());
    Rebuild(true, true);
}

// Puts the cursor of each slot on one record of the shown item. The added items play no part in
// the texts, and a record out of range changes nothing.
void DiagramsPane::SetCursorToPoint(int record, bool scroll)
{
    if (record < 0 || static_cast<unsigned>(record) >= m_itemSeries.GetRecordCount())
        return;
    auto index = static_cast<unsigned>(record);
    const auto& kinds = Kinds();
    double x = m_itemSeries.GetValue(index, PointSeries::kDistance);
    std::wstring start = StrFormat(kinds[0].valueFormat.c_str(), kinds[0].convert(x));
    for (Slot& slot : m_slots) {
        int k = slot.kind;
        const DiagramKind& kind = kinds[static_cast<size_t>(k)];
        // Each text starts with the distance; for slots without a kind, histograms and relative
        // time it ends there too.
        std::wstring text = start;
        // Formatted without arguments just to turn %% into %.
        std::wstring empty = StrFormat(kind.emptyText.c_str());
        auto value = [&](int channel) {
            // BuildCharts computes only what it plots, so the ascent in the elevation text may not
            // have been computed yet.
            m_itemSeries.ComputeChannel(channel);
            return m_itemSeries.GetValue(index, channel);
        };
        if (k == DiagramKind::kElevation) {
            double e = value(PointSeries::kElevation);
            double ascent = value(PointSeries::kAscent);
            // A missing ascent shows as 0, while a missing elevation replaces both numbers by the
            // empty text.
            text += HasValue(e) ? StrFormat(kind.valueFormat.c_str(), kind.convert(e),
                                            kind.convert(HasValue(ascent) ? ascent : 0))
                                : empty;
        } else if (k == DiagramKind::kNone || DiagramKind::IsHistogram(k) ||
                   k == DiagramKind::kTimeElapsedRelative) {
        } else if (DiagramKind::IsPace(k)) {
            double v = value(kind.channel);
            text += HasValue(v) && v != 0 ? StrFormat(kind.valueFormat.c_str(),
                                                      FormatDurationString(kind.convert(v), 0).c_str())
                                          : empty;
        } else if (k == DiagramKind::kTimeElapsed) {
            double t = value(PointSeries::kElapsed);
            text +=
                HasValue(t) ? StrFormat(kind.valueFormat.c_str(), FormatDurationString(t, 0).c_str()) : empty;
        } else if (k == DiagramKind::kTimeDaytime) {
            const Waypoint* p = m_itemSeries.GetRecord(index).m_point;
            text += p->HasTime()
                        ? StrFormat(kind.valueFormat.c_str(), FormatDateTimeString(p->m_time).c_str())
                        : empty;
        } else {
            double v = value(kind.channel);
            text += HasValue(v) ? StrFormat(kind.valueFormat.c_str(), kind.convert(v)) : empty;
        }
        slot.chart.SetCursorLine(x, text, true);
        if (slot.chart.onRepaintNow)
            slot.chart.onRepaintNow();
    }
    // When the slider has moved to bring x into view, the charts have to be given the new range.
    if (scroll && m_hSlider.ScrollToShow(x))
        OnRangeChanged();
}

void DiagramsPane::OnRangeChanged()
{
    if (m_sliderGuard)
        return;
    double left = 0, right = 0;
    m_hSlider.GetRange(left, right);
    for (Slot& slot : m_slots) {
        // The slots share one x range, while each has a y range from its own slider.
        slot.chart.SetXRange(left, right);
        double low = 0, high = 0;
        slot.vSlider.GetRange(low, high);
        slot.chart.SetYRange(low, high);
    }
}

void DiagramsPane::OnChartNotify(int, const ChartNotify& notify)
{
    if (m_item.GetKind() == MetaItem::kNone)
        return;
    if (notify.code == ChartNotify::kPlotClick) {
        // A click in one chart moves the cursor in all of them. It doesn't scroll, as the clicked
        // spot is already in view.
        FocusPlotClick(*this, m_itemSeries, notify.x,
                       [this](int record) { SetCursorToPoint(record, false); });
    } else if (notify.code == ChartNotify::kOtherClick)
        for (Slot& slot : m_slots)
            slot.chart.ShowCursorLine(false);
}

bool DiagramsPane::IsPaneItem(const MetaItem& item) const
{
    // The kind check keeps an empty hint item from matching an empty m_item.
    if (m_item.GetKind() != MetaItem::kNone && item == m_item)
        return true;
    return std::find(m_added.begin(), m_added.end(), item) != m_added.end();
}

// True when the hint's item is one of the pane's or lies inside one, such as a segment of the
// shown track. The opposite case, a hint whose item contains a pane item, is left to NamesAny.
bool DiagramsPane::ConcernsItems(const CUpdateHint& hint) const
{
    const MetaItem& item = hint.GetItem();
    if (IsPaneItem(item))
        return true;
    auto inside = [&](const MetaItem& mine) { return item.IsChildOf(mine); };
    return (m_item.GetKind() != MetaItem::kNone && inside(m_item)) ||
           std::any_of(m_added.begin(), m_added.end(), inside);
}

// Whether the hint's indexes name the shown item (unless `addedOnly`) or an added item in
// the hint's item; a segment is named through its track too. The added items named go to
// `addedNamed`.
bool DiagramsPane::NamesAny(const CUpdateHint& hint, bool addedOnly, std::vector<size_t>* addedNamed) const
{
    CAppDoc* doc = GetDocument();
    if (!doc)
        return false;
    auto named = [&](const MetaItem& item) { return HintNamesItem(doc->GetProject(), hint, item); };
    bool any = false;
    if (!addedOnly && m_item.GetKind() != MetaItem::kNone && named(m_item))
        any = true;
    for (size_t i = 0; i < m_added.size(); ++i)
        if (named(m_added[i])) {
            any = true;
            // The indexes go out in ascending order, which the erasing in OnUpdate relies on.
            if (addedNamed)
                addedNamed->push_back(i);
        }
    return any;
}

void DiagramsPane::OnUpdate(UpdateSender sender, UpdateCode code, CUpdateHint* hint)
{
    switch (code) {
    case UpdateCode::ProjectReplaced:
        // Cleared before Rebuild, which would otherwise build a series from an item of the
        // replaced project.
        m_item.Clear();
        UpdateUnits();
        Rebuild(false, false);
        break;
    case UpdateCode::SettingsDistances:
    case UpdateCode::SettingsElevationProfile:
    case UpdateCode::SettingsHistograms:
    case UpdateCode::ConcatTrackSegments:
        Rebuild(false, false);
        break;
    case UpdateCode::SettingsUnits:
        if (UpdateUnits())
            StateChanged();
        Rebuild(true, true);
        break;
    case UpdateCode::SelectItem:
        // Selecting the shown item again does nothing, so cursor, zoom and added items survive.
        // Another selection drops them, and one that is no route, track or segment empties the
        // pane.
        if (hint && !(hint->GetItem() == m_item)) {
            int kind = hint->GetItem().GetKind();
            if (kind == MetaItem::kRoute || kind == MetaItem::kTrack || kind == MetaItem::kTrackSegment)
                m_item = hint->GetItem();
            else
                m_item.Clear();
            Rebuild(false, false);
        }
        break;
    case UpdateCode::Removed:
        // A removal inside a pane item keeps the added items but not the cursor; an insertion or
        // reordering drops both.
        if (hint && ConcernsItems(*hint))
            Rebuild(false, true);
        break;
    case UpdateCode::Inserted:
    case UpdateCode::Reordered:
        if (hint && ConcernsItems(*hint))
            Rebuild(false, false);
        break;
    case UpdateCode::Removing: {
        if (!hint)
            break;
        // The shown item alone first: the added ones are set aside for the question.
        std::vector<MetaItem> added;
        added.swap(m_added);
        bool shownNamed = m_item.GetKind() != MetaItem::kNone && NamesAny(*hint, false, nullptr);
        added.swap(m_added);
        std::vector<size_t> named;
        // The added items are compared with the shown one, so they go along with it.
        if (shownNamed) {
            m_item.Clear();
            Rebuild(false, false);
        } else if (NamesAny(*hint, true, &named)) {
            // Erases from the back so that the indexes still to come stay right: with 0 and 2
            // named, 2 goes first and 0 still means the same item.
            for (auto i = named.rbegin(); i != named.rend(); ++i)
                m_added.erase(m_added.begin() + static_cast<std::ptrdiff_t>(*i));
            Rebuild(true, true);
        }
        break;
    }
    case UpdateCode::Changed:
        if (hint && (ConcernsItems(*hint) || NamesAny(*hint, false, nullptr)))
            Rebuild(true, true);
        break;
    case UpdateCode::Tracker:
        // A message the pane sent itself must not move its cursor again.
        if (sender.Is(this) || !hint || m_item.GetKind() == MetaItem::kNone)
            break;
        // Hidden first, so that a hint for another item, or one without a matching record, leaves
        // no outdated cursor behind.
        for (Slot& slot : m_slots)
            slot.chart.ShowCursorLine(false);
        if (hint->GetItem() == m_item || hint->GetItem().IsChildOf(m_item)) {
            const int record = HintedRecord(*hint, m_itemSeries);
            if (record >= 0)
                SetCursorToPoint(record, true);
        }
        break;
    default:
        break;
    }
}

bool DiagramsPane::IsPrintable() const
{
    // m_kindCount is as fresh as the last Layout; PrintPage divides the page by it.
    return m_windowExists && m_item.GetKind() != MetaItem::kNone && m_kindCount > 0;
}

void DiagramsPane::SetPrintOptions(bool preserveRange, bool preserveAspectRatio)
{
    m_preserveRange = preserveRange;
    m_preserveAspect = preserveAspectRatio;
}

void DiagramsPane::BeginPrinting(CDC& dc, CPrintInfo& info)
{
    for (Slot& slot : m_slots)
        if (slot.kind != DiagramKind::kNone)
            slot.chart.BeginPrinting(dc, info);
    // All diagrams share a single page.
    info.m_nMaxPage = 1;
}

void DiagramsPane::EndPrinting(CDC& dc, CPrintInfo& info)
{
    for (Slot& slot : m_slots)
        if (slot.kind != DiagramKind::kNone)
            slot.chart.EndPrinting(dc, info);
}

// Prints the very charts that are on screen, one band for each slot with a kind, so the ranges and
// the drawing rectangle changed on the way have to be put back.
void DiagramsPane::PrintPage(CDC& dc, CPrintInfo& info)
{
    CRect saved = info.m_rectDraw;
    const CRect area = m_preserveAspect ? KeepAspect(info.m_rectDraw, m_chartArea) : info.m_rectDraw;
    int n = m_kindCount;
    int j = 0;
    for (Slot& slot : m_slots) {
        if (slot.kind == DiagramKind::kNone || n == 0)
            continue;
        // Neighbouring bands share an edge, so rounding leaves no gap: for a height of 1000 from
        // top 0 and 3 slots they are 0 to 333, 333 to 666 and 666 to 1000.
        CRect band(area.left, area.top + area.Height() * j / n, area.right,
                   j + 1 == n ? area.bottom : area.top + area.Height() * (j + 1) / n);
        ++j;
        ChartAxis x = slot.chart.GetXAxis(), y = slot.chart.GetYAxis();
        // Unless the range is to be preserved, the sliders' full extent is printed, whatever the
        // zoom.
        if (!m_preserveRange) {
            double min = 0, max = 0;
            m_hSlider.GetMinMax(min, max);
            slot.chart.SetXRange(min, max);
            slot.vSlider.GetMinMax(min, max);
            slot.chart.SetYRange(min, max);
        }
        int level = dc.SaveDC();
        dc.IntersectClipRect(band);
        info.m_rectDraw = band;
        slot.chart.PrintPage(dc, info);
        // SaveDC returns 0 on failure, and then there is no saved state to restore.
        if (level)
            dc.RestoreDC(level);
        if (!m_preserveRange) {
            slot.chart.SetXRange(x.min, x.max);
            slot.chart.SetYRange(y.min, y.max);
        }
    }
    info.m_rectDraw = saved;
}
