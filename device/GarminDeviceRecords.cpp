// The data records of waypoints, routes and tracks, and their text rules.
#include <algorithm>
#include <bit>
#include <cmath>

#include "device/GarminDevice.h"
#include "model/binary/ByteCursor.h"
#include "model/binary/Endian.h"
#include "model/geo/GarminUnits.h"
#include "model/items/GarminSymbolTable.h"
#include "model/items/Waypoint.h"
#include "model/text/TextEncoding.h"
#include "model/text/WideChars.h"

namespace {

using model::binary::ByteCursor;

// "Not set" in the float fields of the records.
constexpr float kNotSet = 1.0e25f;
// Used for a symbol without a number, for a number too large for a one-byte field, and for a
// one-byte code without a row.
constexpr int kFlagSymbol = 178;
// Bounds both text loops below, whatever count the caller passes.
constexpr int kMaxTexts = 6;

const GarminSymbolTable& Symbols()
{
    // Built on first use and kept; the language runs this once even when several threads arrive
    // together.
    static const GarminSymbolTable table;
    return table;
}

// The symbol number sent for a symbol index.
int SymbolNumber(int index)
{
    const int number = Symbols().GetSymbolNumber(index);
    return number < 0 ? kFlagSymbol : number;
}

int SymbolIndex(int number)
{
    return Symbols().IndexOfNumber(number);
}

// The one-byte symbol codes of D103 and D107, as {code, symbol number}.
constexpr int kSymbolCodes[][2] = {{0, 36},  {1, 10}, {2, 8},    {3, 170},  {4, 7},    {6, 0},    {7, 19},
                                   {8, 177}, {9, 14}, {11, 151}, {12, 179}, {13, 171}, {14, 156}, {15, 8196}};
// The code sent for a symbol without a row. No row holds code 10, so reading it back gives the
// flag symbol.
constexpr int kOtherSymbolCode = 10;

int SymbolCode(int number)
{
    for (const auto& row : kSymbolCodes)
        if (row[1] == number)
            return row[0];
    return kOtherSymbolCode;
}

// The reverse of SymbolCode: 8196 goes out as code 15 and comes back as 8196, while codes 5 and 10
// have no row and give the flag.
int SymbolOfCode(int code)
{
    for (const auto& row : kSymbolCodes)
        if (row[0] == code)
            return row[1];
    return kFlagSymbol;
}

// Fixed-size records built in place.
class RecordWriter {
public:
    // The record starts as zeros, so bytes an encoder does not write go out as zero.
    explicit RecordWriter(size_t size) : m_data(size, '\0') {}

    void U8(size_t offset, unsigned value) { Store(offset, value, 1); }
    void U16(size_t offset, unsigned value) { Store(offset, value, 2); }
    void U32(size_t offset, uint32_t value) { Store(offset, value, 4); }
    void I32(size_t offset, int32_t value) { Store(offset, static_cast<uint32_t>(value), 4); }
    // Stored as its bit pattern: 1.0f becomes 0x3F800000.
    void Float(size_t offset, float value) { Store(offset, std::bit_cast<uint32_t>(value), 4); }
    // Takes eight bytes, latitude before longitude, each a signed 32-bit count of semicircles in
    // which 2^30 is 90°.
    void Position(size_t offset, double lat, double lon)
    {
        I32(offset, DegreesToSemicircles(lat));
        I32(offset + 4, DegreesToSemicircles(lon));
    }
    void Fixed(size_t offset, size_t width, std::wstring_view text)
    {
        GarminDevice::CopyToFixedField(m_data.data() + offset, width, text);
    }
    std::string& Data() { return m_data; }

private:
    // The buffer does not grow here: the caller keeps offset plus width within the size given to
    // the constructor.
    void Store(size_t offset, uint64_t value, size_t width)
    {
        model::binary::StoreLe(m_data.data() + offset, value, width);
    }

