// Wheel input in the units windows expect: 120 per notch. Notched wheels report whole
// notches already; smooth wheels and touchpads report fractions of a notch or only pixels,
// which are summed here until they make whole notches (the rest is kept for the next event).
#pragma once

class WheelDelta {
public:
    // Pixels that make one notch when a device reports pixels only.
    static constexpr int kPixelsPerNotch = 15;

    // `angle`: eighths of a degree (120 per notch), 0 when unknown; `pixels`: the scroll
    // distance in pixels. Returns a multiple of 120 (0 while less than a notch is summed).
    int Add(int angle, int pixels);
    void Reset() { m_rest = 0; }

private:
    int m_rest = 0;
};
