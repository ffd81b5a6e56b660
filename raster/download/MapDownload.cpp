/*
 * Turns the dialog's field texts into a web-map area, fetches its tiles and saves the result as a
 * Top50 map or as image files. Query comes first: it builds the grid and sizes and fills the tile
 * store, and both saves read that store, SaveMap also taking its georeference from the grid.
 * Results travel as DownloadMessage, where an empty text means there is nothing to show, which
 * covers success as well as a save the user cancelled. Progress pointers may be null throughout;
 * the work then runs silently and cannot be cancelled through them.
 */
#include "raster/download/MapDownload.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "core/services/IMapUpdate.h"
#include "core/services/IPumpProgress.h"
#include "model/geo/FormatLatLon.h"
#include "model/geo/ParsedLatLon.h"
#include "model/settings/Settings.h"
#include "model/text/Format.h"
#include "raster/ImageFileExport.h"
#include "raster/download/MapDownloadImage.h"
#include "raster/top50/Top50MapCreator.h"
#include "raster/top50/Top50MapFiles.h"
#include "raster/top50/Top50MapQuantizer.h"

namespace {

constexpr wchar_t kDialogCaption[] = L"Raster Map Download";
constexpr wchar_t kDownloadCaption[] = L"Download Map";
constexpr wchar_t kSaveMapCaption[] = L"Save Map";
constexpr wchar_t kExportCaption[] = L"Export Map";
constexpr wchar_t kReduceCaption[] = L"Reduce color depth";
constexpr wchar_t kProgressKey[] = L"Appearance\\DlgProgress";
constexpr wchar_t kEmptyMap[] = L"Unable to save an empty map.";

// Decimal degrees until the user types another notation.
constexpr wchar_t kDecimalLat[] = L"%.6c";
constexpr wchar_t kDecimalLon[] = L"%.6c";

// Accepts plain digits only, so an empty text, a sign or a space fails, while "007" reads as 7.
// `value` is written on success alone; StatusText relies on this to keep its 0 for a field that
// does not read.
bool ReadUnsigned(const std::wstring& text, int& value)
{
    if (text.empty())
        return false;
    long long n = 0;
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9')
            return false;
        // The bound is tested after each digit, so n never grows far beyond INT_MAX and the long
        // long cannot overflow however long the text is: "2147483647" passes and "2147483648"
        // fails at its last digit.
        n = n * 10 + (c - L'0');
        if (n > INT_MAX)
            return false;
    }
    value = static_cast<int>(n);
    return true;
}

// The progress of the creator, the quantizer and the composition: "context: done of
// total", and Cancel latched once seen.
struct StepProgress {
    IPumpProgress* progress = nullptr;
    std::wstring context;
    bool cancelled = false;

    // False asks the running step to stop. Without a progress window the answer is true each time.
    bool Report(unsigned done, unsigned total)
    {
        if (!progress)
            return true;
        // The product is taken in 64 bits because done * 100 would wrap in 32 bits from 42,949,673
        // on. 150 of 600 gives 25 percent, and a total of 0 gives 0 instead of a division by zero.
        progress->SetText(StrFormat(L"%s: %u of %u", context.c_str(), done, total),
                          total ? static_cast<int>(std::uint64_t(done) * 100 / total) : 0);
        // Once cancelled, Pump is no longer called and each later report answers false, even if
        // the step asks again.
        cancelled = cancelled || progress->Pump();
        return !cancelled;
    }
    // Callback for both the map creator and the quantizer; `user` must point to a StepProgress
    // that outlives the call.
    static bool Creator(unsigned done, unsigned total, void* user)
    {
        return static_cast<StepProgress*>(user)->Report(done, total);
    }
    static bool Compose(int done, int total, void* user)
    {
        return static_cast<StepProgress*>(user)->Report(static_cast<unsigned>(done),
                                                        static_cast<unsigned>(total));
    }
};

// Scope guard for the progress window: it closes on every return of the function that holds it, so
// the early error returns need no Stop of their own.
struct ProgressWindow {
    IPumpProgress* progress;
    ProgressWindow(IPumpProgress* p, const wchar_t* caption) : progress(p)
    {
        if (progress)
            progress->Start(caption, kProgressKey, 0);
    }
    ~ProgressWindow()
    {
        if (progress)
            progress->Stop();
    }
};