    std::string m_data;
};

// A missing, infinite or NaN elevation goes out as "not set", which Elevation turns back into no
// value.
float Altitude(double elevation)
{
    return HasValue(elevation) && std::isfinite(elevation) ? static_cast<float>(elevation) : kNotSet;
}

// The elevation of a float altitude; none for "not set" and for what is not a number.
double Elevation(float altitude)
{
    return altitude == kNotSet || !std::isfinite(altitude) ? kNoValue : static_cast<double>(altitude);
}

// Whole metres for the 16-bit fields: 123.9 gives 123, -0.5 gives 0 and 40000 is held at 32767. A
// missing elevation goes out as 0, which a decoder cannot tell from a real height of 0.
int16_t ShortAltitude(double elevation)
{
    // Tested before the clamp, because a NaN would pass through it and has no defined conversion
    // to an integer.
    if (!HasValue(elevation) || !std::isfinite(elevation))
        return 0;
    return static_cast<int16_t>(std::clamp(std::trunc(elevation), -32768.0, 32767.0));
}

float FloatAt(const ByteCursor& data, uint64_t offset)
{
    return std::bit_cast<float>(data.U32Or0(offset));
}

// The position at `offset`; false beyond ±90° of latitude (0x7FFFFFFF marks an unknown
// position) or when it does not fit.
bool ReadPosition(const ByteCursor& data, uint64_t offset, double& lat, double& lon)
{
    uint32_t rawLat = 0, rawLon = 0;
    if (!data.U32(offset, rawLat) || !data.U32(offset + 4, rawLon))
        return false;
    const auto semiLat = static_cast<int32_t>(rawLat);
    // 1 << 30 semicircles are exactly 90°, so both poles pass. Longitude needs no such test: the
    // 32-bit range runs from -180° to just under 180°.
    if (semiLat > (1 << 30) || semiLat < -(1 << 30))
        return false;
    lat = SemicirclesToDegrees(semiLat);
    lon = SemicirclesToDegrees(static_cast<int32_t>(rawLon));
    return true;
}

// Has no length check of its own: the caller makes sure that the packet holds offset + width
// bytes.
std::wstring FixedAt(const GarminPacket& packet, size_t offset, size_t width)
{
    return GarminDevice::ReadFixedString(packet.GetData().data() + offset, width);
}

// Mode 1 is code 1 in each record type that carries a display code. Other modes get `otherCode`,
// which depends on the type: 3 for D104 and D155, 0 for the rest.
int DisplayCode(const Waypoint& waypoint, int otherCode)
{
    return waypoint.DisplayMode() == 1 ? 1 : otherCode;
}

// Codes other than 1 become "no mode", so the 0 and the 3 that DisplayCode may send read back
// alike.
int16_t DisplayMode(int code)
{
    return code == 1 ? 1 : Waypoint::kNoDisplayMode;
}

// The fixed size of each waypoint type: encoded records are this long (before their
// texts), decoded ones at least this long.
size_t WaypointSize(int dataType)
{
    switch (dataType) {
    case 100:
        return 58;
    case 101:
        return 63;
    case 102:
        return 64;
    case 103:
        return 60;
    case 104:
    case 107:
        return 65;
    case 105:
        return 138;
    case 106:
        return 152;
    case 108:
        return 48;
    case 109:
        return 52;
    case 110:
        return 62;
    case 150:
        return 115;
    case 151:
    case 152:
        return 124;
    case 154:
        return 126;
    case 155:
        return 127;
    // 0 marks a type without a layout here; the encoder and the decoder both refuse it.
    default:
        return 0;
    }
}

} // namespace

void GarminDevice::CopyToFixedField(char* field, size_t width, std::wstring_view text)
{
    std::wstring upper(text.substr(0, width));
    for (wchar_t& c : upper)
        c = UpperChar(c);
    const std::string ansi = WideToAnsiString(upper);
    // The text was cut to `width` characters above; this second cut covers a conversion that gives
    // more bytes than characters. A text that fills the field gets no NUL, which is why
    // ReadFixedString goes by the width.
    const size_t n = std::min(width, ansi.size());
    std::copy_n(ansi.data(), n, field);
    std::fill(field + n, field + width, '\0');
}

std::wstring GarminDevice::ReadFixedString(const char* field, size_t width)
{
    // Only the end is trimmed, so blanks inside a name stay. A field of nothing but blanks and
    // NULs shrinks to width 0 and gives an empty text.
    while (width > 0 && (field[width - 1] == '\0' || field[width - 1] == ' '))
        --width;
    return AnsiToWideString(std::string_view(field, width));
}

void GarminDevice::CopyFixedString(char* buffer, size_t size, std::wstring_view text)
{
    // There is no room even for the NUL, and size - 1 below would wrap around to a huge number.
    if (size == 0)
        return;
    const std::string ansi = WideToAnsiString(text);
    const size_t n = std::min(size - 1, ansi.size());
    std::copy_n(ansi.data(), n, buffer);
    buffer[n] = '\0';
}

