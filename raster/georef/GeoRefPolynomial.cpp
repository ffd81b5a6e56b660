#include "raster/georef/GeoRefPolynomial.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <libalglib/linalg.h>

#include "model/geo/GeoLine.h"
#include "raster/top50/Top50Header.h"

namespace {

// An index of the fit (an int or ALGLIB's ae_int_t), never negative where used.
template <class Index> std::size_t Term(Index i)
{
    return static_cast<std::size_t>(i);
}

// A diagonal element of R this much smaller than the largest counts as zero: collinear
// points seldom give an exact 0 in floating point.
constexpr double kRankTolerance = 1e-12;
constexpr double kMinDiagonal = 10; // pixels, for the scale
constexpr double kMetresPerInch = 0.0254;
constexpr double kScreenDpi = 96;

void Terms(double u, double v, double* t)
{
    t[0] = 1;
    t[1] = u;
    t[2] = v;
    t[3] = u * v;
    t[4] = u * u;
    t[5] = v * v;
    t[6] = u * u * v;
    t[7] = u * v * v;
    t[8] = u * u * u;
    t[9] = v * v * v;
}

// Exponents of u and v in each term.
constexpr int kPowers[GeoRefPolynomial::kMaxTerms][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {2, 0},
                                                         {0, 2}, {2, 1}, {1, 2}, {3, 0}, {0, 3}};

// The coefficients of the same polynomial in u and v, given those in a = (u - mu) / su and
// b = (v - mv) / sv: each a^p b^q expanded by the binomial theorem. The sets of 3, 4, 6 and
// 10 terms are closed under this.
GeoRefPolynomial::Row Expand(const GeoRefPolynomial::Row& d, int terms, double mu, double su, double mv,
                             double sv)
{
    double poly[4][4] = {}; // [power of u][power of v]
    const double binomial[4][4] = {{1, 0, 0, 0}, {1, 1, 0, 0}, {1, 2, 1, 0}, {1, 3, 3, 1}};
    for (int k = 0; k < terms; ++k) {
        const int p = kPowers[k][0], q = kPowers[k][1];
        // a^p = sum C(p, i) (1/su)^i (-mu/su)^(p-i) u^i, and the same for b^q.
        for (int i = 0; i <= p; ++i) {
            const double ai = binomial[p][i] * std::pow(1 / su, i) * std::pow(-mu / su, p - i);
            for (int j = 0; j <= q; ++j) {
                const double bj = binomial[q][j] * std::pow(1 / sv, j) * std::pow(-mv / sv, q - j);
                poly[i][j] += d[Term(k)] * ai * bj;
            }
        }
    }
    GeoRefPolynomial::Row c{};
    for (int k = 0; k < terms; ++k)
        c[Term(k)] = poly[kPowers[k][0]][kPowers[k][1]];
    return c;
}

// Least squares of the `terms` terms of (u[i], v[i]) against two right-hand sides, by a QR
// decomposition and back substitution. The fit runs in u and v centred on their means and
// scaled to -1..1: in raw degrees, where the powers of a latitude near 47 are nearly
// parallel columns, the coefficients lose all but a few digits. False when the points do
// not determine the coefficients.
bool Fit(const std::vector<double>& u, const std::vector<double>& v, int terms, const std::vector<double>& b0,
         const std::vector<double>& b1, GeoRefPolynomial::Row& c0, GeoRefPolynomial::Row& c1,
         GeoRefPolynomial::Centred& f0, GeoRefPolynomial::Centred& f1)
{
    const auto m = static_cast<alglib::ae_int_t>(u.size());
    const alglib::ae_int_t n = terms;
    double mu = 0, mv = 0;
    for (alglib::ae_int_t i = 0; i < m; ++i) {
        mu += u[Term(i)];
        mv += v[Term(i)];
    }
    mu /= static_cast<double>(m);
    mv /= static_cast<double>(m);
    double su = 0, sv = 0;
    for (alglib::ae_int_t i = 0; i < m; ++i) {
        su = std::max(su, std::fabs(u[Term(i)] - mu));
        sv = std::max(sv, std::fabs(v[Term(i)] - mv));
    }
    if (!(su > 0) || !(sv > 0))
        return false;
    try {
        alglib::real_2d_array a;
        a.setlength(m, n);
        for (alglib::ae_int_t i = 0; i < m; ++i) {
            double t[GeoRefPolynomial::kMaxTerms];
            Terms((u[Term(i)] - mu) / su, (v[Term(i)] - mv) / sv, t);
            for (alglib::ae_int_t j = 0; j < n; ++j)
                a[i][j] = t[j];
        }
        alglib::real_1d_array tau;
        alglib::rmatrixqr(a, m, n, tau);
        alglib::real_2d_array q, r;
        alglib::rmatrixqrunpackq(a, m, n, tau, n, q);
        alglib::rmatrixqrunpackr(a, m, n, r);
        double largest = 0;
        for (alglib::ae_int_t j = 0; j < n; ++j)
            largest = std::max(largest, std::fabs(r[j][j]));
        for (alglib::ae_int_t j = 0; j < n; ++j) {
            if (!(std::fabs(r[j][j]) > kRankTolerance * largest))
                return false;
        }
        auto solve = [&](const std::vector<double>& b, GeoRefPolynomial::Row& c,
                         GeoRefPolynomial::Centred& f) {
            double y[GeoRefPolynomial::kMaxTerms];
            for (alglib::ae_int_t j = 0; j < n; ++j) {
                double sum = 0;
                for (alglib::ae_int_t i = 0; i < m; ++i)
                    sum += q[i][j] * b[Term(i)];
                y[j] = sum;
            }
            GeoRefPolynomial::Row d{};
            for (alglib::ae_int_t j = n - 1; j >= 0; --j) {
                double sum = y[j];
                for (alglib::ae_int_t k = j + 1; k < n; ++k)
                    sum -= r[j][k] * d[Term(k)];
                d[Term(j)] = sum / r[j][j];
            }
            c = Expand(d, terms, mu, su, mv, sv);
            f = {d, mu, su, mv, sv};
            return std::all_of(c.begin(), c.end(), [](double x) { return std::isfinite(x); });
        };
        return solve(b0, c0, f0) && solve(b1, c1, f1);
    } catch (const alglib::ap_error&) {
        return false;
    }
}

} // namespace

