/*
 * Answers elevation queries from a folder of one-degree tiles, without any network. Scan indexes
 * the files of the right size by the cell in their name; GetElevation finds the cell, has Samples
 * map its file on first use and interpolates between the four surrounding samples. m_mapped lists
 * the mapped tiles by pointer, and under a limit it is kept in order of last use so that the
 * oldest can be closed.
 */
#include "online/SrtmLocal.h"

#include <algorithm>
#include <cmath>
#include <system_error>
#include <utility>
#include <vector>

#include "model/binary/Endian.h"
#include "online/detail/Position.h"
#include "platform/NativePath.h"

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The caller must have checked that the text holds digits only.
int Digits(std::string_view text)
{
    int value = 0;
    for (char c : text)
        value = value * 10 + (c - '0');
    return value;
}

// `index` counts samples, not bytes. They are signed and big-endian: FF FE is -2.
int16_t Sample(const std::uint8_t* samples, std::size_t index)
{
    return static_cast<int16_t>(model::binary::LoadU16Be(samples + 2 * index));
}

} // namespace

// The size is computed in 64 bits: 1201 samples per side make 2884802 bytes. A limit of 0 or less
// means no limit.
SrtmLocal::SrtmLocal(std::wstring folder, unsigned samplesPerSide, int mappedLimit)
    : m_samples(samplesPerSide), m_tileBytes(std::uint64_t{samplesPerSide} * samplesPerSide * 2),
      m_folder(std::move(folder)), m_mappedLimit(std::max(mappedLimit, 0))
{
    while (!m_folder.empty() && (m_folder.back() == L'/' || m_folder.back() == L'\\'))
        m_folder.pop_back();
    Scan();
}

// "S05W070.hgt" gives -5 and -70. The length test comes first because the fixed positions below
// rely on it; on failure the outputs stay unchanged.
bool SrtmLocal::ParseTileName(std::string_view name, int& latitude, int& longitude)
{
    if (name.size() != 11 || !EndsWithNoCase(std::wstring(name.begin() + 7, name.end()), L".hgt"))
        return false;
    const char ns = name[0];
    const char ew = name[3];
    if (!(ns == 'N' || ns == 'n' || ns == 'S' || ns == 's') ||
        !(ew == 'E' || ew == 'e' || ew == 'W' || ew == 'w'))
        return false;
    if (!std::all_of(name.begin() + 1, name.begin() + 3, IsDigit) ||
        !std::all_of(name.begin() + 4, name.begin() + 7, IsDigit))
        return false;
    latitude = Digits(name.substr(1, 2));
    longitude = Digits(name.substr(4, 3));
    if (ns == 'S' || ns == 's')
        latitude = -latitude;
    if (ew == 'W' || ew == 'w')
        longitude = -longitude;
    return true;
}

void SrtmLocal::Scan()
{
    // Cleared before m_tiles, since it points to the tiles in there.
    m_mapped.clear();
    m_tiles.clear();
    if (m_folder.empty())
        return;
    // Sorted, so that of two names for one cell ("N47E011.hgt", "n47e011.hgt") the same
    // one wins every time.
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (std::filesystem::directory_iterator it(NativePath(m_folder), error), end; !error && it != end;
         it.increment(error)) {
        // Separate from `error`, so that one unreadable entry is skipped without ending the scan.
        std::error_code entryError;
        if (it->is_regular_file(entryError) && it->file_size(entryError) == m_tileBytes && !entryError)
            files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    for (std::filesystem::path& path : files) {
        int latitude = 0;
        int longitude = 0;
        // A later file overwrites an earlier one for the same cell, so the last in sort order
        // wins.
        if (ParseTileName(path.filename().string(), latitude, longitude))
            m_tiles[Key(latitude, longitude)].path = std::move(path);
    }
}

// The list may hold up to twice the limit; only the part within the limit is reported.
std::size_t SrtmLocal::GetMappedCount() const
{
    return m_mappedLimit == 0 ? m_mapped.size()
                              : std::min(m_mapped.size(), static_cast<std::size_t>(m_mappedLimit));
}

const std::uint8_t* SrtmLocal::Samples(Tile& tile)
{
    if (tile.file.IsOpen()) {
        // Moves the tile to the front; splicing keeps mappedAt valid.
        if (m_mappedLimit != 0 && m_mapped.front() != &tile)
            m_mapped.splice(m_mapped.begin(), m_mapped, tile.mappedAt);
        return tile.file.GetView();
    }
    // The file was measured at the scan; one that has changed since is not read.
    if (!tile.file.Open(tile.path) || tile.file.GetFileSize() != m_tileBytes) {
        // Without this, a file of the wrong size would count as open at the next call and be read.
        tile.file.Close();
        return nullptr;
    }
    ++m_mapsMade;
    // In use up to the limit, then kept as long again.
    if (m_mappedLimit != 0 && m_mapped.size() >= 2 * static_cast<std::size_t>(m_mappedLimit)) {
        // Done before the new tile is added, so with a limit of 4 the ninth mapping closes the
        // least recently used of eight.
        m_mapped.back()->file.Close();
        m_mapped.pop_back();
    }
    m_mapped.push_front(&tile);
    tile.mappedAt = m_mapped.begin();
    return tile.file.GetView();
}

bool SrtmLocal::GetElevation(double& elevation, double latitude, double longitude)
{
    if (m_tiles.empty() || !online::detail::IsWorldPosition(latitude, longitude))
        return false;
    // Rounds down, not towards zero: latitude -0.5 belongs to the cell at -1.
    const double south = std::floor(latitude);
    const double west = std::floor(longitude);
    const auto found = m_tiles.find(Key(static_cast<int>(south), static_cast<int>(west)));
    if (found == m_tiles.end())
        return false;
    const std::uint8_t* samples = Samples(found->second);
    if (!samples)
        return false;

    // Samples lie on both edges, so 1201 of them span 1200 intervals.
    const unsigned last = m_samples - 1;
    const double x = last * (longitude - west);
    const double y = last * (latitude - south);
    const double column = std::floor(x);
    const double row = std::floor(y); // counted from the south
    // Just below a whole degree the difference can round up to 1, which would put the neighbours
    // outside the tile.
    if (column >= last || row >= last)
        return false;
    // Rows are stored from the north. With 1201 samples, row 300 and column 600 give 900 * 1201 +
    // 600 = 1081500; the row to the north lies one row earlier.
    const std::size_t sw =
        (last - static_cast<std::size_t>(row)) * m_samples + static_cast<std::size_t>(column);
    const int16_t swValue = Sample(samples, sw);
    const int16_t seValue = Sample(samples, sw + 1);
    const int16_t nwValue = Sample(samples, sw - m_samples);
    const int16_t neValue = Sample(samples, sw - m_samples + 1);
    // One void corner is enough to give up, as its marker value would distort the blend.
    if (swValue == kVoid || seValue == kVoid || nwValue == kVoid || neValue == kVoid)
        return false;
    const double fx = x - column;
    // Blends west to east on both rows, then south to north: corners 100, 200 (south) and 300, 400
    // (north) at fractions 0.5 and 0.25 give 150 and 350, then 200.
    const double southValue = swValue + (seValue - swValue) * fx;
    const double northValue = nwValue + (neValue - nwValue) * fx;
    elevation = southValue + (northValue - southValue) * (y - row);
    return true;
}