int GarminDevice::WritePacketStrings(std::string& data, size_t offset, const std::wstring* texts, int count,
                                     size_t maxDataSize)
{
    // An offset past the end would make the resize below add bytes, and one at the limit leaves no
    // room for a NUL.
    if (offset > data.size() || offset >= maxDataSize)
        return 0;
    // Drops whatever stood from the offset on, so the first text starts exactly there.
    data.resize(offset);
    int written = 0;
    // The size test guarantees one free byte, so the subtraction for the NUL below cannot wrap.
    // With 10 bytes free, a text of 12 is cut to 9, its NUL fills the record and the loop ends.
    for (int i = 0; i < std::min(count, kMaxTexts) && data.size() < maxDataSize; ++i) {
        std::string ansi = WideToAnsiString(texts[i]);
        // Cut so that the text's NUL still fits.
        ansi.resize(std::min(ansi.size(), maxDataSize - data.size() - 1));
        data += ansi;
        data.push_back('\0');
        ++written;
    }
    return written;
}

int GarminDevice::ReadPacketStrings(const GarminPacket& packet, size_t offset, std::wstring* texts, int count)
{
    const std::string& data = packet.GetData();
    int found = 0;
    for (int i = 0; i < std::min(count, kMaxTexts); ++i) {
        // Cleared even when no data is left, which is why the loop runs on: the caller's old texts
        // must not survive as if they had been read.
        texts[i].clear();
        if (offset >= data.size())
            continue;
        // Without a further NUL, find gives npos, the largest size, and min turns that into the
        // end of the data.
        const size_t end = std::min(data.find('\0', offset), data.size());
        texts[i] = AnsiToWideString(std::string_view(data).substr(offset, end - offset));
        // Steps over the NUL, so two in a row make an empty text that still counts: A, NUL, NUL, B
        // gives "A", "" and "B". After an unterminated text the offset lies past the data and the
        // remaining texts stay empty.
        offset = end + 1;
        ++found;
    }
    return found;
}

bool GarminDevice::EncodeWaypoint(GarminPacket& packet, int packetId, int dataType,
                                  const Waypoint& waypoint) const
{
    return EncodeWaypoint(packet, packetId, dataType, waypoint, GetMaxDataSize());
}

