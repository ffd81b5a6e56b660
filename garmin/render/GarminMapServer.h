// The map source of Garmin IMG map sets: the world map's projection, scale model and
// conversions, with one map set drawn over them at a level chosen from the scale on screen
// and a detail percentage, its rendering on the map set's render thread, and routes
// computed on its road graph. The map view owns one and pushes the Garmin settings into it.
//
// Everything runs on the user-interface thread; the render thread converts through a
// frozen copy of the view, so that scrolling while it draws changes nothing under it.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "garmin/img/GarminMap.h"
#include "garmin/render/GarminMapRendering.h"
#include "garmin/render/GarminTypStyleSet.h"
#include "mapview/servers/ProjMapServer.h"

struct LOGFONT;

struct GarminLevelStep {
    int32_t threshold; // a scale denominator
    uint8_t level;
};

class GarminMapServer : public ProjMapServer {
public:
    static constexpr unsigned kMaxDetail = 100;
    static constexpr unsigned kMaxLevel = 15;
    static constexpr int32_t kCoarsestThreshold = 2100000;
    static constexpr int32_t kFinestThreshold = 2100;
    // The view-state word: detail in bits 0..7, level in 16..23, bit 31 when a level is given.
    static constexpr uint32_t kLevelGiven = 0x80000000u;

    GarminMapServer();
    ~GarminMapServer() override;

    // IMapServer.
    const std::wstring& GetKind() const override;
    void Close() override;
    bool GetName(std::wstring& out) override;
    bool GetInfo(MapInfo& out) override;
    // The objects under the point at the drawn level, as rich text.
    bool GetTooltip(const CPoint* point, std::wstring& out) override;
    // Checks the detail and the level of the word first: a refused state changes nothing.
    bool SetViewState(const MapViewState& state) override;
    bool GetViewState(MapViewState& out) override;
    void Refresh() override;
    // The world map's outlines, then the map set; without maps the message, and false.
    bool Draw(CDC* dc, bool* pending) override;
    RouteAnswer ComputeRoute(const double* from, const double* to, const IPathProfile* profile,
                             RouteContinueFn callback, void* data) override;

    // Opens the map set ('|'-separated files and folders); false, the old set closed and
    // the rest kept, when nothing loads.
    bool LoadMaps(std::wstring_view mapFile, std::wstring_view tileFilter, bool useEmbeddedTyp);
    // The text drawn in the middle of an empty view (null: none), its font (null: the
    // device context's) and colour (0xFF000000: the device context's).
    void SetNoMapMessage(const wchar_t* text, const LOGFONT* font, COLORREF colour);
    void SetPointLabels(bool on) { SetFlag(GarminMap::kPointLabels, on); }
    void SetPolygonLabels(bool on) { SetFlag(GarminMap::kPolygonLabels, on); }
    void SetPolylineLabels(bool on) { SetFlag(GarminMap::kPolylineLabels, on); }
    void SetTypIdTips(bool on) { SetFlag(GarminMap::kTypeTips, on); }
    void SetShowSubdivisions(bool show, const std::wstring* caption);
    bool GetShowSubdivisions() const { return m_map.GetSubdivisionOverlay(); }
    bool SetFontScale(double factor);
    // Only the low 8 bits count; false above 100.
    bool SetDetail(unsigned detail);
    // Only the low 8 bits count; false above 15. The next change of scale chooses anew.
    bool SetLevel(unsigned level);
    // Returns the previous lock.
    bool LockLevel(bool lock);
    bool LoadTypFile(const std::wstring& path);
    // False on a syntax error, with its position.
    bool SetTypFilter(std::wstring_view text, size_t* errorPosition = nullptr);
    // The scale denominator measured across 100 pixels at the view's centre, on a sphere;
    // the nominal scale x zoom where that cannot be measured.
    double MeasureCenterScale();
    // A device context that measures label texts (the window's); the styles are rebuilt.
    void SetMeasureDC(std::unique_ptr<CDC> dc);
    bool HasMeasureDC() const { return m_measureDC != nullptr; }

    // Rows from the coarsest level down to level 0 for a set of n levels.
    static std::vector<GarminLevelStep> MakeLevelTable(unsigned n);
    // The most detailed level whose threshold, scaled by 10^(detail x 1.2 / 100), still
    // reaches the measured scale; 15 beyond the table.
    static uint8_t ChooseLevel(const std::vector<GarminLevelStep>& table, unsigned detail, double measured);

    unsigned GetDetail() const { return m_detail; }
    unsigned GetLevel() const { return m_level; }
    bool IsLevelLocked() const { return m_levelLocked; }
    const std::wstring& GetMapFile() const { return m_mapFile; }
    const std::vector<GarminLevelStep>& GetLevelTable() const { return m_levelTable; }
    GarminMap& GetMap() { return m_map; }
    // The plain report of the items at a client point on the current level; false when
    // nothing is there.
    bool DescribeItemsAt(CPoint point, std::wstring& out);
    GarminTyp& GetTyp() { return m_styles.GetTyp(); }
    GarminMapRendering& GetRendering() { return m_rendering; }

private:
    class FrozenView;

    void SetFlag(GarminMap::LabelFlag flag, bool on);

    std::unique_ptr<CDC> m_measureDC;
    GarminTypStyleSet m_styles;
    GarminMapRendering m_rendering;
    std::wstring m_mapFile;
    // Last: its destructor stops the rendering above before anything goes.
    GarminMap m_map;
    uint8_t m_detail = 50;
    uint8_t m_level = 15;
    double m_lastScale = 0;
    std::wstring m_noMapText;
    std::unique_ptr<CFont> m_noMapFont;
    COLORREF m_noMapColour = 0xFF000000;
    std::vector<GarminLevelStep> m_levelTable;
    bool m_levelLocked = false;
};
