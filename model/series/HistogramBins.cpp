/*
 * Sorts a list of bounds into adjoining bins and gathers weights in them. Presets and user text
 * both go through Parse, which hands its numbers to Build, the one place where bins are made. Each
 * of these starts by clearing, so a failed call leaves no bins and earlier weights are lost. Add
 * needs bins to be built first.
 */
#include "model/series/HistogramBins.h"

#include <algorithm>

#include "model/text/Format.h"
#include "model/text/NumberTexts.h"

namespace {

const wchar_t* const kPresets[HistogramBins::kPresetCount] = {
    L"-20, -12, -6, -2.5, 2.5, 6, 12, 20",
    L"-30, -20, -12, -6, -2.5, 2.5, 6, 12, 20, 30",
    L"-30, -20, -12, -8, -3.5, 3.5, 8, 12, 20, 30",
    L"80, 110, 135, 160, 180, 200",
    L"80, 110, 135, 150, 165, 180, 200",
    L"50, 60, 70, 80, 90, 100",
    L"0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110",
    L"0, 50, 100, 150, 200, 250, 300, 350, 400, 450, 500",
};

// The shortest "%.*g" that reads back as the same double.
std::wstring Shortest(double value)
{
    std::wstring text;
    // 17 significant digits are enough to identify any double, so the loop can end there; 2.5
    // already stops at 6 digits, while 1234567 needs 7.
    for (int digits = 6; digits <= 17; ++digits) {
        text = StrFormat(L"%.*g", digits, value);
        double back = 0;
        if (ParseDouble(text, back) && back == value)
            break;
    }
    return text;
}

} // namespace

const wchar_t* HistogramBins::Preset(int index)
{
    return index >= 0 && index < kPresetCount ? kPresets[index] : nullptr;
}

void HistogramBins::Clear()
{
    m_bins.clear();
    m_added = 0;
}

int HistogramBins::Build(const double* values, int count)
{
    Clear();
    if (!values || count < 2)
        return 0;
    // Sorting a copy leaves the caller's array as it was.
    std::vector<double> sorted(values, values + count);
    std::sort(sorted.begin(), sorted.end());
    // n values give n - 1 bins. A duplicate gives a bin of no width: 1, 2, 2, 3 become 1-2, 2-2
    // and 2-3, and a value of 2 goes to the last.
    for (size_t i = 0; i + 1 < sorted.size(); ++i)
        m_bins.push_back({sorted[i], sorted[i + 1], 0});
    return GetCount();
}

int HistogramBins::Parse(const wchar_t* text)
{
    Clear();
    if (!text)
        return 0;
    std::wstring_view rest(text);
    std::vector<double> values;
    for (;;) {
        size_t comma = rest.find(L',');
        double value = 0;
        // Without a further comma the piece is the whole rest. Bins are built only after the last
        // piece, so a bad one leaves none behind.
        if (!ParseDouble(rest.substr(0, comma), value))
            return 0;
        values.push_back(value);
        if (comma == std::wstring_view::npos)
            break;
        rest.remove_prefix(comma + 1);
    }
    return Build(values.data(), static_cast<int>(values.size()));
}

int HistogramBins::SetPreset(int index)
{
    if (const wchar_t* preset = Preset(index))
        return Parse(preset);
    Clear();
    return 0;
}

void HistogramBins::ToText(std::wstring& text) const
{
    text.clear();
    if (m_bins.empty())
        return;
    // Neighbouring bins share a bound, so the lower bounds plus the last upper one give the full
    // list; weights are not written.
    for (const Bin& bin : m_bins)
        text += Shortest(bin.lower) + L", ";
    text += Shortest(m_bins.back().upper);
}

bool HistogramBins::Add(double value, double weight)
{
    if (m_bins.empty())
        return false;
    size_t index;
    // A value on an inner bound belongs to the bin above it. With preset 0, -2.5 goes to the bin
    // from -2.5 to 2.5, -40 to the first and 25 to the last.
    if (value < m_bins.front().lower)
        index = 0;
    else if (value >= m_bins.back().lower)
        index = m_bins.size() - 1;
    else
        index = static_cast<size_t>(std::upper_bound(m_bins.begin(), m_bins.end(), value,
                                                     [](double v, const Bin& bin) { return v < bin.upper; }) -
                                    m_bins.begin());
    m_bins[index].weight += weight;
    // Counts accepted calls, whatever their weight.
    ++m_added;
    return true;
}

double HistogramBins::Lower(int bin) const
{
    // The 0 for a bin out of range can also be a real bound, so callers should check against
    // GetCount.
    return bin >= 0 && bin < GetCount() ? m_bins[static_cast<size_t>(bin)].lower : 0;
}
double HistogramBins::Upper(int bin) const
{
    return bin >= 0 && bin < GetCount() ? m_bins[static_cast<size_t>(bin)].upper : 0;
}
double HistogramBins::Weight(int bin) const
{
    return bin >= 0 && bin < GetCount() ? m_bins[static_cast<size_t>(bin)].weight : 0;
}
