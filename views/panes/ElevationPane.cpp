/*
 * Turns the selected item into curves on a chart and keeps chart, sliders, labels and cursor in
 * step with the document. OnUpdate receives document changes and either swaps m_item and calls
 * Rebuild, or touches just the labels or the cursor. Rebuild resets both series, fills the item's,
 * adds the curves, and then sets ranges, labels, sliders and cursor, in that order because the
 * later steps read the earlier results. Slider moves flow back to the chart through
 * OnRangeChanged, which m_sliderGuard mutes while Rebuild writes the sliders. Cursor positions are
 * record indexes of m_itemSeries; the ground model is matched to them by distance.
 */
#include "views/panes/ElevationPane.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include "core/CAppDoc.h"
#include "core/services/UpdateCode.h"
#include "core/services/UpdateHint.h"
#include "model/geo/CrossTrack.h"
#include "model/geo/GeoLine.h"
#include "model/items/NoValue.h"
#include "model/items/ProjectData.h"
#include "model/items/Track.h"
#include "model/items/Waypoint.h"
#include "model/settings/Settings.h"
#include "model/text/Format.h"
#include "views/panes/PaneHints.h"
#include "views/panes/PlotClick.h"

namespace {

// A COLORREF holds red in its lowest byte and blue in its third, so 255 is pure red and 0xFF0000
// is pure blue.
constexpr COLORREF kRed = 255;
constexpr COLORREF kGreen = 0x8000;
constexpr COLORREF kBlue = 0xFF0000;
constexpr COLORREF kMagenta = 0xFF00FF;
constexpr COLORREF kGrey = 0x808080;
constexpr COLORREF kDarkGreen = 0x7F00;

// Replaces a missing value by 0, for places that need a number to plot or print.
double OrZero(double value)
{
    return HasValue(value) ? value : 0;
}

// Judges the whole series by the ascent of its last record, so ComputeProfile has to run first, as
// it does before the calls here. The n > 0 test comes first because n - 1 on an empty series would
// wrap round to the largest unsigned number.
bool HasElevations(const PointSeries& series)
{
    unsigned n = series.GetRecordCount();
    return n > 0 && HasValue(series.GetValue(n - 1, PointSeries::kAscent));
}

// Fills the channels that the curves, the summary and the cursor text read. Code that reads a
// series runs this first.
void ComputeProfile(PointSeries& series)
{
    series.ComputeChannels({PointSeries::kStep, PointSeries::kDistance, PointSeries::kElevation,
                            PointSeries::kAscent, PointSeries::kDescent, PointSeries::kGradient});
}

} // namespace

ElevationPane::ElevationPane()
{
    // Both sliders share one handler, which reads both ranges again whichever of them moved.
    m_hSlider.onRangeChanged = [this] { OnRangeChanged(); };
    m_vSlider.onRangeChanged = [this] { OnRangeChanged(); };
    m_vSlider.m_vertical = true;
    m_vSlider.m_inverted = true;
    // The same blank state that Rebuild sets when there is no item or no document.
    m_chart.m_plotVisible = false;
    m_chart.m_axesFlags = 0;
    m_chart.InvalidateLayout();
}

ElevationPane::~ElevationPane()
{
    // Without this the document could go on notifying a pane that no longer exists.
    if (CAppDoc* doc = GetDocument())
        doc->RemoveObserver(this);
}

void ElevationPane::StateChanged()
{
    if (onStateChanged)
        onStateChanged();
}

void ElevationPane::OnInitialUpdate()
{
    Rebuild(false);
}

// Rebuilds from scratch, since smoothing changes how the series are built and the other flags
// change which curves and axes exist. Switching on kGroundModel without a local source does not
// last: Rebuild clears the flag again and StateChanged reports it. The cursor is dropped.
void ElevationPane::SetToggle(Toggle toggle, bool on)
{
    switch (toggle) {
    case kSmooth:
        m_smooth = on;
        break;
    case kGroundModel:
        m_groundModel = on;
        break;
    case kAscent:
        m_ascent = on;
        break;
    case kGradient:
        m_gradient = on;
        break;
    }
    Rebuild(false);
}