// One image file written on a thread of its own while the caller keeps its window live.
class SaveWorker {
public:
    // Saves `image` to `name`; the error text when it failed, else empty.
    static std::wstring Run(const TileBitmap& image, const std::wstring& name, IPumpProgress* progress)
    {
        // The job lives on this stack and the thread holds references to it and to the image, so
        // the join below must come before the return.
        SaveWorker job;
        std::thread worker([&job, &image, &name] { job.Work(image, name); });
        {
            std::unique_lock lock(job.m_mutex);
            // The predicate covers the case where the worker sets m_taken and notifies before this
            // wait begins; a bare wait would then sleep forever.
            job.m_started.wait(lock, [&job] { return job.m_taken; });
        }
        // Polls every 100 ms, so the window is pumped about ten times a second and the return can
        // lag the end of the write by up to that time. Pump's answer is not used here: a file once
        // begun is written to its end.
        while (!job.m_done.load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (progress)
                progress->Pump();
        }
        worker.join();
        return job.m_error;
    }

private:
    void Work(const TileBitmap& image, std::wstring name)
    {
        {
            std::lock_guard lock(m_mutex);
            m_taken = true;
        }
        m_started.notify_one();
        if (!SaveImageFile(image, name))
            m_error = StrFormat(L"%s\n\nFailed to save image.", name.c_str());
        // Set last, after m_error is final; the caller reads the text only after it has seen this
        // flag and joined the thread.
        m_done.store(true);
    }

    std::mutex m_mutex;
    std::condition_variable m_started;
    bool m_taken = false;
    std::atomic<bool> m_done{false};
    std::wstring m_error;
};

} // namespace

// Settings and factory are kept by reference and pointer, not owned, and must outlive this object.
// The server list is parsed once here, whereas the proxy, tile limit and colour depth are read
// from the settings at each use.
MapDownload::MapDownload(const Settings& settings, IMapTileServerFactory* servers)
    : m_settings(settings), m_factory(servers), m_latFormat(kDecimalLat), m_lonFormat(kDecimalLon)
{
    m_servers.Parse(settings.m_DownloadServers.c_str());
}

MapDownload::~MapDownload() = default;

std::wstring MapDownload::FormatCentre(double lat, double lon) const
{
    return FormatLatLon(lat, lon, false, m_latFormat, m_lonFormat);
}

// The height field has no label of its own, as it shares the width's; its errors therefore read
// just "Invalid value".
const wchar_t* MapDownload::FieldLabel(int control)
{
    switch (control) {
    case kCentreField:
        return L"Center [lat,lon]:";
    case kWidthField:
        return L"Width/height [px]:";
    default:
        return L"";
    }
}

// Every colon in the label is dropped, not just the last. "Width/height [px]:" with the detail
// "too big" gives "Width/height [px]: Invalid value, too big"; with an empty label it gives
// "Invalid value too big".
std::wstring MapDownload::FieldErrorText(const std::wstring& label, const std::wstring& detail)
{
    std::wstring name = label;
    std::erase(name, L':');
    std::wstring text = name.empty() ? L"Invalid value" : name + L": Invalid value";
    if (!detail.empty())
        text += (name.empty() ? L" " : L", ") + detail;
    return text;
}

// Fields are checked in the order centre, width, height, and the first error is the one reported.
// `area` and the remembered notation change only when all three read. Zero sizes pass here, since
// only Query needs them positive.
bool MapDownload::ReadFields(const Fields& fields, MapArea& area, DownloadMessage* message)
{
    auto fail = [message](int control, const wchar_t* detail) {
        if (message)
            *message = {FieldErrorText(FieldLabel(control), detail), kDialogCaption, control};
        return false;
    };
    ParsedLatLon centre;
    if (!centre.Parse(fields.centre))
        return fail(kCentreField, L"");
    int width = 0, height = 0;
    if (!ReadUnsigned(fields.width, width))
        return fail(kWidthField, L"");
    if (!ReadUnsigned(fields.height, height))
        return fail(kHeightField, L"");
    area.lat = centre.m_lat;
    area.lon = centre.m_lon;
    area.width = width;
    area.height = height;
    // The zoom is clamped, not refused, so it cannot make the fields fail.
    area.zoom = std::clamp(fields.zoom, 0, kMaxZoom);
    m_latFormat = centre.m_latFormat;
    m_lonFormat = centre.m_lonFormat;
    return true;
}

