// The kinds of diagram a slot of the diagrams pane shows, in a metric and an imperial
// table of the same rows: title, cursor texts, series channel and the conversion from
// the channel's unit to the one shown. Row 0 (NONE) describes the x axis instead.
#pragma once

#include <string>
#include <vector>

struct DiagramKind {
    enum Index : int {
        kNone = 0,
        kElevation = 1,
        kGradient = 2,
        kGradientHistogram = 3,
        kFirstSpeed = 4, // seven groups of SPEED_1, SPEED_2, PACE_1, PACE_2
        kTimeElapsed = 32,
        kTimeElapsedRelative = 33,
        kTimeDaytime = 34,
        kCurBpm = 35,
        kAvr1Bpm = 36,
        kHistogramBpm = 37,
        kCurRpm = 38,
        kHistogramRpm = 39,
        kCurPower = 40,
        kAvr1Power = 41,
        kHistogramPower = 42,
        kCurTemperature = 43,
        kCount = 44,
    };
    static constexpr int kNoChannel = 26;

    std::wstring key;
    std::wstring title;
    std::wstring emptyText;   // the cursor text without a value; row 0: the x unit
    std::wstring valueFormat; // the cursor text of a value; row 0: the distance's
    int channel = 0;
    double (*convert)(double) = nullptr;

    static bool IsPace(int kind)
    {
        return kind >= kFirstSpeed && kind < kTimeElapsed && (kind - kFirstSpeed) % 4 >= 2;
    }
    static bool IsHistogram(int kind)
    {
        return kind == kGradientHistogram || kind == kHistogramBpm || kind == kHistogramRpm ||
               kind == kHistogramPower;
    }
};

// The 44 rows of a system: 1 imperial, anything else metric.
const std::vector<DiagramKind>& DiagramKinds(int system);
// The keys in row order, for the stored "GraphTypes".
const wchar_t* const* DiagramKindKeys();
