/*
 * Turns each map into a row of plain values, formats those values as column texts and orders rows
 * by a list of sort keys. Make reads the map's header once, and Text and Compare then work on the
 * copied values alone. Click edits the key list, Compare walks it until a column differs, and Save
 * and Load carry it to and from a fixed block of 48 bytes. Column numbers tie the parts together:
 * they index the headings, the directions and the stored keys.
 */
#include "raster/top50/MapExplorerList.h"

#include <algorithm>
#include <charconv>
#include <cwctype>

#include "model/geo/GeoLine.h"
#include "model/text/TextEncoding.h"
#include "raster/top50/Top50Map.h"

namespace {

double DistanceKm(const Top50Header& h, double x1, double y1, double x2, double y2)
{
    double lon1 = 0, lat1 = 0, lon2 = 0, lat2 = 0;
    // A pixel that cannot be converted yields 0 km, which the row then shows as its size.
    if (!h.PixelToGeo(lon1, lat1, x1, y1, true) || !h.PixelToGeo(lon2, lat2, x2, y2, true))
        return 0;
    double distance = 0, azimuth = 0;
    GeoDistanceAzimuth(lon1, lat1, lon2, lat2, distance, azimuth, kGeoVincenty);
    return distance / 1000;
}

int Sign(auto a, auto b)
{
    // Compares instead of subtracting, so unsigned 64-bit sizes cannot wrap round.
    return a < b ? -1 : (b < a ? 1 : 0);
}

int CompareNoCase(const std::wstring& a, const std::wstring& b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto ca = std::towlower(a[i]), cb = std::towlower(b[i]);
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    // With an equal common part the shorter text sorts first.
    return Sign(a.size(), b.size());
}

} // namespace

MapExplorerRow MapExplorerRow::Make(const Top50Map& map)
{
    const Top50Header& h = map.Header();
    MapExplorerRow row;
    // The row only points at the map, so the map must outlive any use of this pointer.
    row.map = &map;
    row.ansiTitle = std::string(h.Title());
    row.title = AnsiToWideString(h.Title());
    row.path = map.Path();
    row.size = map.FileSize();
    row.scale = static_cast<int>(h.scale);
    row.width = static_cast<int>(h.width);
    row.height = static_cast<int>(h.height);
    if (h.width > 0 && h.height > 0) {
        // Measured between the first and last pixel, hence the minus 1; the test above keeps that
        // from going below 0.
        row.widthKm = DistanceKm(h, 0, h.tileHeight / 2, h.width - 1.0, h.tileHeight / 2);
        row.heightKm = DistanceKm(h, h.tileWidth / 2, 0, h.tileWidth / 2, h.height - 1.0);
    }
    row.bits = static_cast<int>(h.bitsPerPixel);
    row.colours = h.colours;
    return row;
}

const wchar_t* MapExplorerRow::Header(int column)
{
    // The order must follow the Column enum, which indexes this table.
    static constexpr const wchar_t* kHeaders[kColumnCount] = {
        L"Name", L"Path", L"Size[byte]", L"Scale", L"X[px]", L"Y[px]", L"X[km]", L"Y[km]", L"Colors[bit]"};
    return column >= 0 && column < kColumnCount ? kHeaders[column] : L"";
}

std::wstring GroupThousands(std::uint64_t value)
{
    std::wstring digits = std::to_wstring(value);
    // Works from the right so that earlier insertions don't shift later ones: 1234567 gets a dot
    // at 4, then at 1. The index is signed because it ends at 0 or below; 123 starts at 0 and gets
    // none.
    for (std::ptrdiff_t at = static_cast<std::ptrdiff_t>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), 1, L'.');
    return digits;
}

std::wstring MapExplorerRow::Text(int column, bool current) const
{
    char buffer[64];
    switch (column) {
    case Name:
        return current ? L">> " + title + L" <<" : title;
    case Path:
        return path;
    case Size:
        return GroupThousands(size);
    case Scale:
        return scale == 0 ? std::wstring() : L"1:" + std::to_wstring(scale);
    case Width:
        return std::to_wstring(width);
    case Height:
        return std::to_wstring(height);
    case WidthKm:
    case HeightKm: {
        const auto r = std::to_chars(buffer, buffer + sizeof buffer, column == WidthKm ? widthKm : heightKm,
                                     std::chars_format::fixed, 1);
        return r.ec == std::errc() ? std::wstring(buffer, r.ptr) : std::wstring();
    }
    case Colors:
        // Up to 8 bits the colour count is added, as in "8 (128)".
        if (bits <= 8)
            return std::to_wstring(bits) + L" (" + std::to_wstring(colours) + L")";
        return std::to_wstring(bits);
    default:
        return {};
    }
}

