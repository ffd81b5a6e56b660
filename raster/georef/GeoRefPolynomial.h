// A georeference by least-squares polynomials through reference points: degree one (three
// terms for fewer than four points, else four with the x·y term), two (six terms) or three
// (ten terms), fitted both ways, pixel to latitude and longitude and back.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>

#include "raster/georef/GeoRefBase.h"

class GeoRefPolynomial : public raster::GeoRefBase {
public:
    static constexpr int kMaxTerms = 10;
    using Row = std::array<double, kMaxTerms>;
    // Rows of coefficients: latitude and longitude of a pixel, pixel x and y of a position.
    enum : int { kLatRow = 0, kLonRow = 1, kXRow = 2, kYRow = 3 };

    // `kind` 1..3. `error`: 0 done; 1 no points or a kind outside 1..3; 2 fewer points than
    // terms, or points that do not determine the polynomial; 3 a position out of range.
    GeoRefPolynomial(const GeoRefPoint* points, int count, int kind, int& error);

    int GetType() const override { return POLYNOMIAL; }
    bool FillHeader(Top50Header& header) const override;
    // From the geodesic across the points' pixel box; 0 with fewer than two points, a box
    // whose diagonal is under 10 pixels, or one that still spans half the world once
    // halving no longer shrinks it.
    double GetScale() const override;

    bool PixelToGeoExact(double x, double y, double& lat, double& lon) const override;
    bool GeoToPixelExact(double lat, double lon, double& x, double& y) const override;

    int GetTermCount() const { return m_valid ? m_terms : 0; }
    const Row& GetRow(int row) const { return m_rows[static_cast<size_t>(row)]; }

    // A fit in u and v centred and scaled, (u - mu) / su and (v - mv) / sv: the rows in raw
    // degrees lose digits to cancellation (a cubic in a latitude near 47), so conversions
    // evaluate these and only the header gets the rows.
    struct Centred {
        Row d{};
        double mu = 0, su = 1, mv = 0, sv = 1;
        double Evaluate(int terms, double u, double v) const;
    };

    // The terms 1, u, v, u·v, u², v², u²·v, u·v², u³, v³ summed with their coefficients.
    static double Evaluate(const Row& coefficients, int terms, double u, double v);

protected:
    // Pixels are truncated toward zero.
    double WholePixel(double v) const override { return std::trunc(v); }

private:
    // Rows `row` and `row + 1` at (u, v); false for a non-finite result.
    bool EvaluatePair(int row, double u, double v, double& a, double& b) const;

    int m_kind = 0;
    int m_terms = 0;
    std::array<Row, 4> m_rows{};
    std::array<Centred, 4> m_fits{};
};