// Size and zoom change together so that the area keeps covering about the same ground: 800x600 at
// zoom 10 becomes 1600x1200 at 11. `fields` stays untouched on failure.
bool MapDownload::ZoomBy(bool in, Fields& fields)
{
    MapArea area;
    if (!ReadFields(fields, area, nullptr))
        return false;
    if (in ? area.zoom >= kMaxZoom : area.zoom <= 0)
        return false;
    // The doubling is done in long long so that a size beyond INT_MAX can be detected below.
    // Halving rounds down: 801 becomes 400, and 1 becomes 0, which Query then refuses.
    const long long width = in ? 2LL * area.width : area.width / 2;
    const long long height = in ? 2LL * area.height : area.height / 2;
    if (width > INT_MAX || height > INT_MAX)
        return false;
    fields.width = std::to_wstring(width);
    fields.height = std::to_wstring(height);
    fields.zoom = area.zoom + (in ? 1 : -1);
    return true;
}

// A valid grid takes precedence over `fields`, so edits made after a query do not show in this
// text.
std::wstring MapDownload::StatusText(const Fields& fields) const
{
    if (m_grid && m_grid->IsValid()) {
        int width = 0, height = 0;
        m_grid->GetSize(width, height);
        const long long tiles = static_cast<long long>(m_grid->GetEndColumn() - m_grid->GetFirstColumn()) *
                                (m_grid->GetEndRow() - m_grid->GetFirstRow());
        return StrFormat(L"%ix%i px, %i tiles", width, height,
                         static_cast<int>(std::min<long long>(tiles, INT_MAX)));
    }
    int width = 0, height = 0;
    ReadUnsigned(fields.width, width);
    ReadUnsigned(fields.height, height);
    // An area not aligned to the 256-pixel tiles can touch one more column and row than its size
    // fills, hence the + 1. 1024x768 gives (4 + 1) * (3 + 1) = 20 tiles. A field that does not
    // read counts as 0 pixels and one tile.
    const long long tiles = ((width + 255LL) / 256 + 1) * ((height + 255LL) / 256 + 1);
    return StrFormat(L"%ix%i px, %i tiles", width, height,
                     static_cast<int>(std::min<long long>(tiles, INT_MAX)));
}