double GeoRefPolynomial::Evaluate(const Row& c, int terms, double u, double v)
{
    double t[kMaxTerms];
    Terms(u, v, t);
    double sum = 0;
    for (int i = 0; i < terms && i < kMaxTerms; ++i)
        sum += c[Term(i)] * t[i];
    return sum;
}

double GeoRefPolynomial::Centred::Evaluate(int terms, double u, double v) const
{
    return GeoRefPolynomial::Evaluate(d, terms, (u - mu) / su, (v - mv) / sv);
}

GeoRefPolynomial::GeoRefPolynomial(const GeoRefPoint* points, int count, int kind, int& error)
{
    if (!points || count <= 0 || kind < 1 || kind > 3) {
        error = 1;
        return;
    }
    for (int i = 0; i < count; ++i) {
        const GeoRefPoint& p = points[i];
        if (!(std::fabs(p.lat) <= 90) || !(std::fabs(p.lon) <= 180)) {
            error = 3;
            return;
        }
    }
    m_points.assign(points, points + count);
    m_kind = kind;
    m_terms = kind == 1 ? (count < 4 ? 3 : 4) : kind == 2 ? 6 : 10;
    if (count < m_terms) {
        error = 2;
        return;
    }
    std::vector<double> x, y, lat, lon;
    for (const GeoRefPoint& p : m_points) {
        x.push_back(p.x);
        y.push_back(p.y);
        lat.push_back(p.lat);
        lon.push_back(p.lon);
    }
    if (!Fit(x, y, m_terms, lat, lon, m_rows[kLatRow], m_rows[kLonRow], m_fits[kLatRow], m_fits[kLonRow]) ||
        !Fit(lon, lat, m_terms, x, y, m_rows[kXRow], m_rows[kYRow], m_fits[kXRow], m_fits[kYRow])) {
        m_rows = {};
        error = 2;
        return;
    }
    m_valid = true;
    error = 0;
}

bool GeoRefPolynomial::EvaluatePair(int row, double u, double v, double& a, double& b) const
{
    if (!m_valid)
        return false;
    const double first = m_fits[Term(row)].Evaluate(m_terms, u, v);
    const double second = m_fits[Term(row + 1)].Evaluate(m_terms, u, v);
    if (!std::isfinite(first) || !std::isfinite(second))
        return false;
    a = first;
    b = second;
    return true;
}

bool GeoRefPolynomial::PixelToGeoExact(double x, double y, double& lat, double& lon) const
{
    return EvaluatePair(kLatRow, x, y, lat, lon);
}

bool GeoRefPolynomial::GeoToPixelExact(double lat, double lon, double& x, double& y) const
{
    return EvaluatePair(kXRow, lon, lat, x, y);
}

bool GeoRefPolynomial::FillHeader(Top50Header& header) const
{
    if (!m_valid)
        return false;
    FillPoints(header);
    header.projection = Top50Header::POLYNOMIAL;
    header.polynomial = m_rows;
    header.polyRows = static_cast<std::int16_t>(Top50Header::kPolyRows);
    header.polyTerms = static_cast<std::int16_t>(m_terms);
    return true;
}

double GeoRefPolynomial::GetScale() const
{
    if (!m_valid || m_points.size() < 2)
        return 0;
    double minX = m_points[0].x, maxX = minX, minY = m_points[0].y, maxY = minY;
    for (const GeoRefPoint& p : m_points) {
        minX = std::min<double>(minX, p.x);
        maxX = std::max<double>(maxX, p.x);
        minY = std::min<double>(minY, p.y);
        maxY = std::max<double>(maxY, p.y);
    }
    double previous = HUGE_VAL;
    for (;;) {
        const double d = std::hypot(maxX - minX, maxY - minY);
        // With the box away from pixel 0, halving its far corner can make it grow again.
        if (d < kMinDiagonal || !(d < previous))
            return 0;
        previous = d;
        double lat1 = 0, lon1 = 0, lat2 = 0, lon2 = 0;
        if (!PixelToGeoExact(minX, minY, lat1, lon1) || !PixelToGeoExact(maxX, maxY, lat2, lon2))
            return 0;
        if (std::fabs(lon2 - lon1) < 180) {
            const double metres = GeoDistance(lon1, lat1, lon2, lat2, kGeoVincenty);
            const double scale = metres / d * kScreenDpi / kMetresPerInch;
            return std::isfinite(scale) ? scale : 0;
        }
        maxX = std::trunc(maxX / 2);
        maxY = std::trunc(maxY / 2);
    }
}
