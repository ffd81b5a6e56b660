// The values of a two-thumb range slider without its window: the limits, the selection
// inside them, and the pixel arithmetic of the track, so that the panes' zoom logic runs
// in tests without a widget.
#pragma once

#include <functional>

class RangeSliderModel {
public:
    // The limits; the selection is clamped into them.
    void SetMinMax(double min, double max);
    void GetMinMax(double& min, double& max) const
    {
        min = m_min;
        max = m_max;
    }
    // The selection, ordered and clamped into the limits. Tells onRangeChanged only when
    // `notify` is set.
    void SetRange(double left, double right, bool notify = false);
    void GetRange(double& left, double& right) const
    {
        left = m_left;
        right = m_right;
    }
    bool IsFullRange() const { return m_left == m_min && m_right == m_max; }
    // Moves a selection that `value` lies outside of so that the value stands a quarter of
    // its width in from the edge it crossed; true when it moved.
    bool ScrollToShow(double value);

    // Vertical sliders run top to bottom; inverted ones bottom to top (the larger value
    // at the top), as a vertical value axis does.
    bool m_vertical = false;
    bool m_inverted = false;

    // The value at a pixel of a track `length` pixels long, and back.
    double ValueAt(int pixel, int length) const;
    int PixelOf(double value, int length) const;

    // The user moved the selection.
    std::function<void()> onRangeChanged;

private:
    double m_min = 0;
    double m_max = 0;
    double m_left = 0;
    double m_right = 0;
};