// Checks run from cheap to costly, and nothing is fetched until all have passed. The counters are
// reset first, so after a refusal they read 0 rather than the previous query's numbers.
DownloadMessage MapDownload::Query(int serverIndex, const Fields& fields, IPumpProgress* progress)
{
    m_queried = m_missed = 0;
    if (serverIndex < 0 || serverIndex >= static_cast<int>(m_servers.GetCount()))
        return {m_servers.GetCount() ? L"Please choose a download server."
                                     : L"There is no download server configured in "
                                       L"Menu-Options-Preferences-Calibration/Download.",
                kDialogCaption};
    MapArea area;
    DownloadMessage message;
    if (!ReadFields(fields, area, &message))
        return message;
    if (area.width < 1 || area.height < 1)
        return {FieldErrorText(FieldLabel(kWidthField), L"width and height must be greater than 0"),
                kDialogCaption, kWidthField};
    // Only the poles and beyond are refused. A latitude such as 89 passes, and the grid then moves
    // the centre to the edge of the web-map world at about 85.05 degrees.
    if (area.lat >= 90 || area.lat <= -90)
        return {FieldErrorText(FieldLabel(kCentreField),
                               L"the latitude must be less than 90° and greater than -90°"),
                kDialogCaption, kCentreField};
    int error = 0;
    m_grid = std::make_unique<MapTileInfoWebMercator>(area.lat, area.lon, area.width, area.height, area.zoom,
                                                      error);
    if (!m_grid->IsValid())
        return {L"The map cannot be downloaded for the given location.", kDialogCaption};
    const int columns = m_grid->GetEndColumn() - m_grid->GetFirstColumn();
    const int rows = m_grid->GetEndRow() - m_grid->GetFirstRow();
    // Widened before multiplying, as columns times rows can exceed an int.
    const long long total = static_cast<long long>(columns) * rows;
    // A limit of 0 switches the fair use check off; a total equal to the limit is still allowed.
    const int limit = m_settings.m_DownloadFairUseTileLimit;
    if (limit != 0 && total > limit)
        return {
            StrFormat(L"You are about to download %i tiles from the server.\nThe fair use policy only allows "
                      L"%i tiles.\nSo please reduce width and height of the query.",
                      static_cast<int>(std::min<long long>(total, INT_MAX)), limit),
            kDialogCaption};
    // From here on the area is a new one, so ProposedMapName must go back to the title instead of
    // offering the previous map's path.
    m_savedPath.clear();
    if (!m_factory)
        return {L"Unable to download a test tile.", kDownloadCaption};
    const ProgressWindow window(progress, kDownloadCaption);
    std::unique_ptr<IMapTileServer> server =
        m_factory->CreateTileServer(m_servers.GetAt(static_cast<std::size_t>(serverIndex)).url,
                                    {m_settings.m_ProxyHost, m_settings.m_ProxyUser, m_settings.m_ProxyPass});
    int width = 0, height = 0;
    m_grid->GetSize(width, height);
    // The store takes the area's pixel size before the first AddTile, because the tile offsets
    // count from the area's top left corner. They can be negative: with the area's left edge at
    // world pixel 100, column 0 lands at -100.
    m_store.SetSize(width, height);
    if (!server)
        return {L"Not all tiles could be downloaded.", kDownloadCaption};
    bool cancelled = false;
    // Lets the server notice Cancel during a fetch. The hook and the loops share one flag, so a
    // cancel seen in either place ends both loops and is not forgotten by a later Pump.
    server->SetCancelHook([progress, &cancelled] {
        cancelled = cancelled || (progress && progress->Pump());
        return cancelled;
    });
    int n = 0;
    TileBitmap tile;
    for (int column = m_grid->GetFirstColumn(); column < m_grid->GetEndColumn() && !cancelled; ++column) {
        for (int row = m_grid->GetFirstRow(); row < m_grid->GetEndRow(); ++row) {
            if (progress)
                cancelled = cancelled || progress->Pump();
            if (cancelled)
                break;
            // Counts the tile before its outcome is known, including those the grid turns down
            // below.
            ++n;
            if (progress)
                progress->SetText(
                    StrFormat(L"Got %i/%i tiles, missed: %i", n, static_cast<int>(total), m_missed),
                    static_cast<int>(n * 100LL / total));
            // The grid refuses rows above or below the world, which an area near the edge can
            // include. Such tiles are neither fetched nor missed, and their place in the store
            // gets no tile.
            int x = 0, y = 0, offsetX = 0, offsetY = 0;
            if (!m_grid->GetTile(column, row, x, y, offsetX, offsetY))
                continue;
            if (server->GetTile(tile, x, y, area.zoom))
                m_store.AddTile(tile, offsetX, offsetY);
            else
                ++m_missed;
        }
    }
    m_queried = n;
    // The line shown before each fetch cannot count that tile's outcome: the last one is
    // counted here.
    if (progress && n > 0)
        progress->SetText(StrFormat(L"Got %i/%i tiles, missed: %i", n, static_cast<int>(total), m_missed),
                          static_cast<int>(n * 100LL / total));
    // A query cancelled before any miss falls through to the empty message, so the user is not
    // told what they just did.
    if (m_missed > 0) {
        const std::wstring reason = server->GetFailureText();
        return {L"Not all tiles could be downloaded." + (reason.empty() ? L"" : L"\n" + reason),
                kDownloadCaption};
    }
    return {};
}

