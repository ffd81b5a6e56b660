// One loaded set of Garmin maps: the IMG containers and map folders a map configuration
// names, split into maps, with the tile filter that left some out, the router over their
// road graphs and the search index of their products. Its styles and its drawing belong
// to the rendering library, which attaches them (SetStyleSet, SetRenderer).
//
// Open, Close, the searches and the information text run on one thread; routes may be
// computed from others. Close cancels a route search in progress and waits for it, and
// stops the renderer, before it frees anything.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "garmin/img/GarminFindHelper.h"
#include "garmin/img/GarminImgFile.h"
#include "garmin/img/GarminStyleSet.h"
#include "garmin/img/GarminSubImage.h"
#include "garmin/img/GarminTileFilter.h"
#include "garmin/img/routing/GarminRouter.h"
#include "garmin/img/routing/RouteJob.h"
#include "garmin/img/search/GarminIndex.h"

class IPathProfile;

class GarminMap {
public:
    // Geographic (longitude, latitude) to client pixels; false when it cannot convert.
    using GeoToClient = std::function<bool(double longitude, double latitude, double& x, double& y)>;

    enum LabelFlag : int { kPointLabels, kPolygonLabels, kPolylineLabels, kTypeTips, kLabelFlagCount };

    GarminMap();
    virtual ~GarminMap();
    GarminMap(const GarminMap&) = delete;
    GarminMap& operator=(const GarminMap&) = delete;

    // Not owned; each must outlive the map set or be detached (null) while it is closed.
    void SetStyleSet(GarminStyleSet* styles) { m_styles = styles; }
    void SetRenderer(GarminMapRenderer* renderer) { m_renderer = renderer; }
    GarminStyleSet* GetStyleSet() const { return m_styles; }

    // Closes, then loads every file and folder of the map-file text ('|'-separated paths,
    // optionally quoted) that the tile filter keeps. True when anything was loaded; an
    // invalid or empty text loads nothing, a missing path is passed over.
    bool Open(std::wstring_view mapFiles, std::wstring_view tileFilter, bool loadEmbeddedTyp);
    void Close();
    // A container is held, or the tile filter left a map out.
    bool HasMaps() const { return !m_imgFiles.empty() || !m_tileFilter.GetFiltered().empty(); }

    // Loads the maps of one container, passing over those named in `skip`; false when
    // none was kept. The whole-file reader is used when the address space allows.
    bool AddImgFile(const std::wstring& path, const std::set<std::string>* skip = nullptr);
    // Loads a folder of installed maps: its tiles without the overview map its TDB names,
    // and the first MDX the index accepts. Files are visited in name order.
    bool AddFolder(const std::wstring& folder);

    // The descriptions of the containers, each once, sorted; the warning of a map set
    // that could not be loaded whole, and of the parts damaged containers and maps lost
    // (left as it was when there is none). False without maps.
    bool GetInfoText(std::wstring& description, std::wstring& warning) const;
    // Points, polylines and polygons of level 0, subdivision by subdivision in the
    // helper's order.
    void SearchObjects(GarminFindHelper& h) const;

    // The TYP sub-file `index` of the loaded maps (its size; 0 out of range).
    uint32_t GetEmbeddedTyp(size_t index, const uint8_t** address) const;
    size_t GetEmbeddedTypCount() const { return m_embeddedTyps.size(); }

    void SetSubdivisionOverlay(bool show, const std::wstring* caption = nullptr);
    bool GetSubdivisionOverlay() const { return m_showSubdivisions; }
    const std::wstring& GetSubdivisionCaption() const { return m_subdivisionCaption; }
    // Whether a box touches the client rectangle [0, width] x [0, height].
    static bool IsBoxVisible(const GeoToClient& toClient, double clientWidth, double clientHeight,
                             double north, double east, double south, double west);

    // A route between two positions (latitude first), polling `callback` every 20 ms.
    RouteAnswer ComputeRoute(const double* from, const double* to, const IPathProfile* profile,
                             RouteContinueFn callback, void* data);

    const std::vector<std::unique_ptr<GarminSubImage>>& GetSubImages() const { return m_subImages; }
    const std::vector<std::unique_ptr<GarminImgFile>>& GetImgFiles() const { return m_imgFiles; }
    uint8_t GetTopLevel() const { return m_topLevel; }
    const GarminTileFilter& GetTileFilter() const { return m_tileFilter; }
    const GarminIndex& GetIndex() const { return m_index; }
    GarminRouter& GetRouter() { return m_router; }
    bool IsIncomplete() const { return m_incomplete; }
    bool IsDirty() const { return m_dirty.load(); }
    void SetDirty(bool dirty) { m_dirty.store(dirty); }
    bool GetLabelFlag(LabelFlag flag) const { return m_labelFlags[flag]; }
    void SetLabelFlag(LabelFlag flag, bool on) { m_labelFlags[flag] = on; }

    // Free address space at which a container is mapped whole: its size and this much.
    static constexpr uint64_t kCompleteReaderReserve = 500000000;

private:
    struct RouteGuard;

    std::atomic<bool> m_dirty{false};
    std::vector<std::unique_ptr<GarminImgFile>> m_imgFiles;
    std::vector<std::unique_ptr<GarminSubImage>> m_subImages;
    uint8_t m_topLevel = 0;
    std::vector<std::pair<const uint8_t*, uint32_t>> m_embeddedTyps;
    GarminRouter m_router;
    GarminTileFilter m_tileFilter;
    GarminIndex m_index;
    GarminStyleSet* m_styles = nullptr;
    GarminMapRenderer* m_renderer = nullptr;
    bool m_rendering = false;
    bool m_labelFlags[kLabelFlagCount] = {true, true, true, true};
    bool m_showSubdivisions = false;
    std::wstring m_subdivisionCaption;
    bool m_incomplete = false;

    // Route searches running now, and whether Close asks them to end.
    std::mutex m_routeMutex;
    std::condition_variable m_routeIdle;
    size_t m_activeRoutes = 0;
    std::atomic<bool> m_closing{false};
};
