// The elevation pane without its window: the profile of the selected route, track or
// segment over the distance, optionally smoothed, with the ascent and the gradient, a
// second profile from the local elevation sources (the ground model, "DGM"), waypoints
// near the item as labels, and a cursor line following the point focused elsewhere. It
// observes the document; CDlgElevation shows it.
#pragma once

#include <functional>
#include <string>

#include "core/CExView.h"
#include "model/items/MetaItem.h"
#include "model/items/Wpts.h"
#include "model/series/PointSeries.h"
#include "model/text/UnitSystem.h"
#include "platform/gui/PrintInfo.h"
#include "views/controls/ElevationChart.h"
#include "views/controls/RangeSliderModel.h"

class ElevationPane : public CExView, public IPrintPane {
public:
    enum Toggle { kSmooth, kGroundModel, kAscent, kGradient };

    ElevationPane();
    ~ElevationPane() override;

    ElevationChart& Chart() { return m_chart; }
    RangeSliderModel& HorizontalSlider() { return m_hSlider; }
    RangeSliderModel& VerticalSlider() { return m_vSlider; }

    // A toggle button changed: its flag follows and the chart is rebuilt.
    void SetToggle(Toggle toggle, bool on);
    bool GetToggle(Toggle toggle) const;
    // Whether the ground-model toggle is offered: only with a local elevation source.
    bool IsGroundModelAvailable() const { return m_groundModelAvailable; }

    const MetaItem& GetItem() const { return m_item; }
    PointSeries& GetItemSeries() { return m_itemSeries; }
    PointSeries& GetGroundModelSeries() { return m_groundSeries; }
    const Wpts& GetGroundModelPoints() const { return m_groundPoints; }

    void Rebuild(bool keepCursor);
    void AddWaypointLabels();
    void SetCursorToPoint(int record, bool scroll);
    // The sliders' selections became the chart's ranges.
    void OnRangeChanged();
    // A click in the chart: -108 focuses the nearest point everywhere, -107 hides the cursor.
    void OnChartNotify(const ChartNotify& notify);

    // CExView.
    void OnUpdate(UpdateSender sender, UpdateCode code, CUpdateHint* hint) override;
    void OnInitialUpdate() override;

    // IPrintPane.
    bool IsPrintable() const override { return m_windowExists && m_item.GetKind() != MetaItem::kNone; }
    void SetPrintOptions(bool preserveRange, bool preserveAspectRatio) override;
    void BeginPrinting(CDC& dc, CPrintInfo& info) override { m_chart.BeginPrinting(dc, info); }
    void PrintPage(CDC& dc, CPrintInfo& info) override;
    void EndPrinting(CDC& dc, CPrintInfo& info) override { m_chart.EndPrinting(dc, info); }

    // The window tells whether it exists (printing asks).
    void SetWindowExists(bool exists) { m_windowExists = exists; }
    // The toggles' enabled and checked states changed; the window follows them.
    std::function<void()> onStateChanged;

private:
    void SetItem(const MetaItem& item);
    void AddProfileCurves(PointSeries& series, bool groundModel);
    std::wstring Summary(PointSeries& series, bool groundModel) const;
    void BuildGroundModel();
    // Whether the hint's item is the pane's item or lies directly in it.
    bool ConcernsItem(const CUpdateHint& hint) const;
    // Whether the hint's indexes name the pane's item (or the track of its segment) in
    // the hint's item.
    bool NamesItem(const CUpdateHint& hint) const;
    void StateChanged();
    // Whether the hint's item is the project's waypoint list.
    bool IsProjectWaypoints(const CUpdateHint& hint) const;
    // The untexted label at the right axis' zero, while the gradient shows.
    void AddGradientZeroMark();
    // The waypoint labels again (the project's waypoints changed, or were shown or
    // hidden), without a rebuild: the zoom and the cursor stay.
    void RefreshWaypointLabels();
    void ClearWaypointLabels();

    ElevationChart m_chart;
    RangeSliderModel m_hSlider;
    RangeSliderModel m_vSlider;
    MetaItem m_item;
    bool m_smooth = false;
    bool m_groundModel = false;
    bool m_ascent = false;
    bool m_gradient = false;
    bool m_groundModelAvailable = false;
    Wpts m_groundPoints;
    PointSeries m_groundSeries;
    PointSeries m_itemSeries;
    bool m_sliderGuard = false;
    bool m_preserveRange = false;
    bool m_preserveAspect = false;
    bool m_windowExists = false;
    UnitSystem m_units;
};