// The saved path is returned whole, folder included. Otherwise a title such as "A/B: 1" becomes
// "A_B_ 1".
std::wstring MapDownload::ProposedMapName(const std::wstring& title) const
{
    if (!m_savedPath.empty())
        return m_savedPath;
    std::wstring name = title;
    for (wchar_t& c : name)
        if (std::wstring_view(L"<>:\"/\\|?*").find(c) != std::wstring_view::npos)
            c = L'_';
    return name;
}

// SaveMap repeats this check and then dereferences the grid and its georeference without testing
// them again, so both conditions must stay here.
DownloadMessage MapDownload::CheckSaveMap() const
{
    if (!m_store.HasSize())
        return {kEmptyMap, kSaveMapCaption};
    if (!m_grid || !m_grid->IsValid() || !m_grid->GetGeoRef())
        return {L"The map cannot be calibrated.", kSaveMapCaption};
    return {};
}

DownloadMessage MapDownload::SaveMap(const std::wstring& path, const std::wstring& title, IMapUpdate* update,
                                     IPumpProgress* progress)
{
    // An empty path returns the empty check, that is, no message.
    DownloadMessage check = CheckSaveMap();
    if (!check.IsEmpty() || path.empty())
        return check;
    std::wstring mph, mpr;
    if (!Top50MapFiles::MakePair(path, mph, mpr))
        return {StrFormat(L"%s\n\nFailed to create map.\n%s", path.c_str(), MapCreator::ErrorText(1)),
                kSaveMapCaption};
    const ProgressWindow window(progress, kSaveMapCaption);
    // Reads from m_store without copying it, so the store must not change until the creator has
    // finished.
    MapDownloadImage image(m_store, m_store.GetWidth(), m_store.GetHeight(),
                           static_cast<int>(ZoomToScale(m_grid->GetZoom())), title);
    StepProgress step{progress, StrFormat(L"%s\nWrite map tiles", path.c_str())};
    // Begin and End form a pair: the code between them collects its failure in `error` instead of
    // returning, so that End is reached in each case.
    if (update)
        update->BeginMapFileUpdate(mph);
    std::wstring error;
    Top50MapCreator creator;
    if (creator.Create(mph, image, *m_grid->GetGeoRef(), false, &StepProgress::Creator, &step)) {
        // Set before the colour reduction, since the map already exists by then and its name stays
        // the proposal even if the reduction fails.
        m_savedPath = mph;
        const int bits = m_settings.m_DownloadBitsPerPixel;
        // Only 8 and 4 bits call for a reduction; other settings skip it. The quantizer is given
        // the same path as source and target, so the map is replaced under its own name.
        if (bits == 8 || bits == 4) {
            if (progress)
                progress->Start(kReduceCaption, kProgressKey, 0);
            Top50MapQuantizer quantizer;
            if (!quantizer.Run(mph, mph, bits, m_settings.m_CalibQuantizationTmpDir, &StepProgress::Creator,
                               &step) &&
                quantizer.GetError() != Top50MapQuantizer::kStopped)
                error = StrFormat(L"%s\n\nFailed to reduce color depth.\n%s", mph.c_str(),
                                  quantizer.GetErrorText());
        }
    } else if (creator.GetError() != MapCreator::kStopped) {
        error = StrFormat(L"%s\n\nFailed to create map.\n%s", path.c_str(), creator.GetErrorText());
    }
    if (update)
        update->EndMapFileUpdate(mph, error.empty() && m_settings.m_DownloadGotoMap);
    if (error.empty())
        return {};
    return {error, kSaveMapCaption};
}

DownloadMessage MapDownload::CheckSaveImage() const
{
    if (!m_store.HasSize())
        return {kEmptyMap, kExportCaption};
    return {};
}

