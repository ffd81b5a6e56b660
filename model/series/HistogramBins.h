// The bins of a histogram: ascending bounds, a weight per bin, and their text form, a
// comma-separated list of bounds. The first bin also takes everything below it, the last
// everything from its lower bound up.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class HistogramBins {
public:
    struct Bin {
        double lower;
        double upper;
        double weight;
    };

    static constexpr int kPresetCount = 8;
    // The built-in bound lists: gradients (0-2), heart rates (3, 4), cadences (5, 6), power (7).
    static const wchar_t* Preset(int index);

    void Clear();
    // Bins between the sorted values (duplicates stay); fewer than 2 values give none.
    // Returns the bin count.
    int Build(const double* values, int count);
    // Every comma-separated piece must be one number; a bad piece or fewer than two numbers
    // give no bins. Returns the bin count.
    int Parse(const wchar_t* text);
    // A built-in list; any other index clears. Returns the bin count.
    int SetPreset(int index);
    // The bounds, each the shortest text that reads back equal; empty without bins.
    void ToText(std::wstring& text) const;
    // Adds the weight to the value's bin; false without bins.
    bool Add(double value, double weight);

    int GetCount() const { return static_cast<int>(m_bins.size()); }
    int GetAdded() const { return m_added; }
    double Lower(int bin) const;
    double Upper(int bin) const;
    double Weight(int bin) const;

private:
    std::vector<Bin> m_bins;
    int m_added = 0;
};
