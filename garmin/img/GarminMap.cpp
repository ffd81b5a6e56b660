/*
 * Turns a text of paths into open containers and the maps cut from them, then answers information,
 * search and route requests over that set. Open hands each parsed path to AddFolder or AddImgFile,
 * and AddFolder passes its files on to AddImgFile. There each kept map goes to the router and the
 * index as a plain pointer, while m_subImages owns it. Close therefore ends route searches and the
 * renderer first, then clears router and index, then frees maps and containers. Route threads meet
 * Close through m_routeMutex, m_activeRoutes and m_closing.
 */
#include "garmin/img/GarminMap.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <system_error>

#include "garmin/img/GarminImgFileComplete.h"
#include "garmin/img/GarminImgFileTiled.h"
#include "garmin/img/GarminLabelHelpers.h"
#include "garmin/img/GarminMapPathList.h"
#include "garmin/img/GarminMdxFile.h"
#include "garmin/img/ImgDirectoryEntry.h"
#include "garmin/img/GarminPointIterator.h"
#include "garmin/img/GarminPolygonIterator.h"
#include "garmin/img/GarminPolylineIterator.h"
#include "garmin/img/GarminTdbFile.h"
#include "garmin/img/ImgDamage.h"
#include "model/FileSearch.h"
#include "platform/MemoryStatus.h"
#include "platform/NativePath.h"

namespace {

// The largest number that still prints as eight digits; a greater one has no eight-character map
// name.
constexpr uint32_t kMaxMapNumberText = 99999999;
constexpr const wchar_t* kIncompleteWarning =
    L"The map cannot be loaded completely because it is too large for the 32bit version of Lomvarendo. "
    L"Please use the 64bit version!";

// Nineteen digits cannot overflow: 9999999999999999999 is below the 64-bit limit of
// 18446744073709551615. On failure value is no result: "12a" leaves 12 in it, an empty text leaves
// it untouched.
bool IsDecimal(std::wstring_view text, uint64_t& value)
{
    if (text.empty() || text.size() > 19)
        return false;
    value = 0;
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9')
            return false;
        value = value * 10 + static_cast<uint64_t>(c - L'0');
    }
    return true;
}

// A map's box, a map spanning the whole earth stored as west = east = -180.
void MapBox(const GarminTre& tre, double& north, double& east, double& south, double& west)
{
    north = tre.GetNorth();
    south = tre.GetSouth();
    west = tre.GetWest();
    east = tre.GetEast();
    // Without this the width east - west would be 0 instead of 360, and the centre would lie at
    // -180 instead of 0.
    if (east == -180.0 && west == -180.0)
        east = 180.0;
}

// A candidate of the subdivision being searched. The label is a copy because one GarminLabel is
// reused for all objects; the style name is a borrowed pointer and may be null.
struct FoundObject {
    GarminHitKind kind;
    uint32_t type;
    const std::wstring* style;
    std::wstring label;
    GarminLatLon position;
};

// A subdivision worth decoding. The image pointer is borrowed from m_subImages and serves for one
// search.
struct FoundArea {
    const GarminSubImage* image;
    uint32_t subdivision;
    GarminLatLon centre;
};

} // namespace

// Counts a route search as running for as long as it lives, unless the map set is closing.
struct GarminMap::RouteGuard {
    explicit RouteGuard(GarminMap& map) : m_map(map)
    {
        // The flag is read and the count raised under the mutex Close holds while it sets the
        // flag. A search is thus either counted before Close starts waiting or refused; it cannot
        // slip in between.
        std::lock_guard lock(m_map.m_routeMutex);
        m_entered = !m_map.m_closing.load();
        if (m_entered)
            ++m_map.m_activeRoutes;
    }
    ~RouteGuard()
    {
        // A refused guard was never counted; decrementing for it would wrap the unsigned count or
        // hide a running search.
        if (!m_entered)
            return;
        std::lock_guard lock(m_map.m_routeMutex);
        --m_map.m_activeRoutes;
        // Notified with the lock still held: Close cannot leave its wait, and the condition
        // variable cannot be destroyed, before this call is done.
        m_map.m_routeIdle.notify_all();
    }
    RouteGuard(const RouteGuard&) = delete;
    RouteGuard& operator=(const RouteGuard&) = delete;

