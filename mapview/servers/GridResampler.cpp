/*
 * Resampling runs in two passes. Prepare interpolates each grid row across onto the window's
 * columns and, for bicubic, solves the slopes down those columns; Rows then blends two
 * neighbouring stored rows for each output row. A spline solve couples a whole row or column, so
 * it is done once in Prepare, and bands can then be asked for in whatever order with the same
 * result. Rows needs a Prepare that returned true.
 */
#include "mapview/servers/GridResampler.h"

#include <algorithm>
#include <cstddef>

namespace {

// Where new point i of n falls among m old points: the interval and the fraction in it.
struct Place {
    int at;
    double t;
};

// Needs n and m of at least 2, which Prepare checks. With n = 5 and m = 3, point 3 falls at p =
// 1.5: interval 1, fraction 0.5.
Place Locate(int i, int n, int m)
{
    const double p = static_cast<double>(i) * (m - 1) / (n - 1);
    // The last new point falls on the last old one, which starts no interval; the cap puts it at
    // the end of the interval before. For n = 5, m = 3, point 4 has p = 2 and becomes interval 1,
    // fraction 1, so reading at + 1 stays in range.
    const int at = std::min(static_cast<int>(p), m - 2);
    return {at, p - at};
}

// The forward-sweep factors of the slope system of a parabolically terminated cubic spline
// over n >= 3 points one unit apart: d0 + d1 = 2 (y1 - y0); d(i-1) + 4 di + d(i+1) =
// 3 (y(i+1) - y(i-1)); d(n-2) + d(n-1) = 2 (y(n-1) - y(n-2)). They hang on n alone, so
// every column shares them.
struct Sweep {
    std::vector<double> upper; // the eliminated superdiagonal
    std::vector<double> pivot; // 1 / the eliminated diagonal
};

Sweep MakeSweep(int n)
{
    Sweep s;
    s.upper.assign(static_cast<size_t>(n), 0.0);
    s.pivot.assign(static_cast<size_t>(n), 0.0);
    s.pivot[0] = 1;
    s.upper[0] = 1;
    for (int i = 1; i < n; ++i) {
        // For n = 4 the diagonals become 3, 11/3 and 8/11. For n = 2 the last one would be 1 - 1 =
        // 0, which is why Slopes treats two points before it reads the sweep.
        const double diagonal = (i + 1 < n ? 4.0 : 1.0) - s.upper[static_cast<size_t>(i - 1)];
        s.pivot[static_cast<size_t>(i)] = 1 / diagonal;
        s.upper[static_cast<size_t>(i)] = i + 1 < n ? 1 / diagonal : 0.0;
    }
    return s;
}

// Slopes of `count` splines at once: spline k's n values lie at y[i * stride + k] and its
// slopes go to d[i * stride + k]. Two points give the straight line.
void Slopes(const double* y, double* d, int n, size_t stride, size_t count, const Sweep& s)
{
    // With two points both end equations read d0 + d1 = 2 (y1 - y0), so the system has no single
    // solution.
    if (n == 2) {
        for (size_t k = 0; k < count; ++k)
            d[k] = d[stride + k] = y[stride + k] - y[k];
        return;
    }
    for (size_t k = 0; k < count; ++k)
        d[k] = 2 * (y[stride + k] - y[k]) * s.pivot[0];
    // Ascending order matters: each row subtracts the already reduced row before it. The values 0,
    // 1, 4 reduce to 2, 10/3, 4.
    for (int i = 1; i < n; ++i) {
        const double* prev = y + static_cast<size_t>(i - 1) * stride;
        const double* here = prev + stride;
        const double* next = i + 1 < n ? here + stride : nullptr;
        const double* dPrev = d + static_cast<size_t>(i - 1) * stride;
        double* dHere = d + static_cast<size_t>(i) * stride;
        const double p = s.pivot[static_cast<size_t>(i)];
        if (next) {
            for (size_t k = 0; k < count; ++k)
                dHere[k] = (3 * (next[k] - prev[k]) - dPrev[k]) * p;
        } else {
            for (size_t k = 0; k < count; ++k)
                dHere[k] = (2 * (here[k] - prev[k]) - dPrev[k]) * p;
        }
    }
    // Back substitution starts from the last slope, which is already final. Continuing the
    // example, 10/3 - 4/3 = 2 and 2 - 2 = 0 give the slopes 0, 2, 4, exactly those of a parabola.
    for (int i = n - 2; i >= 0; --i) {
        double* dHere = d + static_cast<size_t>(i) * stride;
        const double* dNext = dHere + stride;
        const double u = s.upper[static_cast<size_t>(i)];
        for (size_t k = 0; k < count; ++k)
            dHere[k] -= u * dNext[k];
    }
}

// The cubic meets y0 and y1 with slopes d0 and d1 at t = 0 and t = 1. Values 0 and 1 with slopes 0
// and 2 give 0.25 at t = 0.5.
double Hermite(double y0, double y1, double d0, double d1, double t)
{
    const double c2 = 3 * (y1 - y0) - 2 * d0 - d1;
    const double c3 = 2 * (y0 - y1) + d0 + d1;
    return y0 + t * (d0 + t * (c2 + t * c3));
}

} // namespace

