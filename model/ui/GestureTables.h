// The gestures the program ships: the samples of the built-in set and the predefined
// gestures offered when a gesture is added.
#pragma once

#include <cstdint>
#include <vector>

class GestureSet;

struct DefaultGestureSample {
    int32_t cmd;
    int32_t sampleId;
    int32_t nextSampleId;
    double angles[16];
};

// The 16 samples of the built-in set, in set order.
const std::vector<DefaultGestureSample>& DefaultGestureSamples();
// Fills an empty set (N = 16) with them, ids included, untrained.
void AddDefaultGestureSamples(GestureSet& set);

struct PredefinedGesture {
    const wchar_t* name;
    // The gesture text: 16 directions, each right-aligned in three characters and ended by
    // "|", then "#" and the name.
    const wchar_t* text;
};

// The 41 predefined gestures in list order.
const std::vector<PredefinedGesture>& PredefinedGestures();