bool ElevationPane::GetToggle(Toggle toggle) const
{
    switch (toggle) {
    case kSmooth:
        return m_smooth;
    case kGroundModel:
        return m_groundModel;
    case kAscent:
        return m_ascent;
    case kGradient:
        return m_gradient;
    }
    return false;
}

// An item of another kind empties the pane instead of leaving the former profile up. The chart
// does not change until the caller runs Rebuild.
void ElevationPane::SetItem(const MetaItem& item)
{
    int kind = item.GetKind();
    if (kind == MetaItem::kRoute || kind == MetaItem::kTrack || kind == MetaItem::kTrackSegment)
        m_item = item;
    else
        m_item.Clear();
}

// Builds the text that becomes the name of the elevation curve. It reads computed channels, so
// AddProfileCurves calls it after ComputeProfile.
std::wstring ElevationPane::Summary(PointSeries& series, bool groundModel) const
{
    std::wstring name;
    m_item.GetName(name);
    unsigned n = series.GetRecordCount();
    double total = n ? OrZero(series.GetValue(n - 1, PointSeries::kDistance)) : 0;
    std::wstring distance = m_units.FormatDistance(total, 1);
    if (!HasElevations(series)) {
        if (groundModel)
            return StrFormat(L"DGM\n%s\nno elevation data", distance.c_str());
        return StrFormat(L"%s\n%s\nno elevation data", name.c_str(), distance.c_str());
    }
    std::wstring ascent = m_units.FormatElevation(series.GetValue(n - 1, PointSeries::kAscent));
    // The sign of the descent is dropped because the text puts its own minus after the number.
    std::wstring descent = m_units.FormatElevation(std::fabs(series.GetValue(n - 1, PointSeries::kDescent)));
    std::wstring text;
    // The ground model's text carries the item's name just when no curve has been added yet, which
    // happens when the item has no elevations and Rebuild left its curve out. Otherwise the item's
    // own curve already names it.
    if (groundModel)
        text =
            (m_chart.GetCurveCount() == 0 ? StrFormat(L"%s (DGM)\n", name.c_str()) : std::wstring(L"DGM\n")) +
            StrFormat(L"%s\n%s+, %s-", distance.c_str(), ascent.c_str(), descent.c_str());
    else
        text =
            StrFormat(L"%s\n%s\n%s+, %s-", name.c_str(), distance.c_str(), ascent.c_str(), descent.c_str());
    // The bounds start crossed, so high >= low holds afterwards only if at least one elevation was
    // found. Elevations of 120, missing and 95 give max 120 and min 95.
    double high = -DBL_MAX, low = DBL_MAX;
    for (double e : series.GetChannel(PointSeries::kElevation))
        if (HasValue(e)) {
            high = std::max(high, e);
            low = std::min(low, e);
        }
    if (high >= low)
        text += StrFormat(L"\nmax %s, min %s", m_units.FormatElevation(high).c_str(),
                          m_units.FormatElevation(low).c_str());
    return text;
}

// Adds the curves of one series: elevation first, then gradient on the right axis and ascent on
// the left if they are switched on and the series has elevations.
void ElevationPane::AddProfileCurves(PointSeries& series, bool groundModel)
{
    ComputeProfile(series);
    int n = static_cast<int>(series.GetRecordCount());
    auto distance = series.GetChannel(PointSeries::kDistance);
    auto fill = [&](int channel, const std::wstring& name, COLORREF color, int pen, bool right) {
        auto values = series.GetChannel(channel);
        // The curve is created with n points, so a missing value is plotted at 0 and not left out.
        int curve = m_chart.AddCurve(name, n, color, pen, false, right);
        for (int i = 0; i < n; ++i)
            m_chart.SetPoint(curve, i, distance[static_cast<size_t>(i)],
                             OrZero(values[static_cast<size_t>(i)]));
    };
    bool elevations = HasElevations(series);
    // This curve is added even without elevations, as a line at 0, so that its name can still show
    // the distance. Summary runs before AddCurve and so counts just the curves that were there
    // before.
    fill(PointSeries::kElevation, Summary(series, groundModel), groundModel ? kBlue : kRed, PS_SOLID, false);
    if (m_gradient && elevations)
        fill(PointSeries::kGradient, groundModel ? L"DGM Gradient [%]" : L"Gradient [%]",
             groundModel ? kMagenta : kGreen, PS_SOLID, true);
    if (m_ascent && elevations)
        fill(PointSeries::kAscent, groundModel ? L"DGM Ascent" : L"Ascent", groundModel ? kBlue : kRed,
             PS_DOT, false);
}

