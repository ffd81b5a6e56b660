// The header of a Top50 map (".mph"): what the map holds, how its tiles are cut and
// coded, how its pixels are georeferenced and which palette it uses. Read from the
// binary tagged form and from the INI-like text form of map products; written in the
// binary form only.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct Top50RefPoint {
    // Coordinate types.
    enum : std::int32_t { UTM_RH = 2, LATLON = 4, GK_EN = 7, BMN_EN = 8 };

    std::int32_t pixelX = 0;
    std::int32_t pixelY = 0;
    std::int32_t type = 0;
    std::int32_t datum = 0;
    // LATLON: latitude and longitude in degrees; other types: easting and northing in metres.
    double first = 0;
    double second = 0;

    bool operator==(const Top50RefPoint&) const = default;
};

class Top50Header {
public:
    // Content kinds.
    enum : std::uint32_t { MAP = 0, DHM = 1, LEGEND = 3, OVERVIEW = 9 };
    // Tile compression; both decode alike.
    enum : std::uint32_t { LZW2 = 2, LZW3 = 3 };
    // Datums; other values are kept as read.
    enum : std::uint32_t { WGS84 = 2, POTSDAM = 3, MGI = 6, ETRS89 = 9 };
    // Projection kinds.
    enum : std::uint32_t {
        NONE = 1,
        CYL_UTM = 2,
        CYL_GK = 3,
        CON_LAMBERT = 4,
        POLYNOMIAL = 7,
        CYL_BMN = 9,
        WEBMERCATOR_LVPRIV = 100
    };

    static constexpr std::size_t kMaxRefPoints = 32;
    static constexpr std::size_t kMaxColours = 256;
    static constexpr std::size_t kPolyRows = 4;
    static constexpr std::size_t kPolyTerms = 10;
    // Size of the identity image, whose CRC-32 names the map.
    static constexpr std::size_t kIdentitySize = 2784;

    // The parsed record; Clear zeroes it.
    std::array<char, 256> title{}; // 8-bit text (Windows-1252), NUL-terminated
    std::uint8_t bigEndian = 0;    // also the byte order of the raster file's tile index
    std::uint32_t content = 0;
    std::uint32_t compression = 0;
    std::uint32_t georef = 0;    // 1: georeference made by this system
    std::uint32_t sheetInfo = 0; // text form only
    std::uint32_t tileWidth = 0;
    std::uint32_t tileHeight = 0;
    std::uint32_t tilesX = 0;
    std::uint32_t tilesY = 0;
    std::uint32_t bitsPerPixel = 0;
    std::uint32_t width = 0;     // derived: tileWidth * tilesX
    std::uint32_t height = 0;    // derived: tileHeight * tilesY
    std::uint32_t tileBytes = 0; // derived: ceil(tileWidth * tileHeight * bitsPerPixel / 8)
    std::uint32_t datum = 0;
    std::uint32_t word78_1 = 0; // kept and written back as read
    std::uint32_t projection = 0;
    double metresPerPixelRight = 0; // kinds CYL_UTM, CYL_GK, CYL_BMN, WEBMERCATOR_LVPRIV
    double metresPerPixelUp = 0;
    std::int16_t meridian = 0; // UTM zone, central meridian or BMN meridian
    double lat1 = 0;           // CON_LAMBERT, degrees
    double lat2 = 0;
    double lon0 = 0;
    // POLYNOMIAL: latitude, longitude from pixel; pixel x, y from geographic.
    std::array<std::array<double, kPolyTerms>, kPolyRows> polynomial{};
    std::int16_t polyTerms = 0;
    std::int16_t polyRows = 0;
    std::uint32_t scale = 0; // denominator; 0 unknown
    double pxPerMm = 0;      // 0 unknown
    std::uint32_t dhmX = 0;  // elevation grid spacing, metres
    std::uint32_t dhmY = 0;
    std::uint32_t refPointCount = 0;
    std::array<Top50RefPoint, kMaxRefPoints> refPoints{};
    std::int16_t colours = 0;
    std::array<std::array<std::uint8_t, 4>, kMaxColours> palette{}; // blue, green, red, 0

    void Clear();

    // Either form, told apart by the first bytes. A header that fails to parse, or
    // whose sizes are unusable (see Validate), is left cleared.
    bool Parse(const std::uint8_t* begin, const std::uint8_t* end);
    bool ParseBinary(const std::uint8_t* begin, const std::uint8_t* end);
    bool ParseText(const std::uint8_t* begin, const std::uint8_t* end);

    // Reads the whole file and parses it.
    bool ParseFile(const std::wstring& path);
    // Reads and parses the header that a map is opened with; cleared on failure.
    bool LoadFile(const std::wstring& path);

    // The binary form, always little-endian.
    std::vector<std::uint8_t> WriteBinary() const;
    // Writes the binary form to a temporary file beside the path and renames it.
    bool Save(const std::wstring& path) const;

    // Whether the record can be used: tile sizes present, a depth of 1, 4, 8, 16, 24 or
    // 32 bits per pixel, derived sizes within 32 bits,
    // counts within their arrays and numbers finite. Parse refuses what fails this.
    bool Validate() const;
    // Recomputes width, height and tile bytes from the tile geometry.
    void ComputeDerived();

    // Bytes of a stored raw tile: bitsPerPixel * tileHeight * tileWidth / 8.
    std::uint32_t RawTileSize() const;

    std::array<std::uint8_t, kIdentitySize> IdentityImage() const;
    // zlib CRC-32 of the identity image: two maps with the same identity are one map.
    std::uint32_t Identity() const;

    std::string_view Title() const;
    void SetTitle(std::string_view text);
};

// Datum code of a datum text of the text form; unknown texts keep `previous`.
std::uint32_t Top50DatumFromText(std::string_view text, std::uint32_t previous);