// Fills a zeroed record of the type's fixed size and hands it over only at the end, so a refused
// type or a record over the limit leaves `packet` as it was.
bool GarminDevice::EncodeWaypoint(GarminPacket& packet, int packetId, int dataType, const Waypoint& w,
                                  size_t maxDataSize)
{
    const size_t size = WaypointSize(dataType);
    if (size == 0 || dataType == 153)
        return false;
    RecordWriter r(size);
    const int number = SymbolNumber(w.Symbol());
    // For the one-byte symbol field of D101: number 170 is sent as it is, 8196 is replaced by the
    // flag.
    const int byteNumber = number < 256 ? number : kFlagSymbol;
    switch (dataType) {
    case 100:
    case 101:
    case 102:
    case 151:
    case 152:
    case 154:
    case 155:
        // These types share a head of 58 bytes: name at 0, position at 6, four bytes left zero,
        // comment at 18. What follows it depends on the type.
        r.Fixed(0, 6, w.Name());
        r.Position(6, w.m_lat, w.m_lon);
        r.Fixed(18, 40, w.Comment());
        if (dataType == 101)
            r.U8(62, static_cast<unsigned>(byteNumber));
        if (dataType == 102)
            r.U16(62, static_cast<unsigned>(number));
        // Of the types in this case group, those from 151 up have the height at 118. The casts
        // keep the sign in 16 bits: -5 goes out as 0xFFFB.
        if (dataType >= 151)
            r.U16(118, static_cast<uint16_t>(ShortAltitude(w.m_ele)));
        if (dataType >= 154)
            r.U16(124, static_cast<unsigned>(number));
        if (dataType == 155)
            r.U8(126, static_cast<unsigned>(DisplayCode(w, 3)));
        break;
    case 103:
    case 107:
        r.Fixed(0, 6, w.Name());
        r.Position(6, w.m_lat, w.m_lon);
        // The symbol shrinks to one of the small codes here, so a symbol without a row is not
        // kept.
        r.U8(58, static_cast<unsigned>(SymbolCode(number)));
        r.U8(59, static_cast<unsigned>(DisplayCode(w, 0)));
        if (dataType == 107)
            r.Float(60, kNotSet);
        break;
    case 104:
        r.Fixed(0, 6, w.Name());
        r.Position(6, w.m_lat, w.m_lon);
        r.Float(58, kNotSet);
        r.U16(62, static_cast<unsigned>(number));
        r.U8(64, static_cast<unsigned>(DisplayCode(w, 3)));
        break;
    case 105:
        r.Position(0, w.m_lat, w.m_lon);
        r.U16(8, static_cast<unsigned>(number));
        // 10 + 128 makes up the full 138 bytes of D105. A name that fills the field has no NUL,
        // and the decoder then ends it with the data.
        r.Fixed(10, 128, w.Name());
        break;
    case 106:
        r.Position(14, w.m_lat, w.m_lon);
        r.U16(22, static_cast<unsigned>(number));
        r.Fixed(24, 128, w.Name());
        break;
    case 108:
    case 109:
    case 110: {
        if (dataType == 108) {
            r.U8(1, 0xFF);
            r.U8(2, static_cast<unsigned>(DisplayCode(w, 0)));
            r.U8(3, 0x60);
        } else {
            r.U8(0, 0x01);
            // The display code sits in bits 5 and 6 above five set bits: code 1 gives 0x3F, code 0
            // gives 0x1F. D108 above gives the code the whole byte.
            r.U8(2, static_cast<unsigned>(DisplayCode(w, 0) << 5 | 0x1F));
            r.U8(3, dataType == 109 ? 0x70 : 0x80);
        }
        r.U16(4, static_cast<unsigned>(number));
        r.Position(24, w.m_lat, w.m_lon);
        r.Float(32, Altitude(w.m_ele));
        r.Float(36, kNotSet);
        r.Float(40, kNotSet);
        // Offset 48 is already past the fixed part of D108, where its texts begin, so only the
        // longer types may be written here.
        if (dataType != 108)
            r.U32(48, 0xFFFFFFFF);
        if (dataType == 110) {
            r.Float(52, kNotSet);
            r.U32(56, 0xFFFFFFFF);
        }
        const std::wstring texts[2] = {w.Name(), w.Comment()};
        // The texts follow the fixed part. 0 means that not even the name's NUL fits: with a limit
        // of 52, a D109 fails because its fixed part uses up all of it. When only the comment
        // finds no room, the waypoint still goes out without it.
        if (WritePacketStrings(r.Data(), size, texts, 2, maxDataSize) == 0)
            return false;
        break;
    }
    case 150:
        r.Fixed(0, 6, w.Name());
        r.Position(9, w.m_lat, w.m_lon);
        r.U16(17, static_cast<uint16_t>(ShortAltitude(w.m_ele)));
        r.Fixed(75, 40, w.Comment());
        break;
    default:
        return false;
    }
    // Matters for the types without appended texts, such as the 152 bytes of D106 on a link that
    // takes less; appended texts were already cut to the limit.
    if (r.Data().size() > maxDataSize)
        return false;
    packet.Set(packetId, r.Data());
    return true;
}