// Each turn cuts the longer side and recomputes the part, rounded up so that the parts cover the
// whole image. 1000x600 goes to two columns of 500x600, then to two rows of 500x300, stopping as
// soon as ImageBytes is no longer 0. Sizes of 0 or less return one part unchanged.
MapDownload::SplitPlan MapDownload::PlanSplit(int width, int height, std::uint64_t partBytes)
{
    SplitPlan plan;
    plan.partWidth = width;
    plan.partHeight = height;
    if (width <= 0 || height <= 0)
        return plan;
    // Add a row while the part is at least as tall as wide, else a column, until a part
    // fits the bound; a single pixel always does once the bound holds three bytes.
    while (TileStore::ImageBytes(plan.partWidth, plan.partHeight, partBytes) == 0 &&
           (plan.partWidth > 1 || plan.partHeight > 1)) {
        if (plan.partHeight >= plan.partWidth)
            ++plan.rows;
        else
            ++plan.columns;
        plan.partWidth = (width + plan.columns - 1) / plan.columns;
        plan.partHeight = (height + plan.rows - 1) / plan.rows;
    }
    return plan;
}

// A dot counts only after the last "/", so a dot in a folder name is ignored. Column 1, row 2
// turns "maps.d/area.png" into "maps.d/area_0001_0002.png" and "maps.d/area" into
// "maps.d/area_0001_0002".
std::wstring MapDownload::PartName(const std::wstring& path, int column, int row)
{
    const std::size_t slash = path.find_last_of(L'/');
    const std::size_t nameStart = slash == std::wstring::npos ? 0 : slash + 1;
    std::size_t dot = path.find_last_of(L'.');
    if (dot == std::wstring::npos || dot < nameStart)
        dot = path.size();
    return path.substr(0, dot) + StrFormat(L"_%04i_%04i", column, row) + path.substr(dot);
}

// Parts are composed and written one at a time, reusing one bitmap, so memory is bounded by a part
// and not by the whole image. An error or a cancel ends the loop, and the parts written before it
// stay on disk.
DownloadMessage MapDownload::SaveImage(const std::wstring& path, IPumpProgress* progress,
                                       const std::function<bool()>& confirmSplit, std::uint64_t partBytes)
{
    DownloadMessage check = CheckSaveImage();
    if (!check.IsEmpty() || path.empty())
        return check;
    const int width = m_store.GetWidth();
    const int height = m_store.GetHeight();
    const SplitPlan plan = PlanSplit(width, height, partBytes);
    const bool split = plan.columns > 1 || plan.rows > 1;
    if (split && confirmSplit && !confirmSplit())
        return {};
    // PlanSplit also stops at a single pixel, so a bound too small even for that is caught here.
    if (TileStore::ImageBytes(plan.partWidth, plan.partHeight, partBytes) == 0)
        return {StrFormat(L"%i: Unable to extract map image.", static_cast<int>(ITiledImage::kNoMemory)),
                kExportCaption};
    const ProgressWindow window(progress, kExportCaption);
    TileBitmap part;
    const int parts = plan.columns * plan.rows;
    for (int row = 0; row < plan.rows; ++row) {
        for (int column = 0; column < plan.columns; ++column) {
            // right and bottom are exclusive and cut to the image, as the rounded-up parts can
            // reach past its edge.
            const ITiledImage::Area area{column * plan.partWidth, row * plan.partHeight,
                                         std::min(width, (column + 1) * plan.partWidth),
                                         std::min(height, (row + 1) * plan.partHeight)};
            // Rounding up can leave the last parts empty: 5 pixels in 4 columns give a part width
            // of 2, and the fourth would run from 6 to 5. Skipped parts keep their number, so the
            // "Image i/n" count can have gaps.
            if (area.left >= area.right || area.top >= area.bottom)
                continue;
            const std::wstring name = split ? PartName(path, column, row) : path;
            StepProgress step{progress, StrFormat(L"%s\nImage %i/%i, write tiles", name.c_str(),
                                                  plan.columns * row + column + 1, parts)};
            const int result = m_store.ComposeImage(part, &area, &StepProgress::Compose, &step);
            if (result == ITiledImage::kStopped)
                return {};
            if (result != ITiledImage::kComposed)
                return {StrFormat(L"%i: Unable to extract map image.", result), kExportCaption};
            const std::wstring error = SaveWorker::Run(part, name, progress);
            if (!error.empty())
                return {error, kExportCaption};
        }
    }
    return {};
}