// Resamples the item, asks the document for the elevation of the resulting points and plots them
// as a second series. It needs a document and an m_itemSeries with its distances computed, which
// Rebuild provides.
void ElevationPane::BuildGroundModel()
{
    CAppDoc* doc = GetDocument();
    const Settings& settings = doc->GetSettings();
    double spacing = settings.m_AscDscDist;
    int limit = settings.m_AscDscSampleLimit;
    double n = m_itemSeries.GetRecordCount();
    // A limit of 0 leaves the configured spacing as it is. An item that already has more points
    // than the limit gets the largest possible spacing, so that resampling has no reason to add
    // points between them.
    if (limit != 0) {
        if (limit < n)
            spacing = DBL_MAX;
        else {
            double total =
                n ? OrZero(m_itemSeries.GetValue(static_cast<unsigned>(n) - 1, PointSeries::kDistance)) : 0;
            // Widens the spacing when the estimated number of points exceeds the limit. With
            // 10,000 m, a spacing of 10, 200 records and a limit of 500, the estimate is 1000 +
            // 200, so the spacing becomes 10,000 / 300, about 33.3 m. As n is a double, a limit
            // equal to n gives infinity and not an integer division by zero.
            if (std::floor(total / spacing) + n > limit)
                spacing = total / (limit - n);
        }
    }
    // Rebuild has reset m_groundSeries by now, so none of its records can still point at the
    // waypoints deleted here.
    m_groundPoints.m_points.DeleteAll();
    m_item.Resample(m_groundPoints, spacing, settings.m_Method);
    IndexSet all;
    for (unsigned i = 0; i < m_groundPoints.m_points.GetCount(); ++i)
        all.Insert(static_cast<int32_t>(i));
    if (!all.IsEmpty())
        doc->QueryElevations(m_groundPoints, all, true);
    MetaItem list;
    list.SetWaypointList(&m_groundPoints);
    m_groundSeries.Build(list, settings.m_Method, settings.m_ConcatTrkSeg, settings.m_AscDscThreshold,
                         m_smooth ? settings.m_SmoothingRadius : 0);
    AddProfileCurves(m_groundSeries, true);
}