    GarminMap& m_map;
    bool m_entered = false;
};

GarminMap::GarminMap() = default;

GarminMap::~GarminMap()
{
    Close();
}

bool GarminMap::Open(std::wstring_view mapFiles, std::wstring_view tileFilter, bool loadEmbeddedTyp)
{
    // Every later failure return therefore leaves no maps from the earlier set.
    Close();
    if (mapFiles.empty())
        return false;
    GarminMapPathList list;
    if (!list.Parse(mapFiles) || list.IsEmpty())
        return false;
    // The renderer starts before any map is loaded, so a failed start returns with nothing to
    // undo. m_rendering records that a Stop is owed.
    if (m_renderer) {
        if (!m_renderer->Start())
            return false;
        m_rendering = true;
    }
    m_tileFilter.SetText(tileFilter);

    bool loaded = false;
    // One index group spans all entries; AddFolder and AddImgFile nest their own groups inside it.
    m_index.BeginGroup();
    for (const GarminMapPathEntry& entry : list.GetEntries()) {
        // The call stands left of ||, so an entry is still loaded after an earlier one has
        // succeeded.
        if (entry.kind == GarminMapPathEntry::Kind::Folder)
            loaded = AddFolder(entry.path) || loaded;
        else if (entry.kind == GarminMapPathEntry::Kind::File)
            loaded = AddImgFile(entry.path) || loaded;
    }
    m_index.EndGroup();

    if (loaded) {
        // The addresses are noted without copying the bytes, so the list must not be used after
        // Close has freed the maps.
        for (const auto& image : m_subImages) {
            const uint8_t* data = nullptr;
            uint32_t size = 0;
            if (image->GetTyp(data, size))
                m_embeddedTyps.emplace_back(data, size);
        }
    }
    // Just the first TYP goes to the style set; the others stay reachable through GetEmbeddedTyp.
    if (!m_embeddedTyps.empty() && loadEmbeddedTyp && m_styles)
        m_styles->LoadTyp(m_embeddedTyps.front().first, m_embeddedTyps.front().second);
    return loaded;
}

void GarminMap::Close()
{
    {
        // A route worker reads the maps: it ends before anything is freed.
        std::unique_lock lock(m_routeMutex);
        // Set under the lock so that no guard can be between its test and its increment. Running
        // searches see it at their next poll and give up.
        m_closing.store(true);
        // The wait releases the mutex, which the guards need in order to count themselves out.
        m_routeIdle.wait(lock, [this] { return m_activeRoutes == 0; });
    }
    if (m_rendering && m_renderer)
        m_renderer->Stop();
    m_rendering = false;

    // Router and index were given plain pointers to the maps, so they are emptied before the maps
    // are freed. The maps in turn go before the containers they were created from.
    m_router.Clear();
    m_index.Clear();
    m_subImages.clear();
    m_imgFiles.clear();
    if (m_styles)
        m_styles->ResetToDefaults();
    m_topLevel = 0;
    m_embeddedTyps.clear();
    m_tileFilter.ClearFiltered();
    m_incomplete = false;
    // Lowered last: a route requested during the teardown is refused instead of reading half-freed
    // maps.
    m_closing.store(false);
}