bool GridResampler::Prepare(const std::vector<double>& grid, int rows, int cols, int newRows, int newCols,
                            int method, int col0, int outCols)
{
    // The window test subtracts instead of adding col0 and outCols, whose sum could overflow. On
    // failure the members keep the previous preparation.
    if (rows < 2 || cols < 2 || newRows < 2 || newCols < 2 || col0 < 0 || outCols < 1 ||
        outCols > newCols - col0 || grid.size() < static_cast<size_t>(rows) * static_cast<size_t>(cols))
        return false;
    m_rows = rows;
    m_newRows = newRows;
    m_outCols = outCols;
    m_cubic = method == kBicubic;
    const size_t width = static_cast<size_t>(outCols);
    m_across.assign(static_cast<size_t>(rows) * width, 0.0);
    std::vector<Place> places(width);
    for (size_t j = 0; j < width; ++j)
        places[j] = Locate(col0 + static_cast<int>(j), newCols, cols);
    std::vector<double> slopes(static_cast<size_t>(cols));
    const Sweep across = m_cubic ? MakeSweep(cols) : Sweep();
    for (int r = 0; r < rows; ++r) {
        const double* y = grid.data() + static_cast<size_t>(r) * static_cast<size_t>(cols);
        double* out = m_across.data() + static_cast<size_t>(r) * width;
        if (m_cubic) {
            Slopes(y, slopes.data(), cols, 1, 1, across);
            for (size_t j = 0; j < width; ++j) {
                const Place& p = places[j];
                out[j] = Hermite(y[p.at], y[p.at + 1], slopes[static_cast<size_t>(p.at)],
                                 slopes[static_cast<size_t>(p.at) + 1], p.t);
            }
        } else {
            for (size_t j = 0; j < width; ++j) {
                const Place& p = places[j];
                out[j] = (1 - p.t) * y[p.at] + p.t * y[p.at + 1];
            }
        }
    }
    if (m_cubic) {
        m_slopes.assign(m_across.size(), 0.0);
        // The window's columns are solved together as interleaved splines, one grid row being the
        // stride.
        Slopes(m_across.data(), m_slopes.data(), rows, width, width, MakeSweep(rows));
    } else {
        m_slopes.clear();
    }
    return true;
}

// Expects 0 <= first and last <= NewRows(), with room in out for (last - first) * OutCols()
// values; an empty band writes nothing.
void GridResampler::Rows(int first, int last, double* out) const
{
    const size_t width = static_cast<size_t>(m_outCols);
    for (int i = first; i < last; ++i, out += width) {
        const Place p = Locate(i, m_newRows, m_rows);
        const double* y0 = m_across.data() + static_cast<size_t>(p.at) * width;
        const double* y1 = y0 + width;
        if (m_cubic) {
            const double* d0 = m_slopes.data() + static_cast<size_t>(p.at) * width;
            const double* d1 = d0 + width;
            for (size_t j = 0; j < width; ++j)
                out[j] = Hermite(y0[j], y1[j], d0[j], d1[j], p.t);
        } else {
            for (size_t j = 0; j < width; ++j)
                out[j] = (1 - p.t) * y0[j] + p.t * y1[j];
        }
    }
}