// Recreates the chart from m_item and the current settings, and resets the zoom to the full
// extent. With keepCursor the cursor returns to the record it stood on, which makes sense only if
// the records have kept their order. It copes with a missing document or item by blanking the
// chart.
void ElevationPane::Rebuild(bool keepCursor)
{
    CAppDoc* doc = GetDocument();
    const Settings* settings = doc ? &doc->GetSettings() : nullptr;
    m_units.Init(settings ? settings->m_SystemOfMeasurement : 0);
    const UnitEntry& largest = m_units.GetLargestUnit();
    const UnitEntry& elevation = m_units.GetElevationUnit();
    m_chart.SetXAxis(largest.m_perMetre, largest.m_name, DT_CENTER);
    m_chart.SetYAxis(elevation.m_perMetre, elevation.m_name, DT_VCENTER);
    m_chart.SetY2Axis(1, L"%", DT_VCENTER);
    m_chart.m_gridFlags = 3;

    // The source may have gone since the flag was set, so the toggle is switched off here and
    // StateChanged at the end lets the window follow.
    m_groundModelAvailable = doc && doc->HasSource(true);
    if (!m_groundModelAvailable)
        m_groundModel = false;

    // The cursor's record has to be looked up now, because the steps below hide the cursor line
    // and empty the series that the search uses.
    int noted = -1;
    double cursorX = 0;
    if (keepCursor && m_chart.GetCursorLine(&cursorX, nullptr))
        noted = m_itemSeries.FindByDistance(cursorX);

    m_chart.ClearCurves();
    m_chart.ClearLabels();
    m_chart.ShowCursorLine(false);
    m_itemSeries.Reset();
    m_groundSeries.Reset();
    if (m_item.GetKind() == MetaItem::kNone || !doc) {
        m_chart.SetTitle(L"");
        m_chart.m_plotVisible = false;
        m_chart.m_axesFlags = 0;
        m_chart.InvalidateLayout();
    } else {
        m_chart.SetTitle(m_smooth ? L"Elevation (smoothed)" : L"Elevation");
        m_chart.m_plotVisible = true;
        m_chart.m_axesFlags = ElevationChart::kXAxis | ElevationChart::kLeftAxis;
        m_chart.InvalidateLayout();
        m_itemSeries.Build(m_item, settings->m_Method, settings->m_ConcatTrkSeg, settings->m_AscDscThreshold,
                           m_smooth ? settings->m_SmoothingRadius : 0);
        // Needed even when AddProfileCurves is skipped: HasElevations reads the ascent and
        // BuildGroundModel the total distance.
        ComputeProfile(m_itemSeries);
        // With the ground model on, an item without elevations gets no curve of its own, as its
        // line at 0 would stretch the axis away from the ground model's heights.
        if (!m_groundModel || HasElevations(m_itemSeries))
            AddProfileCurves(m_itemSeries, false);
        if (m_groundModel)
            BuildGroundModel();
        m_chart.RecalcRanges(ElevationChart::kXAxis | ElevationChart::kLeftAxis | ElevationChart::kRightAxis |
                             ElevationChart::kRightSymmetric);
        const ChartAxis& y = m_chart.GetYAxis();
        // A flat profile would give an axis of no height. A range of 0 to 0, as from an item
        // without elevations, becomes -1 to 1.
        if (y.min == y.max)
            m_chart.SetYRange(y.min - 1, y.max + 1);
        const ChartAxis& y2 = m_chart.GetY2Axis();
        if (y2.min == y2.max)
            m_chart.SetY2Range(y2.min - 1, y2.max + 1);
        // Comes after RecalcRanges, whose x axis it tests, and before the zero mark, because it
        // starts by clearing the labels.
        AddWaypointLabels();
        if (m_gradient) {
            m_chart.m_axesFlags |= ElevationChart::kRightAxis;
            m_chart.InvalidateLayout();
            AddGradientZeroMark();
        }
    }
    // Setting a slider can call OnRangeChanged, which would copy the other slider's old range into
    // the chart while just one of them is up to date.
    m_sliderGuard = true;
    const ChartAxis& x = m_chart.GetXAxis();
    m_hSlider.SetMinMax(x.min, x.max);
    m_hSlider.SetRange(x.min, x.max);
    const ChartAxis& y = m_chart.GetYAxis();
    m_vSlider.SetMinMax(y.min, y.max);
    m_vSlider.SetRange(y.min, y.max);
    m_sliderGuard = false;
    // Has to follow the release of the guard and the new slider bounds, since scrolling to the
    // cursor goes through OnRangeChanged. A record past the end of a shortened item is ignored
    // there.
    if (noted >= 0)
        SetCursorToPoint(noted, true);
    m_chart.Redraw();
    StateChanged();
}

