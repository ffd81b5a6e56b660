// The diagrams pane without its window: four slots stacked above each other, each a chart
// of one per-point quantity (or a histogram of it) over the distance along the selected
// route, track or segment, with up to three more items added for comparison. The slots'
// kinds are kept in "GraphTypes". It observes the document; CDlgDiagrams shows it.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/CExView.h"
#include "model/items/MetaItem.h"
#include "model/series/HistogramBins.h"
#include "model/series/PointSeries.h"
#include "platform/gui/PrintInfo.h"
#include "views/controls/ElevationChart.h"
#include "views/controls/RangeSliderModel.h"
#include "views/panes/DiagramKinds.h"

class DiagramsPane : public CExView, public IPrintPane {
public:
    static constexpr int kSlots = 4;
    static constexpr size_t kMaxAddedItems = 3;

    struct Slot {
        int kind = DiagramKind::kNone;
        ElevationChart chart;
        RangeSliderModel vSlider;
        bool symmetric = false;
    };

    DiagramsPane();
    ~DiagramsPane() override;

    Slot& GetSlot(int slot) { return m_slots[static_cast<size_t>(slot)]; }
    RangeSliderModel& HorizontalSlider() { return m_hSlider; }
    const MetaItem& GetItem() const { return m_item; }
    const std::vector<MetaItem>& GetAddedItems() const { return m_added; }
    PointSeries& GetItemSeries() { return m_itemSeries; }
    int GetSystem() const { return m_system; }
    const std::vector<DiagramKind>& Kinds() const { return DiagramKinds(m_system); }
    int GetKindCount() const { return m_kindCount; }

    // Reads "GraphTypes": four known keys set the slots' kinds, anything else leaves them.
    void LoadKinds();
    void SaveKinds() const;
    // A slot's combo chose a kind: Layout, then Rebuild keeping cursor and added items.
    void SetKind(int slot, int kind);
    // The unit table follows the settings; every chart's x axis with it. True when the
    // table changed.
    bool UpdateUnits();
    // Counts the slots with a kind and resets their charts' axes for a rebuild.
    void Layout();
    void Rebuild(bool keepCursor, bool keepAdded);
    // Appends an item to compare (the oldest drops beyond three) and rebuilds.
    void AddItem(const MetaItem& item);
    void SetCursorToPoint(int record, bool scroll);
    void OnRangeChanged();
    void OnChartNotify(int slot, const ChartNotify& notify);

    // CExView.
    void OnUpdate(UpdateSender sender, UpdateCode code, CUpdateHint* hint) override;
    void OnInitialUpdate() override;

    // IPrintPane.
    bool IsPrintable() const override;
    void SetPrintOptions(bool preserveRange, bool preserveAspectRatio) override;
    void BeginPrinting(CDC& dc, CPrintInfo& info) override;
    void PrintPage(CDC& dc, CPrintInfo& info) override;
    void EndPrinting(CDC& dc, CPrintInfo& info) override;

    void SetWindowExists(bool exists) { m_windowExists = exists; }
    // The chart area (the window less its combos and sliders), for the printed aspect.
    void SetChartArea(CSize size) { m_chartArea = size; }
    // The slots' kinds, the unit table or the add button's state changed.
    std::function<void()> onStateChanged;
    // The slots with a kind changed: the window lays them out again.
    std::function<void()> onLayoutChanged;

    // The tick labels of pace and elapsed-time axes.
    static std::wstring FormatDuration(double value, int decimals, intptr_t user);
    static std::wstring FormatDateTime(double value, int decimals, intptr_t user);

private:
    void BuildCharts(PointSeries& series, const MetaItem& item, COLORREF color);
    void BuildHistogram(Slot& slot, int curve, PointSeries& series, HistogramBins& bins,
                        const wchar_t* labelFormat, int channel, double (*convert)(double));
    HistogramBins* BinsFor(int kind, const wchar_t*& labelFormat);
    void BuildSeries(PointSeries& series, const MetaItem& item);
    bool IsPaneItem(const MetaItem& item) const;
    bool ConcernsItems(const CUpdateHint& hint) const;
    bool NamesAny(const CUpdateHint& hint, bool addedOnly, std::vector<size_t>* addedNamed) const;
    void StateChanged();

    std::array<Slot, kSlots> m_slots;
    RangeSliderModel m_hSlider;
    MetaItem m_item;
    PointSeries m_itemSeries;
    bool m_sliderGuard = false;
    bool m_preserveRange = false;
    bool m_preserveAspect = false;
    bool m_windowExists = false;
    int m_system = 0;
    HistogramBins m_gradientBins;
    HistogramBins m_bpmBins;
    HistogramBins m_cadenceBins;
    HistogramBins m_powerBins;
    std::vector<MetaItem> m_added;
    int m_kindCount = 0;
    CSize m_chartArea;
};