bool GarminMap::AddImgFile(const std::wstring& path, const std::set<std::string>* skip)
{
    const std::filesystem::path native = NativePath(path);
    std::error_code error;
    // The error_code overload reports a missing or unreadable file without throwing, so Open can
    // go on to the next entry.
    const uint64_t fileSize = std::filesystem::file_size(native, error);
    if (error)
        return false;
    const uint64_t available = GetAvailableAddressSpace();
    if (available == 0)
        return false;

    std::unique_ptr<GarminImgFile> file;
    bool tiled = false;
    // A file of 300,000,000 bytes is read whole when at least 800,000,000 bytes of address space
    // are free. With less, or when that reader fails to open it, the tiled reader below takes
    // over.
    if (available >= fileSize + kCompleteReaderReserve) {
        file = std::make_unique<GarminImgFileComplete>();
        if (!file->Open(native))
            file.reset();
    }
    if (!file) {
        file = std::make_unique<GarminImgFileTiled>();
        if (!file->Open(native))
            return false;
        // Remembered because a map that cannot be built marks the set incomplete under this reader
        // alone.
        tiled = true;
    }

    const bool group = file->HasSeveralMaps();
    if (group)
        m_index.BeginGroup();
    // Skipped maps are known by name before they are built: one that would not build must
    // not mark the set incomplete.
    std::set<uint64_t> skipKeys;
    if (skip) {
        for (const std::string& name : *skip) {
            // Names are brought into the fixed-size form the factory's keys are made from: longer
            // names are cut, shorter ones keep the initial value in the rest.
            ImgMapName key{};
            std::copy_n(name.begin(), std::min(name.size(), key.size()), key.begin());
            skipKeys.insert(GetImgMapKey(key));
        }
    }
    bool added = false;
    // Next runs in the loop header, so each continue below still moves on to the following map.
    for (auto factory = file->CreateFactory(); factory && factory->HasCurrent(); factory->Next()) {
        if (skipKeys.count(factory->GetMapKey()))
            continue;
        std::unique_ptr<GarminSubImage> image = factory->CreateSubImage();
        if (!image) {
            if (tiled)
                m_incomplete = true;
            continue;
        }
        // A match means the map is left out. The filter is asked only about maps with a TRE or RGN
        // part; others, such as one carrying just a TYP, are always kept.
        if ((image->GetTre() || image->HasSubFile(ImgSubFileType::Rgn)) && m_tileFilter.Matches(image.get()))
            continue;
        if (image->GetTre())
            m_topLevel = std::max(m_topLevel, image->GetTre()->GetFirstUsedLevel());
        // Router and index take the address before the move below, after which image would be
        // null.
        m_router.AddSubImage(image.get());
        m_index.AddSubImage(image.get());
        m_subImages.push_back(std::move(image));
        added = true;
    }
    if (group)
        m_index.EndGroup();
    // No kept map refers to the container, so it is closed as file goes out of scope.
    if (!added)
        return false;
    m_imgFiles.push_back(std::move(file));
    return true;
}

bool GarminMap::AddFolder(const std::wstring& folder)
{
    m_index.BeginGroup();
    std::vector<std::wstring> names;
    ForEachFile(
        [&names](const std::wstring&, const FileFindData& file) {
            names.push_back(file.name);
            return true;
        },
        folder, 0);
    // Sorting makes the outcome independent of the order in which the file system lists names,
    // including which MDX file is tried first.
    std::sort(names.begin(), names.end());
    const std::filesystem::path base = NativePath(folder);
    auto pathOf = [&base](const std::wstring& name) { return WidePath(base / NativePath(name)); };

    // The overview map is excluded in two ways: by number when it is a file of its own, by name
    // when it sits inside a larger container.
    std::set<uint64_t> skipNumbers;
    std::set<std::string> skipNames;
    for (const std::wstring& name : names) {
        GarminTdbFile tdb;
        if (!EndsWithNoCase(name, L".tdb") || !tdb.Open(NativePath(pathOf(name))))
            continue;
        const uint32_t overview = tdb.GetOverviewMapNumber();
        skipNumbers.insert(overview);
        // Number 12345 becomes "00012345". A ten-digit number such as 4294967295 is matched by
        // file name alone.
        if (overview <= kMaxMapNumberText) {
            char text[16];
            std::snprintf(text, sizeof text, "%08u", overview);
            skipNames.insert(text);
        }
    }
    for (const std::wstring& name : names) {
        GarminMdxFile mdx;
        // Tests run left to right: a file that is not an MDX, does not open or is refused by the
        // index lets the next one have its turn.
        if (EndsWithNoCase(name, L".mdx") && mdx.Open(NativePath(pathOf(name))) && m_index.AddMdxFile(mdx))
            break;
    }
    bool loaded = false;
    for (const std::wstring& name : names) {
        // The length test drops a file called just ".img", which has no stem to compare.
        if (name.size() <= 4 || !EndsWithNoCase(name, L".img"))
            continue;
        uint64_t number = 0;
        // With overview 12345, "00012345.img" is passed over unopened, since leading zeros do not
        // change the value. "city.img" is not a number, so it is opened and its maps are checked
        // against skipNames.
        if (IsDecimal(std::wstring_view(name).substr(0, name.size() - 4), number) &&
            skipNumbers.count(number))
            continue;
        loaded = AddImgFile(pathOf(name), &skipNames) || loaded;
    }
    m_index.EndGroup();
    return loaded;
}

