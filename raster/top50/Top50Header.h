// The header of a Top50 map (".mph"): what the map holds, how its tiles are cut and
// coded, how its pixels are georeferenced and which palette it uses. Read from the
// binary tagged form and from the INI-like text form of map products; written in the
// binary form only. A loaded header also converts between WGS84 and map pixels.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/geo/Molodensky.h"
#include "raster/top50/Top50Projection.h"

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
    // Reads the whole file (it is closed again at once), parses it and builds the
    // projection and the georeference; cleared on any failure.
    bool LoadFile(const std::wstring& path);

    // The binary form, in the header's own byte order ("MM" when bigEndian is set): that
    // field also tells how the raster file's tile index is stored.
    std::vector<std::uint8_t> WriteBinary() const;
    // Writes the binary form to a temporary file beside the path and renames it.
    bool Save(const std::wstring& path) const;

    // Whether the record can be used: tile sizes present, a depth of 1, 4, 8, 16, 24 or
    // 32 bits per pixel, derived sizes within 32 bits,
    // counts within their arrays and numbers finite. Parse refuses what fails this.
    bool Validate() const;
    // Recomputes width, height and tile bytes from the tile geometry.
    void ComputeDerived();
    // Sets the tile geometry and what derives from it.
    void SetGeometry(std::uint32_t tileW, std::uint32_t tileH, std::uint32_t columns, std::uint32_t rows,
                     std::uint32_t bits);

    // Bytes of a stored raw tile: bitsPerPixel * tileHeight * tileWidth / 8.
    std::uint32_t RawTileSize() const;

    std::array<std::uint8_t, kIdentitySize> IdentityImage() const;
    // zlib CRC-32 of the identity image: two maps with the same identity are one map.
    std::uint32_t Identity() const;

    std::string_view Title() const;
    void SetTitle(std::string_view text);

    // Builds the PROJ projection and the datum shift into WGS84 from the record. Legends
    // and polynomial maps need neither; false for a projection kind or parameters that
    // give no projection.
    bool InitProjection();
    // Places the pixel grid: metres per pixel, and the projected position of the top-left
    // corner of pixel (0, 0) from the reference point nearest to the map's centre.
    bool InitGeoRef();

    // WGS84 degrees to map pixels (y downwards) and back. False for a header that cannot
    // convert (not loaded, a legend), a position PROJ cannot project, and, unless
    // `allowOutside`, a pixel outside 0..width, 0..height. The datum shift works at a
    // height of 300 m and is the one-step Molodensky both ways, so a round trip closes
    // within its own error of about 1e-6 degrees.
    bool GeoToPixel(double& pixelX, double& pixelY, double lon, double lat, bool allowOutside) const;
    bool PixelToGeo(double& lon, double& lat, double pixelX, double pixelY, bool allowOutside) const;

    // What InitProjection and InitGeoRef derived.
    const std::string& ProjectionText() const { return m_projection.Definition(); }
    bool HasProjection() const { return m_projection.IsValid(); }
    bool HasDatumShift() const { return m_datumShift.has_value(); }
    double MetresPerPixelX() const { return m_metresX; }
    double MetresPerPixelY() const { return m_metresY; }
    double OriginX() const { return m_originX; }
    double OriginY() const { return m_originY; }

private:
    bool IsProjected() const;
    bool IsPolynomial() const;
    bool IsInside(double pixelX, double pixelY) const;

    double m_metresX = 0;
    double m_metresY = 0;
    double m_pixelsPerMetreX = 0;
    double m_pixelsPerMetreY = 0;
    double m_originX = 0; // projected metres, x to the right
    double m_originY = 0; // projected metres, y upwards
    Top50Projection m_projection;
    std::optional<Molodensky> m_datumShift; // map datum to WGS84
};

// The PROJ ellipsoid parameter of a datum ("ellps=bessel"); empty for unknown datums.
std::string Top50EllipsoidParam(std::uint32_t datum);

// Datum code of a datum text of the text form; unknown texts keep `previous`.
std::uint32_t Top50DatumFromText(std::string_view text, std::uint32_t previous);
