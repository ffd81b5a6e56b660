#include "garmin/img/GarminLbl.h"

#include <cstddef>
#include <limits>

#include "garmin/img/GarminLabelText.h"
#include "garmin/img/GarminRgn.h"
#include "garmin/img/GarminRgnPoint.h"
#include "garmin/img/GarminSubImage.h"
#include "model/binary/ByteCursor.h"
#include "model/binary/Endian.h"

using model::binary::ByteCursor;
using model::binary::FitsIn;
using model::binary::LoadU16Le;
using model::binary::LoadU24Le;

namespace {

constexpr uint32_t kLabelMask = 0x3FFFFF;
constexpr uint16_t kCodePageHeaderLength = 171;
constexpr uint32_t kRegionRecordSize = 5;
constexpr uint32_t kCityRecordSize = 5;
constexpr uint16_t kCityIsPoint = 0x8000;
constexpr uint16_t kCityInCountry = 0x4000;
constexpr uint16_t kCityNumberMask = 0x3FFF;

// offset << shift, or a value past any section when it would not fit 64 bits.
uint64_t Scaled(uint32_t offset, uint8_t shift)
{
    return shift < 32 ? static_cast<uint64_t>(offset) << shift : std::numeric_limits<uint64_t>::max();
}

} // namespace

const uint8_t* GarminLbl::Section::Record(uint32_t number) const
{
    if (number == 0 || recordSize == 0 || !begin)
        return nullptr;
    uint64_t offset = static_cast<uint64_t>(number - 1) * recordSize;
    return FitsIn(offset, recordSize, Size()) ? begin + offset : nullptr;
}

GarminLbl::GarminLbl(const GarminSubImage* image) : m_image(image)
{
    ByteRange lbl = image ? image->GetSubFile(ImgSubFileType::Lbl) : ByteRange{};
    if (!lbl)
        return;
    m_lbl = lbl.data;
    ByteCursor header(lbl.data, lbl.size);
    header.SectionAt(0x15, m_labels.begin, m_labels.end);
    m_labelShift = header.U8Or0(0x1D);
    m_encoding = header.U8Or0(0x1E);
    static constexpr uint64_t kTableFields[kTableCount][2] = {
        {0x1F, 0x27}, {0x2D, 0x35}, {0x3B, 0x43}, {0x72, 0x7A}};
    for (int t = 0; t < kTableCount; ++t) {
        header.SectionAt(kTableFields[t][0], m_tables[t].begin, m_tables[t].end);
        m_tables[t].recordSize = header.U16Or0(kTableFields[t][1]);
    }
    header.SectionAt(0x57, m_pois.begin, m_pois.end);
    m_poiShift = header.U8Or0(0x5F);
    if (header.U16Or0(0) >= kCodePageHeaderLength)
        m_codePage = header.U16Or0(0xAA);

    ByteRange net = image->GetSubFile(ImgSubFileType::Net);
    if (net) {
        ByteCursor netHeader(net.data, net.size);
        netHeader.SectionAt(0x15, m_roads.begin, m_roads.end);
        m_roadShift = netHeader.U8Or0(0x1D);
    }
}

uint32_t GarminLbl::GetRecordCount(Table table) const
{
    if (table < 0 || table >= kTableCount || !m_lbl || m_tables[table].recordSize == 0)
        return 0;
    return static_cast<uint32_t>(m_tables[table].Size() / m_tables[table].recordSize);
}

bool GarminLbl::DecodeAt(GarminLabel& out, const uint8_t* address, const Section& section) const
{
    out.source = address;
    switch (m_encoding) {
    case 6:
        return DecodeLabel6Bit(out.text, address, section.end, m_codePage);
    case 9:
    case 10:
        return DecodeLabel8Bit(out.text, address, section.end, m_codePage);
    default:
        out.text.clear();
        return false;
    }
}

bool GarminLbl::GetLabel(GarminLabel& out, uint32_t offset, int kind) const
{
    if (!m_lbl || kind < kGarminLabelText || kind > kGarminLabelRoad)
        return false;
    if (FindCached(out, offset, kind))
        return true;
    // Only labels found are kept: a failed look-up may have written part of `out`.
    if (!Look(out, offset, kind))
        return false;
    Cache(out, offset, kind);
    return true;
}

bool GarminLbl::FindCached(GarminLabel& out, uint32_t offset, int kind) const
{
    std::lock_guard lock(m_cacheMutex);
    for (const CachedLabel& entry : m_cache) {
        if (entry.kind == kind && entry.offset == offset) {
            out.text.assign(entry.label.text);
            out.source = entry.label.source;
            return true;
        }
    }
    return false;
}

void GarminLbl::Cache(const GarminLabel& label, uint32_t offset, int kind) const
{
    std::lock_guard lock(m_cacheMutex);
    CachedLabel& entry = m_cache[m_cacheNext];
    m_cacheNext = (m_cacheNext + 1) % kCachedLabels;
    entry.offset = offset;
    entry.kind = kind;
    entry.label.text.assign(label.text);
    entry.label.source = label.source;
}