// Labels the project's waypoints that lie near the item, at the distance along it where it passes
// them. A waypoint gets several labels if the item passes it at places far enough apart.
void ElevationPane::AddWaypointLabels()
{
    m_chart.ClearLabels();
    CAppDoc* doc = GetDocument();
    if (!doc)
        return;
    const Settings& settings = doc->GetSettings();
    const Wpts& waypoints = doc->GetProject().m_waypoints;
    const ChartAxis& x = m_chart.GetXAxis();
    int kind = m_item.GetKind();
    unsigned n = m_itemSeries.GetRecordCount();
    // A track segment is left without waypoint labels, as are hidden waypoints, an empty series
    // and an axis without extent. The old labels are gone by then.
    if (!settings.m_ElevShowWaypoints || x.min == x.max || waypoints.m_points.IsEmpty() ||
        !waypoints.m_visible || (kind != MetaItem::kRoute && kind != MetaItem::kTrack) || n == 0)
        return;
    m_itemSeries.ComputeChannels({PointSeries::kStep, PointSeries::kDistance});
    auto total = m_itemSeries.GetChannel(PointSeries::kDistance);
    auto step = m_itemSeries.GetChannel(PointSeries::kStep);
    struct Candidate {
        double position;
        double distance;
        const Waypoint* point;
        unsigned segment;
    };
    std::vector<Candidate> candidates;
    // Metres per radian of the sphere the cross-track distance is measured on.
    const double radius = 20001600 / (4 * std::atan(1.0));
    for (unsigned w = 0; w < waypoints.m_points.GetCount(); ++w) {
        const Waypoint* p = waypoints.m_points.GetAt(w);
        // A single record has no leg to measure against, so the plain distance to that point
        // decides.
        if (n == 1) {
            const Waypoint* q = m_itemSeries.GetRecord(0).m_point;
            double d = 0, azimuth = 0;
            GeoDistanceAzimuth(q->m_lon, q->m_lat, p->m_lon, p->m_lat, d, azimuth, 0);
            if (d <= settings.m_ElevProximity)
                candidates.push_back({total[0], d, p, 0});
            continue;
        }
        // Marks where this waypoint's candidates begin, so that the merging below cannot replace
        // one that belongs to another waypoint.
        size_t first = candidates.size();
        for (unsigned j = 1; j < n; ++j) {
            const Waypoint* a = m_itemSeries.GetRecord(j - 1).m_point;
            const Waypoint* b = m_itemSeries.GetRecord(j).m_point;
            double fraction = 0;
            // The angle times the radius gives metres: 20001600 / pi is about 6,366,707, so
            // 0.00001 radians is about 64 m.
            double d =
                CrossTrackAngle(a->m_lat, a->m_lon, b->m_lat, b->m_lon, p->m_lat, p->m_lon, &fraction) *
                radius;
            // The negated test also skips a distance that is not a number.
            if (!(d < settings.m_ElevProximity))
                continue;
            // The fraction tells how far along the leg the nearest spot lies. With 500 m up to the
            // leg's start, a leg of 200 m and a fraction of 0.25, the label goes to 550 m.
            double position = total[j - 1] + step[j] * fraction;
            // Neighbouring legs near the same waypoint count as one pass, and the closer spot
            // wins. With a limit of 100, spots at 550 m (30 m away) and 600 m (20 m away) leave
            // one label at 600 m, while a return at 2,000 m gets its own.
            if (candidates.size() > first &&
                position - candidates.back().position < settings.m_ElevProximityLimit) {
                if (d < candidates.back().distance)
                    candidates.back() = {position, d, p, j};
            } else
                candidates.push_back({position, d, p, j});
        }
    }
    // Candidates were gathered waypoint by waypoint and are put in order along the item; the
    // stable sort keeps the list order of waypoints at equal positions.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.position < b.position; });
    for (const Candidate& c : candidates) {
        std::wstring text = c.point->Name();
        // A setting of 0 switches the distance off. With 50, a waypoint 80 m away shows its
        // distance in brackets and one 30 m away does not.
        if (settings.m_ElevProximityLabel != 0 && c.distance >= settings.m_ElevProximityLabel)
            text = StrFormat(L"%s (%s)", text.c_str(), m_units.FormatDistance(c.distance, 1).c_str());
        m_chart.AddLabel(text.c_str(), c.position, kDarkGreen, PS_SOLID, ChartLabel::kVertical,
                         ChartLabel::kTop);
    }
    if (!candidates.empty())
        m_chart.Redraw();
}

// Compares addresses, so a different list with equal contents does not count.
bool ElevationPane::IsProjectWaypoints(const CUpdateHint& hint) const
{
    CAppDoc* doc = GetDocument();
    return doc && hint.GetItem().GetKind() == MetaItem::kWaypointList &&
           hint.GetItem().GetWaypointList() == &doc->GetProject().m_waypoints;
}

void ElevationPane::AddGradientZeroMark()
{
    if (m_gradient)
        m_chart.AddLabel(nullptr, 0, kGrey, PS_SOLID, ChartLabel::kRightHorizontal, 1);
}

void ElevationPane::RefreshWaypointLabels()
{
    // Only a route or a track shows waypoints; the labels start from a clear chart, so the
    // gradient's zero mark is put back after them.
    const int kind = m_item.GetKind();
    if (kind != MetaItem::kRoute && kind != MetaItem::kTrack)
        return;
    AddWaypointLabels();
    AddGradientZeroMark();
    m_chart.Redraw();
}

