// Histogram bins: parsing bound lists, adding weights, and the text form read back.
#include <gtest/gtest.h>

#include "model/series/HistogramBins.h"

TEST(HistogramBinsTest, ParseSortsBoundsAndRefusesBadPieces)
{
    // A list of n valid bounds makes n - 1 bins, so a single number makes none. One bad piece
    // refuses the whole list, and so does a space after the last number. Equal bounds are kept:
    // "1, 2, 2" has a second bin of no width.
    const struct {
        const wchar_t* text;
        int bins;
    } rows[] = {
        {L"5, 1, 3", 2}, {L" 1,2", 1}, {L"1, x, 3", 0},   {L"1,,3", 0},     {L"1, 2 ", 0},
        {L"7", 0},       {L"", 0},     {L"-2.5, 2.5", 1}, {L"1e3, 2e3", 1}, {L"1, 2, 2", 2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << static_cast<const void*>(row.text));
        HistogramBins bins;
        EXPECT_EQ(bins.Parse(row.text), row.bins);
        EXPECT_EQ(bins.GetCount(), row.bins);
    }
    HistogramBins bins;
    EXPECT_EQ(bins.Parse(nullptr), 0);
    ASSERT_EQ(bins.Parse(L"5, 1, 3"), 2);
    EXPECT_EQ(bins.Lower(0), 1);
    EXPECT_EQ(bins.Upper(0), 3);
    EXPECT_EQ(bins.Lower(1), 3);
    EXPECT_EQ(bins.Upper(1), 5);
    EXPECT_EQ(bins.Lower(7), 0);
}

TEST(HistogramBinsTest, AddFindsTheBinAndTheEndsTakeTheRest)
{
    HistogramBins bins;
    // Without bounds there is no bin to take the weight.
    EXPECT_FALSE(bins.Add(1, 1));
    bins.Parse(L"5, 1, 3");
    const struct {
        double value;
        int bin;
    } rows[] = {{7, 1}, {0, 0}, {1, 0}, {2.999, 0}, {3, 1}, {5, 1}, {-1e300, 0}, {1e300, 1}};
    // A value on an inner bound belongs to the bin above it: 3 goes to bin 1, 2.999 to bin 0.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.value);
        double before = bins.Weight(row.bin);
        EXPECT_TRUE(bins.Add(row.value, 10));
        EXPECT_EQ(bins.Weight(row.bin), before + 10);
    }
    // Counts the values added, not their weight of 80.
    EXPECT_EQ(bins.GetAdded(), 8);
}

TEST(HistogramBinsTest, TextReadsBackEqual)
{
    for (int preset = 0; preset < HistogramBins::kPresetCount; ++preset) {
        SCOPED_TRACE(preset);
        HistogramBins bins;
        ASSERT_GT(bins.SetPreset(preset), 0);
        std::wstring text;
        bins.ToText(text);
        EXPECT_EQ(text, HistogramBins::Preset(preset));
    }
    // Six significant digits would store 1234570 at the next save.
    HistogramBins bins;
    bins.Parse(L"1234567, 0.1, -1e-7");
    std::wstring text;
    bins.ToText(text);
    EXPECT_EQ(text, L"-1e-07, 0.1, 1234567");
    // An unknown preset leaves no bins behind, hence the empty text.
    EXPECT_EQ(bins.SetPreset(8), 0);
    bins.ToText(text);
    EXPECT_EQ(text, L"");
}