// Reads into a new waypoint and moves it to `w` at the end. A failure leaves the caller's waypoint
// alone; a success replaces all of it, including what the record does not carry.
bool GarminDevice::DecodeWaypoint(const GarminPacket& packet, int dataType, Waypoint& w)
{
    const size_t size = WaypointSize(dataType);
    // Past this check the fixed offsets below lie inside the packet, which FixedAt relies on.
    if (size == 0 || packet.GetSize() < size)
        return false;
    const ByteCursor data(packet.Bytes(), packet.GetSize());
    Waypoint out;
    switch (dataType) {
    case 100:
    case 101:
    case 102:
    case 103:
    case 104:
    case 107:
    case 151:
    case 152:
    case 154:
    case 155:
        out.SetName(FixedAt(packet, 0, 6));
        if (!ReadPosition(data, 6, out.m_lat, out.m_lon))
            return false;
        if (dataType == 100 || dataType == 101 || dataType >= 151)
            out.SetComment(FixedAt(packet, 18, 40));
        break;
    case 105:
    case 106: {
        // D106 holds the same fields as D105, 14 bytes further on: position at 14, symbol at 22,
        // name at 24.
        const size_t at = dataType == 105 ? 0 : 14;
        if (!ReadPosition(data, at, out.m_lat, out.m_lon))
            return false;
        out.SetSymbol(static_cast<int16_t>(SymbolIndex(data.U16Or0(at + 8))));
        std::wstring name;
        ReadPacketStrings(packet, at + 10, &name, 1);
        out.SetName(std::move(name));
        break;
    }
    case 108:
    case 109:
    case 110: {
        if (!ReadPosition(data, 24, out.m_lat, out.m_lon))
            return false;
        out.m_ele = Elevation(FloatAt(data, 32));
        out.SetSymbol(static_cast<int16_t>(SymbolIndex(data.U16Or0(4))));
        const unsigned display = data.U8Or0(2);
        // For D109 and D110 the mask keeps the two display bits alone: 0x3F gives 1, 0x1F gives 0.
        out.SetDisplayMode(DisplayMode(static_cast<int>(dataType == 108 ? display : (display >> 5) & 3)));
        std::wstring texts[2];
        // Texts the packet does not hold come back empty, so a record of just the fixed part still
        // decodes.
        ReadPacketStrings(packet, size, texts, 2);
        out.SetName(texts[0]);
        out.SetComment(texts[1]);
        break;
    }
    case 150:
        out.SetName(FixedAt(packet, 0, 6));
        if (!ReadPosition(data, 9, out.m_lat, out.m_lon))
            return false;
        // The cast restores the sign: 0xFFFB is -5 metres, not 65531.
        out.m_ele = static_cast<int16_t>(data.U16Or0(17));
        out.SetComment(FixedAt(packet, 75, 40));
        break;
    default:
        return false;
    }
    // A second pass for the types that shared the first case group: their symbol, display code and
    // height lie at different offsets. The types already finished above fall to the default.
    switch (dataType) {
    case 101:
        out.SetSymbol(static_cast<int16_t>(SymbolIndex(data.U8Or0(62))));
        break;
    case 102:
        out.SetSymbol(static_cast<int16_t>(SymbolIndex(data.U16Or0(62))));
        break;
    case 103:
    case 107:
        // Two steps, from code to symbol number and from number to table index; a code without a
        // row takes the flag's index.
        out.SetSymbol(static_cast<int16_t>(SymbolIndex(SymbolOfCode(data.U8Or0(58)))));
        out.SetDisplayMode(DisplayMode(data.U8Or0(59)));
        break;
    case 104:
        out.SetSymbol(static_cast<int16_t>(SymbolIndex(data.U16Or0(62))));
        out.SetDisplayMode(DisplayMode(data.U8Or0(64)));
        break;
    case 151:
    case 152:
    case 154:
    case 155:
        out.m_ele = static_cast<int16_t>(data.U16Or0(118));
        if (dataType >= 154)
            out.SetSymbol(static_cast<int16_t>(SymbolIndex(data.U16Or0(124))));
        if (dataType == 155)
            out.SetDisplayMode(DisplayMode(data.U8Or0(126)));
        break;
    default:
        break;
    }
    w = std::move(out);
    return true;
}

bool GarminDevice::EncodeTrackPoint(GarminPacket& packet, int dataType, const GarminTrackPoint& point)
{
    // The smallest layout is 8 bytes of position, 4 of time and 1 for the segment flag. D301 puts
    // two floats before the flag and D302 three, hence 21 and 25; DecodeTrackPoint must use the
    // same sizes.
    const size_t size = dataType == 300 ? 13 : dataType == 301 ? 21 : dataType == 302 ? 25 : 0;
    if (size == 0)
        return false;
    RecordWriter r(size);
    r.Position(0, point.lat, point.lon);
    // 0 stands for no time, so it skips the conversion and goes out as 0.
    r.U32(8, point.time == 0 ? 0 : TimeToGarminTime(point.time));
    if (dataType != 300) {
        r.Float(12, Altitude(point.ele));
        r.Float(16, kNotSet);
    }
    if (dataType == 302)
        r.Float(20, kNotSet);
    // The flag is the last byte of each layout: offset 12, 20 or 24.
    r.U8(size - 1, point.newSegment ? 1 : 0);
    packet.Set(kTrkDataPid, r.Data());
    return true;
}