// Clearing removes the gradient's zero mark too, hence the call that puts it back.
void ElevationPane::ClearWaypointLabels()
{
    m_chart.ClearLabels();
    AddGradientZeroMark();
    m_chart.Redraw();
}

// Moves the cursor line to a record of m_itemSeries and writes the values there beside it. An
// index out of range is ignored, so callers may pass one noted before a rebuild.
void ElevationPane::SetCursorToPoint(int record, bool scroll)
{
    if (record < 0 || static_cast<unsigned>(record) >= m_itemSeries.GetRecordCount())
        return;
    ComputeProfile(m_itemSeries);
    auto index = static_cast<unsigned>(record);
    double x = m_itemSeries.GetValue(index, PointSeries::kDistance);
    double elevation = m_itemSeries.GetValue(index, PointSeries::kElevation);
    double ascent = m_itemSeries.GetValue(index, PointSeries::kAscent);
    double gradient = m_itemSeries.GetValue(index, PointSeries::kGradient);
    bool fromGroundModel = false;
    // The resampled series has other indexes than the item's, so its record is found by distance.
    // If there is one, its values replace the item's, even where they are missing.
    if (m_groundModel) {
        int g = m_groundSeries.FindByDistance(x);
        if (g >= 0) {
            ComputeProfile(m_groundSeries);
            auto gi = static_cast<unsigned>(g);
            elevation = m_groundSeries.GetValue(gi, PointSeries::kElevation);
            ascent = m_groundSeries.GetValue(gi, PointSeries::kAscent);
            gradient = m_groundSeries.GetValue(gi, PointSeries::kGradient);
            fromGroundModel = true;
        }
    }
    std::wstring distance = m_units.FormatDistance(x, 1);
    std::wstring text;
    // Without an elevation the text is the distance alone. With one, a missing ascent reads as 0
    // but a missing gradient is left out.
    if (HasValue(elevation)) {
        text = StrFormat(L"%s \u00B7 %s \u00B7 %s+", m_units.FormatElevation(elevation).c_str(),
                         distance.c_str(), m_units.FormatElevation(OrZero(ascent)).c_str());
        if (HasValue(gradient))
            text += StrFormat(L" \u00B7 %s", FormatPercent(gradient).c_str());
        if (fromGroundModel)
            text += L" (DGM)";
    } else
        text = distance;
    m_chart.SetCursorLine(x, text, true);
    // A click in the chart passes scroll as false, so the view does not shift under the mouse.
    if (scroll && m_hSlider.ScrollToShow(x))
        OnRangeChanged();
    if (m_chart.onRepaintNow)
        m_chart.onRepaintNow();
}

void ElevationPane::OnRangeChanged()
{
    if (m_sliderGuard)
        return;
    double left = 0, right = 0;
    m_hSlider.GetRange(left, right);
    m_chart.SetXRange(left, right);
    // The same two variables now hold the lower and upper bound of the vertical slider.
    m_vSlider.GetRange(left, right);
    m_chart.SetYRange(left, right);
}

void ElevationPane::OnChartNotify(const ChartNotify& notify)
{
    if (m_item.GetKind() == MetaItem::kNone)
        return;
    if (notify.code == ChartNotify::kPlotClick) {
        // OnUpdate ignores Tracker updates that this pane sent, so the pane's own cursor is placed
        // through this function.
        FocusPlotClick(*this, m_itemSeries, notify.x,
                       [this](int record) { SetCursorToPoint(record, false); });
    } else if (notify.code == ChartNotify::kOtherClick)
        m_chart.ShowCursorLine(false);
}

bool ElevationPane::ConcernsItem(const CUpdateHint& hint) const
{
    const MetaItem& item = hint.GetItem();
    return item == m_item || item.IsChildOf(m_item);
}

bool ElevationPane::NamesItem(const CUpdateHint& hint) const
{
    CAppDoc* doc = GetDocument();
    return doc && m_item.GetKind() != MetaItem::kNone && HintNamesItem(doc->GetProject(), hint, m_item);
}

