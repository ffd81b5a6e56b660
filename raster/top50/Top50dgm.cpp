/*
 * Answers elevation queries from a list of 16-bit grids. GetElevation projects the position into
 * each grid in turn, Interpolate gathers the one, two or four samples around it, and GetSample
 * finds each sample in its cached tile. A failure at any of these steps passes the query on to the
 * next grid. Queries reorder the shared list, so an index given to Grid() may mean another grid
 * after a successful GetElevation.
 */
#include "raster/top50/Top50dgm.h"

#include <algorithm>
#include <cmath>
#include <list>

#include "model/FileSearch.h"
#include "model/binary/Endian.h"
#include "platform/NativePath.h"

Top50dgm::~Top50dgm() = default;

std::size_t Top50dgm::LoadFolder(const std::wstring& folder, std::uint32_t capacity)
{
    std::list<std::wstring> paths;
    FindFilesRecursive(folder, paths);
    std::size_t added = 0;
    for (const std::wstring& path : paths) {
        if (path.size() <= 4 || !EndsWithNoCase(path, L".mph"))
            continue;
        Top50Header header;
        // The header is parsed on its own first, so maps of other content are skipped without
        // being opened.
        if (!header.ParseFile(path) || header.content != Top50Header::DHM)
            continue;
        auto map = std::make_unique<Top50Map>();
        // A map that Add refuses as a duplicate is not counted.
        if (map->Open(path) && Add(std::move(map), capacity))
            ++added;
    }
    return added;
}

bool Top50dgm::Add(std::unique_ptr<Top50Map> map, std::uint32_t capacity)
{
    if (!map || !map->IsOpen() || map->Header().content != Top50Header::DHM)
        return false;
    for (const auto& grid : m_grids) {
        const Top50Map* held = grid->GetMap();
        if (held->Identity() == map->Identity() || held->Header().Title() == map->Header().Title())
            return false;
    }
    m_grids.push_back(std::make_unique<Top50Cache>(std::move(map), capacity));
    return true;
}

void Top50dgm::Clear()
{
    // Destroys the caches, so references obtained from Grid() end here.
    m_grids.clear();
}

bool Top50dgm::GetSample(std::uint32_t& value, Top50Cache& cache, std::int64_t x, std::int64_t y)
{
    const Top50Map* map = cache.GetMap();
    if (!map)
        return false;
    const Top50Header& h = map->Header();
    // Must precede the casts below, which would turn a negative coordinate into a large tile
    // number.
    if (x < 0 || y < 0 || x >= h.width || y >= h.height || h.bitsPerPixel != 16)
        return false;
    const auto column = static_cast<std::uint32_t>(x / h.tileWidth);
    const auto row = static_cast<std::uint32_t>(y / h.tileHeight);
    // With tiles 256 wide and high, x = 300, y = 2 is column 1, row 0, offset 44 + 2 * 256 = 556,
    // read from bytes 1112 and 1113.
    const std::size_t offset =
        static_cast<std::size_t>(x % h.tileWidth) + static_cast<std::size_t>(y % h.tileHeight) * h.tileWidth;
    const std::span<const std::uint8_t> tile = cache.GetTile(column, row);
    // An empty or short tile fails here, before its bytes are read.
    if (2 * offset + 2 > tile.size())
        return false;
    const std::uint16_t sample = model::binary::LoadU16Le(tile.data() + 2 * offset);
    if (sample == kNoValue)
        return false;
    value = sample;
    return true;
}

bool Top50dgm::Interpolate(double& elevation, Top50Cache& cache, double px, double py)
{
    // Floor, not truncation: px = -0.5 gives node -1, which GetSample refuses, where truncation
    // would give node 0 and extrapolate.
    const double fx0 = std::floor(px), fy0 = std::floor(py);
    const auto x0 = static_cast<std::int64_t>(fx0), y0 = static_cast<std::int64_t>(fy0);
    const double fx = px - fx0, fy = py - fy0;
    auto sample = [&](std::int64_t x, std::int64_t y, double& out) {
        std::uint32_t value = 0;
        if (!GetSample(value, cache, x, y))
            return false;
        out = value;
        return true;
    };
    // On a node one sample, on a grid line two, else four.
    double s00 = 0, s10 = 0, s01 = 0, s11 = 0;
    if (!sample(x0, y0, s00))
        return false;
    // Neighbours of weight 0 are not asked for, so a position exactly on the last row or column,
    // or beside a sample without value, still gets an elevation.
    if (fx == 0 && fy == 0) {
        elevation = s00;
    } else if (fx == 0) {
        if (!sample(x0, y0 + 1, s01))
            return false;
        elevation = s00 + fy * (s01 - s00);
    } else if (fy == 0) {
        if (!sample(x0 + 1, y0, s10))
            return false;
        elevation = s00 + fx * (s10 - s00);
    } else {
        if (!sample(x0 + 1, y0, s10) || !sample(x0, y0 + 1, s01) || !sample(x0 + 1, y0 + 1, s11))
            return false;
        // For 100 and 110 above 120 and 130, fx = 0.5 and fy = 0.25 give top 105, bottom 125 and
        // elevation 110.
        const double top = s00 + fx * (s10 - s00);
        const double bottom = s01 + fx * (s11 - s01);
        elevation = top + fy * (bottom - top);
    }
    return true;
}

bool Top50dgm::GetElevation(double& elevation, double latitude, double longitude)
{
    for (auto grid = m_grids.begin(); grid != m_grids.end(); ++grid) {
        double px = 0, py = 0;
        if (!(*grid)->GetMap()->Header().GeoToPixel(px, py, longitude, latitude, false))
            continue;
        double value = 0;
        if (!Interpolate(value, **grid, px, py))
            continue;
        // Moves the grid that answered to the front and keeps the order of the others: A, B, C
        // becomes C, A, B after a hit in C.
        std::rotate(m_grids.begin(), grid, grid + 1);
        elevation = value;
        return true;
    }
    return false;
}