bool GarminDevice::DecodeTrackPoint(const GarminPacket& packet, int dataType, GarminTrackPoint& point)
{
    const size_t size = dataType == 300 ? 13 : dataType == 301 ? 21 : dataType == 302 ? 25 : 0;
    if (size == 0 || packet.GetSize() < size)
        return false;
    const ByteCursor data(packet.Bytes(), packet.GetSize());
    GarminTrackPoint out;
    if (!ReadPosition(data, 0, out.lat, out.lon))
        return false;
    out.time = GarminTimeToTime(data.U32Or0(8));
    // D300 carries no height, so `ele` keeps its default of no value.
    if (dataType != 300)
        out.ele = Elevation(FloatAt(data, 12));
    out.newSegment = data.U8Or0(size - 1) != 0;
    point = out;
    return true;
}

bool GarminDevice::EncodeTrackHeader(GarminPacket& packet, int dataType, const GarminTrackHeader& header)
{
    if (dataType == 311) {
        RecordWriter r(2);
        r.U16(0, static_cast<unsigned>(header.index));
        packet.Set(kTrkHdrPid, r.Data());
        return true;
    }
    if (dataType != 310 && dataType != 312)
        return false;
    // The header's default colour 255 is sent as 16 in a D312, while a D310 sends it unchanged.
    const int code = dataType == 312 && header.colorCode == 255 ? 16 : header.colorCode;
    RecordWriter r(2);
    r.U8(0, header.display ? 1 : 0);
    r.U8(1, static_cast<unsigned>(code & 0xFF));
    // At most 50 characters of name.
    const std::wstring name = header.name.substr(0, 50);
    WritePacketStrings(r.Data(), 2, &name, 1, 255);
    packet.Set(kTrkHdrPid, r.Data());
    return true;
}

bool GarminDevice::DecodeTrackHeader(const GarminPacket& packet, int dataType, GarminTrackHeader& header)
{
    const ByteCursor data(packet.Bytes(), packet.GetSize());
    GarminTrackHeader out;
    if (dataType == 311) {
        uint16_t index = 0;
        if (!data.U16(0, index))
            return false;
        out.index = index;
    } else if (dataType == 310 || dataType == 312) {
        // The two fixed bytes are enough: a header without a name decodes with an empty one.
        if (packet.GetSize() < 2)
            return false;
        out.display = data.U8Or0(0) != 0;
        out.colorCode = data.U8Or0(1);
        ReadPacketStrings(packet, 2, &out.name, 1);
    } else {
        return false;
    }
    header = out;
    return true;
}

bool GarminDevice::EncodeRouteHeader(GarminPacket& packet, int packetId, int dataType,
                                     const GarminRouteHeader& header)
{
    // D202 has no fixed part, so its record starts empty and the text makes up all of it. An
    // unknown type also starts empty and is refused below, before the packet is touched.
    RecordWriter r(dataType == 200 ? 1 : dataType == 201 ? 21 : 0);
    // Only the low byte of the number fits: 300 goes out as 44.
    if (dataType == 200 || dataType == 201)
        r.U8(0, static_cast<unsigned>(header.number & 0xFF));
    if (dataType == 201)
        r.Fixed(1, 20, header.text);
    else if (dataType == 202)
        WritePacketStrings(r.Data(), 0, &header.text, 1, 255);
    else if (dataType != 200)
        return false;
    packet.Set(packetId, r.Data());
    return true;
}

bool GarminDevice::DecodeRouteHeader(const GarminPacket& packet, int dataType, GarminRouteHeader& header)
{
    GarminRouteHeader out;
    if (dataType == 200 || dataType == 201) {
        if (packet.GetSize() < (dataType == 200 ? 1u : 21u))
            return false;
        out.number = packet.Bytes()[0];
        if (dataType == 201)
            out.text = FixedAt(packet, 1, 20);
    } else if (dataType == 202) {
        // Zero texts means an empty packet. A packet of a single NUL holds one empty name and
        // passes.
        if (ReadPacketStrings(packet, 0, &out.text, 1) == 0)
            return false;
    } else {
        return false;
    }
    header = out;
    return true;
}

void GarminDevice::EncodeRouteLink(GarminPacket& packet)
{
    // The 21 bytes are the class in two, six left zero, twelve set to 0xFF below and a last zero
    // byte, which is the empty ident.
    RecordWriter r(21);
    r.U16(0, 3);
    std::fill(r.Data().begin() + 8, r.Data().begin() + 20, '\xFF');
    packet.Set(kRteLinkPid, r.Data());
}