void ElevationPane::OnUpdate(UpdateSender sender, UpdateCode code, CUpdateHint* hint)
{
    switch (code) {
    case UpdateCode::ProjectReplaced:
        // The item belongs to the old project and has to go before Rebuild could read it.
        m_item.Clear();
        Rebuild(false);
        break;
    case UpdateCode::SettingsDistances:
    case UpdateCode::SettingsElevationProfile:
    case UpdateCode::SettingsElevationSources:
    case UpdateCode::SettingsUnits:
    case UpdateCode::ConcatTrackSegments:
        Rebuild(false);
        break;
    case UpdateCode::SelectItem:
        // Selecting the shown item again does nothing, which keeps the zoom and the cursor.
        if (hint && !(hint->GetItem() == m_item)) {
            SetItem(hint->GetItem());
            Rebuild(false);
        }
        break;
    case UpdateCode::Removed:
    case UpdateCode::Inserted:
    case UpdateCode::Reordered:
        // The cursor is not kept, since after points were added, removed or reordered the same
        // index can mean another point.
        if (hint && m_item.GetKind() != MetaItem::kNone && ConcernsItem(*hint))
            Rebuild(false);
        else if (hint && IsProjectWaypoints(*hint))
            RefreshWaypointLabels();
        break;
    case UpdateCode::Removing:
        // The item is let go here so that no later rebuild reads it once it is gone.
        if (hint && NamesItem(*hint)) {
            m_item.Clear();
            Rebuild(false);
        }
        break;
    case UpdateCode::Changed:
        // NamesItem also catches a change reported through an index in a parent item, such as the
        // track of the shown segment. The cursor's record is noted and set again.
        if (hint && m_item.GetKind() != MetaItem::kNone && (ConcernsItem(*hint) || NamesItem(*hint)))
            Rebuild(true);
        else if (hint && IsProjectWaypoints(*hint))
            RefreshWaypointLabels();
        break;
    case UpdateCode::Tracker:
        if (sender.Is(this) || !hint || m_item.GetKind() == MetaItem::kNone)
            break;
        // Hidden first, so that no old cursor stays when the focus went to a point of some other
        // item.
        m_chart.ShowCursorLine(false);
        if (ConcernsItem(*hint)) {
            const int record = HintedRecord(*hint, m_itemSeries);
            if (record >= 0)
                SetCursorToPoint(record, true);
        }
        break;
    case UpdateCode::VisibleState:
        if (sender.Is(this) || !hint || m_item.GetKind() == MetaItem::kNone)
            break;
        if (hint->GetItem().GetKind() == MetaItem::kWaypointList) {
            const Wpts* list = hint->GetItem().GetWaypointList();
            if (list && list->m_visible)
                RefreshWaypointLabels();
            else
                ClearWaypointLabels();
        }
        break;
    default:
        break;
    }
}

void ElevationPane::SetPrintOptions(bool preserveRange, bool preserveAspectRatio)
{
    m_preserveRange = preserveRange;
    m_preserveAspect = preserveAspectRatio;
}

void ElevationPane::PrintPage(CDC& dc, CPrintInfo& info)
{
    // These are copies, because SetXRange and SetYRange below change the chart's own axes and the
    // screen's zoom has to be restored from them.
    ChartAxis x = m_chart.GetXAxis(), y = m_chart.GetYAxis();
    // Unless the range is to be preserved, the page shows the sliders' full extent and not the
    // zoomed part.
    if (!m_preserveRange) {
        double min = 0, max = 0;
        m_hSlider.GetMinMax(min, max);
        m_chart.SetXRange(min, max);
        m_vSlider.GetMinMax(min, max);
        m_chart.SetYRange(min, max);
    }
    // The caller's rectangle is changed for the chart's print call alone and then put back.
    CRect saved = info.m_rectDraw;
    if (m_preserveAspect)
        info.m_rectDraw = KeepAspect(info.m_rectDraw, m_chart.GetClientSize());
    m_chart.PrintPage(dc, info);
    info.m_rectDraw = saved;
    if (!m_preserveRange) {
        m_chart.SetXRange(x.min, x.max);
        m_chart.SetYRange(y.min, y.max);
    }
}
