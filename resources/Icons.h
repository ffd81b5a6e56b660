// The program's built-in icons, by id. Each is drawn from a few shapes at the size asked
// for, so that every size is sharp (a window's small and big icon, a 16-pixel button).
#pragma once

#include <cstdint>
#include <vector>

// The application icon: the main window, the splash screen and the information dialogs.
constexpr int kAppIcon = 128;
// The calculator on the map import's "Calculate" button.
constexpr int kCalculatorIcon = 193;

// Pixels 0xAARRGGBB (not premultiplied), row by row from the top; empty when missing.
struct IconImage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    bool IsEmpty() const { return pixels.empty(); }
};

// The largest side an icon is drawn at.
constexpr int kMaxIconSide = 256;

// The icon of that id at width x height pixels (each 1..kMaxIconSide; the drawing is
// stretched when they differ); an empty image for an unknown id or a size out of range.
IconImage LoadIconResource(int id, int width, int height);