bool GarminMap::GetInfoText(std::wstring& description, std::wstring& warning) const
{
    if (!HasMaps())
        return false;
    // The set both removes repeated descriptions and sorts them.
    std::set<std::wstring> descriptions;
    for (const auto& file : m_imgFiles)
        descriptions.insert(file->GetDescription());
    description.clear();
    for (const std::wstring& text : descriptions) {
        if (!description.empty())
            description += L", ";
        description += text;
    }
    std::wstring text;
    if (m_incomplete)
        text = kIncompleteWarning;
    // What a damaged container or map lost, so that an empty area is not taken for an
    // empty map.
    ImgDamageList damage;
    for (const auto& file : m_imgFiles)
        damage.insert(damage.end(), file->GetDamage().begin(), file->GetDamage().end());
    for (const auto& image : m_subImages)
        damage.insert(damage.end(), image->GetDamage().begin(), image->GetDamage().end());
    const std::wstring damaged = GetImgDamageWarning(damage);
    if (!damaged.empty())
        text += (text.empty() ? L"" : L"\n\n") + damaged;
    if (!text.empty())
        warning = text;
    return true;
}

// Works in two passes: whole maps and then their subdivisions are tested by box, and objects are
// decoded only in the accepted subdivisions. Cancelling, or a refused hit, ends the search; hits
// already handed over stay with the helper.
void GarminMap::SearchObjects(GarminFindHelper& h) const
{
    std::vector<FoundArea> areas;
    for (const auto& image : m_subImages) {
        if (h.IsCancelled())
            return;
        const GarminTre* tre = image->GetTre();
        if (!tre)
            continue;
        double north, east, south, west;
        MapBox(*tre, north, east, south, west);
        // A rejected map box saves testing each of its subdivisions.
        if (!h.AcceptArea((north + south) / 2, (east + west) / 2, east - west, north - south))
            continue;
        const uint32_t count = tre->GetSubdivisionCount(0);
        for (uint32_t i = 0; i < count; ++i) {
            if (h.IsCancelled())
                return;
            double latitude, longitude, width, height;
            if (tre->GetSubdivisionCentre(0, i, latitude, longitude, width, height) &&
                h.AcceptArea(latitude, longitude, width, height))
                areas.push_back({image.get(), i, {latitude, longitude}});
        }
    }
    // Stable, so subdivisions the helper ranks equal keep their loading order.
    std::stable_sort(areas.begin(), areas.end(),
                     [&h](const FoundArea& a, const FoundArea& b) { return h.Precedes(a.centre, b.centre); });

    // Without a style set the name is null, and AcceptObject and AddHit receive it as such.
    auto style = [this](GarminHitKind kind, uint32_t type) {
        return m_styles ? m_styles->GetStyleName(kind, type) : nullptr;
    };
    std::set<const uint8_t*> reportedRoads; // a road cut into pieces is reported once
    size_t hits = 0;
    std::vector<FoundObject> found;
    GarminLabel label;
    GarminLatLon first;
    for (const FoundArea& area : areas) {
        if (h.IsCancelled())
            return;
        found.clear();
        if (h.WantsKind(GarminHitKind::Point)) {
            GarminPointIterator it;
            for (it.Begin(area.image, 0, area.subdivision); !it.AtEnd(); it.Next()) {
                if (!it.Current().Decode(first, &label))
                    continue;
                const uint32_t type = it.Current().GetType();
                const std::wstring* name = style(GarminHitKind::Point, type);
                if (h.AcceptObject(GarminHitKind::Point, type, name, label.text))
                    found.push_back({GarminHitKind::Point, type, name, label.text, first});
            }
        }
        if (h.WantsKind(GarminHitKind::Polyline)) {
            GarminPolylineIterator it;
            for (it.Begin(area.image, 0, area.subdivision); !it.AtEnd(); it.Next()) {
                // Room for one point is enough, as the first decoded point serves as the position
                // of the hit.
                if (it.Current().Decode(&first, 1, &label) == 0)
                    continue;
                // The label's source address identifies the road. It is recorded only on
                // acceptance, so a rejected piece does not bar a later one; lines without a source
                // are never merged.
                if (label.source && reportedRoads.count(label.source))
                    continue;
                size_t textStart = 0;
                // The road shield is cut off before the helper sees the label, so matching and the
                // reported text both use what follows it.
                if (GetLabelShield(label.text, nullptr, &textStart, nullptr))
                    label.text.erase(0, textStart);
                const uint32_t type = it.Current().GetType();
                const std::wstring* name = style(GarminHitKind::Polyline, type);
                if (h.AcceptObject(GarminHitKind::Polyline, type, name, label.text)) {
                    found.push_back({GarminHitKind::Polyline, type, name, label.text, first});
                    if (label.source)
                        reportedRoads.insert(label.source);
                }
            }
        }
        if (h.WantsKind(GarminHitKind::Polygon)) {
            GarminPolygonIterator it;
            for (it.Begin(area.image, 0, area.subdivision); !it.AtEnd(); it.Next()) {
                if (it.Current().Decode(&first, 1, &label) == 0)
                    continue;
                const uint32_t type = it.Current().GetType();
                const std::wstring* name = style(GarminHitKind::Polygon, type);
                if (h.AcceptObject(GarminHitKind::Polygon, type, name, label.text))
                    found.push_back({GarminHitKind::Polygon, type, name, label.text, first});
            }
        }
        // Sorts within one subdivision only. Hits therefore come by subdivision centre first and
        // by own position second, not in one overall order.
        std::stable_sort(found.begin(), found.end(), [&h](const FoundObject& a, const FoundObject& b) {
            return h.Precedes(a.position, b.position);
        });
        for (const FoundObject& object : found) {
            // The hit number starts at 0 and runs on across subdivisions.
            if (!h.AddHit(hits++, object.kind, object.type, object.style, object.label, object.position))
                return;
        }
    }
}

