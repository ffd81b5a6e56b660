// The web-map download without its window: reading the dialog's fields, the query that
// fetches the tiles of an area into the tile store, and the two saves (a Top50 map, or one
// or more image files). Messages come back as texts for the window to show; long steps
// report through the progress face, whose Pump also answers Cancel.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/services/IMapTileServer.h"
#include "raster/download/MapArea.h"
#include "raster/download/MapTileInfoWebMercator.h"
#include "raster/download/TileServerList.h"
#include "raster/download/TileStore.h"

class IMapUpdate;
class IPumpProgress;
class Settings;

// What a step of the download has to tell the user: a warning `text` under `title`; a
// field error also names the control that gets the focus.
struct DownloadMessage {
    std::wstring text;
    std::wstring title;
    int control = 0;

    bool IsEmpty() const { return text.empty(); }
};

class MapDownload {
public:
    // The dialog's controls that a field error points at.
    static constexpr int kCentreField = 1000;
    static constexpr int kWidthField = 1001;
    static constexpr int kHeightField = 1002;
    static constexpr int kMaxZoom = 18;

    struct Fields {
        std::wstring centre;
        std::wstring width;
        std::wstring height;
        int zoom = 0;
    };

    // How an image export is cut: columns x rows parts of at most partWidth x partHeight.
    struct SplitPlan {
        int columns = 1;
        int rows = 1;
        int partWidth = 0;
        int partHeight = 0;
    };

    MapDownload(const Settings& settings, IMapTileServerFactory* servers);
    ~MapDownload();

    const TileServerList& GetServers() const { return m_servers; }
    TileStore& GetStore() { return m_store; }
    const MapTileInfoWebMercator* GetGrid() const { return m_grid.get(); }
    const std::wstring& GetSavedPath() const { return m_savedPath; }
    // The notation the centre was last typed in (decimal degrees at first).
    const std::wstring& GetLatFormat() const { return m_latFormat; }
    const std::wstring& GetLonFormat() const { return m_lonFormat; }
    std::wstring FormatCentre(double lat, double lon) const;

    // The fields as an area; false with the control in error and, when asked, its message.
    bool ReadFields(const Fields& fields, MapArea& area, DownloadMessage* message);
    // "+" doubles the size and raises the zoom, "-" halves and lowers it; false at the
    // zoom's end or with fields that do not read.
    bool ZoomBy(bool in, Fields& fields);
    // "%ix%i px, %i tiles": the grid's after a query, else an estimate of the fields.
    std::wstring StatusText(const Fields& fields) const;

    // Fetches the tiles of the area through the server at `serverIndex` (-1: none chosen).
    // Returns the message to show, if any; `tiles` and `missed` count what happened.
    DownloadMessage Query(int serverIndex, const Fields& fields, IPumpProgress* progress);
    int GetQueriedTiles() const { return m_queried; }
    int GetMissedTiles() const { return m_missed; }

    // The file name proposed for a map: the last one saved, else the title with the
    // characters file names cannot hold replaced by "_".
    std::wstring ProposedMapName(const std::wstring& title) const;
    // Whether SaveMap would refuse before asking for a name.
    DownloadMessage CheckSaveMap() const;
    // Writes the Top50 map of the store (`path` with either extension or none) with the
    // settings' colour depth, announced to the map views through `update` when given.
    DownloadMessage SaveMap(const std::wstring& path, const std::wstring& title, IMapUpdate* update,
                            IPumpProgress* progress);

    // Whether SaveImage would refuse.
    DownloadMessage CheckSaveImage() const;
    // Writes the store as image files under `path`; when it must be split, `confirmSplit`
    // is asked first (null: split without asking). `partBytes` bounds one part.
    DownloadMessage SaveImage(const std::wstring& path, IPumpProgress* progress,
                              const std::function<bool()>& confirmSplit,
                              std::uint64_t partBytes = ITiledImage::kMaxImageBytes);

    static SplitPlan PlanSplit(int width, int height, std::uint64_t partBytes);
    // The path with "_%04i_%04i" (column, row) before the file name's last ".".
    static std::wstring PartName(const std::wstring& path, int column, int row);
    // "Label: Invalid value, detail" from a label (its ":" dropped).
    static std::wstring FieldErrorText(const std::wstring& label, const std::wstring& detail);
    static const wchar_t* FieldLabel(int control);

private:
    const Settings& m_settings;
    IMapTileServerFactory* m_factory;
    TileServerList m_servers;
    TileStore m_store;
    std::unique_ptr<MapTileInfoWebMercator> m_grid;
    std::wstring m_savedPath;
    std::wstring m_latFormat;
    std::wstring m_lonFormat;
    int m_queried = 0;
    int m_missed = 0;
};
