#include "resources/Icons.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace {

// One opaque shape of an icon, in coordinates of the unit square (x right, y down).
struct Shape {
    enum class Kind { kRoundRect, kCircle, kLine };
    Kind kind;
    double x0, y0, x1, y1; // rectangle corners, a circle's centre (x0, y0), a line's ends
    double r;              // corner radius, circle radius, half the line's width
    uint32_t color;        // 0xFFRRGGBB
};

constexpr Shape RoundRect(double x0, double y0, double x1, double y1, double r, uint32_t color)
{
    return {Shape::Kind::kRoundRect, x0, y0, x1, y1, r, color};
}

constexpr Shape Circle(double x, double y, double r, uint32_t color)
{
    return {Shape::Kind::kCircle, x, y, 0, 0, r, color};
}

constexpr Shape Line(double x0, double y0, double x1, double y1, double width, uint32_t color)
{
    return {Shape::Kind::kLine, x0, y0, x1, y1, width / 2, color};
}

// A sheet of map on a green tile, a route drawn across it from a start to a pin.
constexpr Shape kAppShapes[] = {
    RoundRect(0.04, 0.04, 0.96, 0.96, 0.18, 0xFF2F7D4F),
    RoundRect(0.13, 0.13, 0.87, 0.87, 0.09, 0xFFEEF3E2),
    Line(0.13, 0.62, 0.87, 0.48, 0.07, 0xFF9CC7E8), // a river
    Line(0.24, 0.76, 0.44, 0.56, 0.09, 0xFFE8590C),
    Line(0.44, 0.56, 0.40, 0.38, 0.09, 0xFFE8590C),
    Line(0.40, 0.38, 0.66, 0.32, 0.09, 0xFFE8590C),
    Circle(0.24, 0.76, 0.07, 0xFF1B4D2E),
    Circle(0.68, 0.31, 0.14, 0xFFC62828),
    Circle(0.68, 0.31, 0.055, 0xFFFFFFFF),
};

// A calculator: body, display and nine keys, the last one the result key.
constexpr Shape kCalculatorShapes[] = {
    RoundRect(0.16, 0.05, 0.84, 0.95, 0.10, 0xFF55626B), RoundRect(0.25, 0.13, 0.75, 0.33, 0.03, 0xFFCFE8D0),
    RoundRect(0.25, 0.41, 0.39, 0.55, 0.02, 0xFFF2F2F2), RoundRect(0.43, 0.41, 0.57, 0.55, 0.02, 0xFFF2F2F2),
    RoundRect(0.61, 0.41, 0.75, 0.55, 0.02, 0xFFF2F2F2), RoundRect(0.25, 0.59, 0.39, 0.73, 0.02, 0xFFF2F2F2),
    RoundRect(0.43, 0.59, 0.57, 0.73, 0.02, 0xFFF2F2F2), RoundRect(0.61, 0.59, 0.75, 0.73, 0.02, 0xFFF2F2F2),
    RoundRect(0.25, 0.77, 0.39, 0.91, 0.02, 0xFFF2F2F2), RoundRect(0.43, 0.77, 0.57, 0.91, 0.02, 0xFFF2F2F2),
    RoundRect(0.61, 0.77, 0.75, 0.91, 0.02, 0xFFFF9800),
};

bool Covers(const Shape& s, double x, double y)
{
    switch (s.kind) {
    case Shape::Kind::kRoundRect: {
        if (x < s.x0 || x > s.x1 || y < s.y0 || y > s.y1)
            return false;
        // Distance beyond the inner rectangle whose corners are the arcs' centres.
        const double dx = std::max({s.x0 + s.r - x, x - (s.x1 - s.r), 0.0});
        const double dy = std::max({s.y0 + s.r - y, y - (s.y1 - s.r), 0.0});
        return dx * dx + dy * dy <= s.r * s.r;
    }
    case Shape::Kind::kCircle:
        return (x - s.x0) * (x - s.x0) + (y - s.y0) * (y - s.y0) <= s.r * s.r;
    case Shape::Kind::kLine: {
        const double vx = s.x1 - s.x0, vy = s.y1 - s.y0;
        const double length2 = vx * vx + vy * vy;
        const double t =
            length2 > 0 ? std::clamp(((x - s.x0) * vx + (y - s.y0) * vy) / length2, 0.0, 1.0) : 0;
        const double ex = s.x0 + t * vx - x, ey = s.y0 + t * vy - y;
        return ex * ex + ey * ey <= s.r * s.r;
    }
    }
    return false;
}

// Each pixel is the mean of 4 x 4 samples; a sample takes the colour of the topmost shape
// that covers it, or none, so edges come out smooth at every size.
IconImage Draw(std::span<const Shape> shapes, int width, int height)
{
    constexpr int kGrid = 4;
    IconImage image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int py = 0; py < height; ++py) {
        for (int px = 0; px < width; ++px) {
            uint32_t sum[3] = {0, 0, 0};
            uint32_t covered = 0;
            for (int sy = 0; sy < kGrid; ++sy) {
                for (int sx = 0; sx < kGrid; ++sx) {
                    const double x = (px + (sx + 0.5) / kGrid) / width;
                    const double y = (py + (sy + 0.5) / kGrid) / height;
                    for (auto it = shapes.rbegin(); it != shapes.rend(); ++it) {
                        if (Covers(*it, x, y)) {
                            for (int c = 0; c < 3; ++c)
                                sum[c] += (it->color >> (16 - 8 * c)) & 0xFF;
                            ++covered;
                            break;
                        }
                    }
                }
            }
            uint32_t pixel = 0;
            if (covered) {
                pixel = (covered * 255 + kGrid * kGrid / 2) / (kGrid * kGrid) << 24;
                for (int c = 0; c < 3; ++c)
                    pixel |= (sum[c] + covered / 2) / covered << (16 - 8 * c);
            }
            image.pixels[static_cast<size_t>(py) * static_cast<size_t>(width) + static_cast<size_t>(px)] =
                pixel;
        }
    }
    return image;
}

} // namespace

IconImage LoadIconResource(int id, int width, int height)
{
    if (width < 1 || height < 1 || width > kMaxIconSide || height > kMaxIconSide)
        return {};
    switch (id) {
    case kAppIcon:
        return Draw(kAppShapes, width, height);
    case kCalculatorIcon:
        return Draw(kCalculatorShapes, width, height);
    default:
        return {};
    }
}