bool GarminLbl::Look(GarminLabel& out, uint32_t offset, int kind) const
{
    switch (kind) {
    case kGarminLabelText: {
        // mkgmap begins the labels with an empty one, a zero byte, at offset 0; in 6-bit
        // maps its zero bits would otherwise decode as blanks running into the next label.
        // A map whose labels begin with a real one names it at offset 0 like any other.
        uint64_t at = Scaled(offset, m_labelShift);
        if (at >= m_labels.Size() || (offset == 0 && m_labels.begin[0] == 0))
            return false;
        return DecodeAt(out, m_labels.begin + at, m_labels);
    }
    case kGarminLabelPoi: {
        uint64_t at = Scaled(offset, m_poiShift);
        if (at >= m_pois.Size())
            return false;
        return GetLabelAt(out, m_pois.begin + at, m_pois.end);
    }
    case kGarminLabelRoad: {
        uint64_t at = Scaled(offset, m_roadShift);
        if (!m_roads.begin || at >= m_roads.Size())
            return false;
        return GetLabelAt(out, m_roads.begin + at, m_roads.end);
    }
    default:
        return false;
    }
}

bool GarminLbl::GetLabelAt(GarminLabel& out, const uint8_t* record, const uint8_t* end) const
{
    if (!record || !end || end <= record || end - record < 3)
        return false;
    bool found = GetLabel(out, LoadU24Le(record) & kLabelMask, kGarminLabelText);
    out.source = record;
    return found;
}

bool GarminLbl::ReadRecordLabel(std::wstring& out, const Section& section, uint32_t number) const
{
    out.clear();
    const uint8_t* record = section.Record(number);
    if (!record)
        return false;
    GarminLabel label;
    if (!GetLabel(label, model::binary::LoadLeUpTo32(record, section.recordSize), kGarminLabelText))
        return false;
    out = std::move(label.text);
    return true;
}

bool GarminLbl::GetCountry(std::wstring& out, uint32_t number) const
{
    return ReadRecordLabel(out, m_tables[kCountries], number);
}

bool GarminLbl::GetZip(std::wstring& out, uint32_t number) const
{
    if (!ReadRecordLabel(out, m_tables[kZips], number))
        return false;
    for (wchar_t& c : out) {
        if (c >= L'a' && c <= L'z')
            c = static_cast<wchar_t>(c - L'a' + L'A');
    }
    return true;
}

bool GarminLbl::GetRegion(std::wstring& region, std::wstring& country, uint32_t number) const
{
    region.clear();
    country.clear();
    const Section& regions = m_tables[kRegions];
    const uint8_t* record = regions.recordSize == kRegionRecordSize ? regions.Record(number) : nullptr;
    GarminLabel label;
    if (!record || !GetLabel(label, LoadU24Le(record + 2), kGarminLabelText))
        return false;
    region = std::move(label.text);
    GetCountry(country, LoadU16Le(record));
    return true;
}

bool GarminLbl::GetCity(std::wstring& name, std::wstring& region, std::wstring& country, uint32_t number,
                        GarminLatLon* position) const
{
    name.clear();
    region.clear();
    country.clear();
    const Section& cities = m_tables[kCities];
    const uint8_t* record = cities.recordSize == kCityRecordSize ? cities.Record(number) : nullptr;
    if (!record)
        return false;
    const uint16_t info = LoadU16Le(record + 3);
    if (info & kCityIsPoint) {
        GarminRgnPoint point;
        if (!FindCityPoint(point, LoadU16Le(record + 1), record[0]) || !point.GetLabelText(name))
            return false;
        if (position && !point.Decode(*position))
            return false;
    } else {
        GarminLabel label;
        if (!GetLabel(label, LoadU24Le(record), kGarminLabelText))
            return false;
        name = std::move(label.text);
        if (position)
            *position = GarminLatLon{std::numeric_limits<double>::quiet_NaN(),
                                     std::numeric_limits<double>::quiet_NaN()};
    }
    if (info & kCityInCountry)
        GetCountry(country, info & kCityNumberMask);
    else
        GetRegion(region, country, info & kCityNumberMask);
    return true;
}

bool GarminLbl::FindCityPoint(GarminRgnPoint& out, uint32_t subdivision, uint32_t point) const
{
    out.Reset();
    const GarminTre* tre = m_image ? m_image->GetTre() : nullptr;
    unsigned level;
    uint32_t index;
    if (subdivision == 0 || point == 0 || !tre || !tre->LocateSubdivision(subdivision - 1, level, index))
        return false;
    const uint8_t* start;
    const uint8_t* end;
    if (!GarminRgn::GetSection(*m_image, level, index, GarminRgn::kIndexedPoints, nullptr, start, end))
        return false;
    // Indexed points are 8 bytes, 9 with a subtype.
    const uint8_t* record = start;
    for (uint32_t n = 1;; ++n) {
        if (end - record < 8)
            return false;
        if (n == point)
            break;
        ptrdiff_t size = (record[3] & 0x80) ? 9 : 8;
        if (end - record < size)
            return false;
        record += size;
    }
    out.Set(m_image, level, tre->GetSubdivision(level, index), record, end);
    return true;
}