void MapExplorerSort::Reset()
{
    m_keys.fill(kNoKey);
    m_descending.fill(0);
}

void MapExplorerSort::Click(int column)
{
    if (column < 0 || column >= MapExplorerRow::kColumnCount)
        return;
    if (m_keys[0] == column) {
        m_descending[column] ^= 1;
        return;
    }
    auto at = std::find(m_keys.begin(), m_keys.end(), column);
    // A column not yet in the list takes the last slot. While the keys are distinct that slot is
    // free, as nine columns fit nine slots.
    if (at == m_keys.end())
        at = m_keys.end() - 1;
    // Shifts the keys before the column one place back and closes its old gap: clicking 5 in 2, 0,
    // 5 gives 5, 2, 0. The older keys thus remain as tie-breakers.
    std::move_backward(m_keys.begin(), at, at + 1);
    m_keys[0] = column;
    m_descending[column] = 0;
}

int MapExplorerSort::Compare(const MapExplorerRow& a, const MapExplorerRow& b) const
{
    for (int key : m_keys) {
        // kNoKey equals kColumnCount, so the first unused slot ends the comparison.
        if (key < 0 || key >= MapExplorerRow::kColumnCount)
            break;
        int c = 0;
        switch (key) {
        case MapExplorerRow::Name:
            c = CompareNoCase(a.title, b.title);
            break;
        case MapExplorerRow::Path:
            c = CompareNoCase(a.path, b.path);
            break;
        case MapExplorerRow::Size:
            c = Sign(a.size, b.size);
            break;
        case MapExplorerRow::Scale:
            c = Sign(a.scale, b.scale);
            break;
        case MapExplorerRow::Width:
            c = Sign(a.width, b.width);
            break;
        case MapExplorerRow::Height:
            c = Sign(a.height, b.height);
            break;
        case MapExplorerRow::WidthKm:
            c = Sign(a.widthKm, b.widthKm);
            break;
        case MapExplorerRow::HeightKm:
            c = Sign(a.heightKm, b.heightKm);
            break;
        case MapExplorerRow::Colors:
            c = Sign(a.bits, b.bits);
            // Rows of equal depth up to 8 bits are told apart by colour count, the same limit at
            // which Text shows it.
            if (c == 0 && a.bits <= 8)
                c = Sign(a.colours, b.colours);
            break;
        }
        if (c != 0)
            return m_descending[key] ? -c : c;
    }
    return 0;
}

std::vector<std::uint8_t> MapExplorerSort::Save() const
{
    std::vector<std::uint8_t> bytes(kStoredSize, 0);
    for (std::size_t i = 0; i < 9; ++i) {
        const auto key = static_cast<std::uint32_t>(m_keys[i]);
        for (std::size_t b = 0; b < 4; ++b)
            bytes[4 * i + b] = static_cast<std::uint8_t>(key >> (8 * b));
        bytes[36 + i] = m_descending[i];
    }
    return bytes;
}

bool MapExplorerSort::Load(const std::vector<std::uint8_t>& bytes)
{
    if (bytes.size() != kStoredSize)
        return false;
    Reset();
    for (std::size_t i = 0; i < 9; ++i) {
        std::uint32_t key = 0;
        for (std::size_t b = 0; b < 4; ++b)
            key |= std::uint32_t{bytes[4 * i + b]} << (8 * b);
        // The key is unsigned, so a stored negative number also ends the list. The slots from here
        // on keep the kNoKey that Reset gave them.
        if (key >= 9)
            break;
        m_keys[i] = static_cast<int>(key);
    }
    for (std::size_t i = 0; i < 9; ++i)
        m_descending[i] = bytes[36 + i] ? 1 : 0;
    return true;
}