// Out of range, address is left as it was. The returned pointer is the map's own data and ends
// with Close.
uint32_t GarminMap::GetEmbeddedTyp(size_t index, const uint8_t** address) const
{
    if (index >= m_embeddedTyps.size())
        return 0;
    if (address)
        *address = m_embeddedTyps[index].first;
    return m_embeddedTyps[index].second;
}

void GarminMap::SetSubdivisionOverlay(bool show, const std::wstring* caption)
{
    // A null caption keeps the earlier one.
    if (caption)
        m_subdivisionCaption = *caption;
    if (show != m_showSubdivisions) {
        m_showSubdivisions = show;
        if (show)
            m_dirty.store(true);
    }
}

bool GarminMap::IsBoxVisible(const GeoToClient& toClient, double clientWidth, double clientHeight,
                             double north, double east, double south, double west)
{
    if (!toClient)
        return false;
    // A box across the date line: its east bound lies a whole turn further east.
    if (west > east)
        east += 360;
    // Only the north-west and south-east corners are converted, so the projection must place west
    // left of east and north above south. A box from 170 to -170 arrives here with east at 190.
    double left, top, right, bottom;
    if (!toClient(west, north, left, top) || !toClient(east, south, right, bottom))
        return false;
    // Strict comparisons count a box that merely touches an edge as visible.
    return !(left > clientWidth || right < 0 || top > clientHeight || bottom < 0);
}

RouteAnswer GarminMap::ComputeRoute(const double* from, const double* to, const IPathProfile* profile,
                                    RouteContinueFn callback, void* data)
{
    // Must stay alive until the search has returned, because Close frees the maps as soon as the
    // count reaches 0.
    RouteGuard guard(*this);
    if (!guard.m_entered) {
        RouteAnswer answer;
        answer.status = RouteStatus::Cancelled;
        return answer;
    }
    // Bundles the closing flag with the caller's callback behind the single data pointer. It lives
    // on this stack frame for the length of the search.
    struct Poll {
        const std::atomic<bool>* closing;
        RouteContinueFn callback;
        void* data;
    } poll{&m_closing, callback, data};
    // Captures nothing, so it can serve as a plain function pointer. Closing is tested first and
    // overrules the callback; a null callback means carry on.
    auto go = [](int a, int b, void* p) {
        const Poll& state = *static_cast<const Poll*>(p);
        if (state.closing->load())
            return false;
        return !state.callback || state.callback(a, b, state.data);
    };
    // The leading :: reaches the free function, whose name this member hides.
    return ::ComputeRoute(m_router, from, to, profile, go, &poll);
}
