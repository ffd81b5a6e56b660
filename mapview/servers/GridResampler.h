// Resampling of an elevation grid onto a finer one over the same extent (the corner points
// coincide), by bicubic splines (parabolically terminated, one pass across and one down) or
// bilinearly. The output comes a band of rows at a time, so a long resampling can be spread
// over several paints; every band equals the same rows of the whole-grid result.
#pragma once

#include <vector>

class GridResampler {
public:
    enum Method : int { kBicubic = 0, kBilinear = 1 };

    // Prepares resampling a rows x cols grid (row by row) onto newRows x newCols points,
    // keeping the new columns [col0, col0 + outCols). Any method but 0 is bilinear. False
    // when a size is below 2, the grid is short or the window leaves the new grid.
    bool Prepare(const std::vector<double>& grid, int rows, int cols, int newRows, int newCols, int method,
                 int col0, int outCols);
    // The new rows [first, last) of the window, row by row, outCols each, into `out`.
    void Rows(int first, int last, double* out) const;

    int NewRows() const { return m_newRows; }
    int OutCols() const { return m_outCols; }

private:
    int m_rows = 0;
    int m_newRows = 0;
    int m_outCols = 0;
    bool m_cubic = true;
    // Every grid row resampled across onto the window's columns, and (bicubic) the slopes
    // down each of those columns at every grid row: rows x outCols each.
    std::vector<double> m_across;
    std::vector<double> m_slopes;
};
