// The pixels a drawing call made, kept to be laid again elsewhere: small shapes and label
// texts come back many times in a paint at other places, and the pixel code (and the
// painter, at whole-pixel places) draws a shape moved by whole pixels as the same pixels
// moved. Only the QtDC*.cpp files include it.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include <QImage>
#include <QRect>

#include "platform/qt/detail/DCImpl.h"

namespace platform::qt::detail {

class PixelStamp {
public:
    // The pixels of `image` other than `background`, its pixel (0, 0) at `offset` from
    // the place the stamp is laid at.
    PixelStamp(const QImage& image, uint32_t background, QPoint offset);
    // Copies the pixels with (0, 0) at `at` (device pixels) onto the surface's image,
    // within the clip (one rectangle).
    void Lay(Surface& surface, const DCState& state, QPoint at) const;
    size_t Bytes() const { return m_runs.size() * sizeof(Run) + m_colors.size() * sizeof(uint32_t); }

private:
    // Pixels x0 <= x < x1 of row y, all of colour `color` of the stamp's colours.
    struct Run {
        int16_t y, x0, x1;
        uint16_t color;
    };
    std::vector<Run> m_runs;
    std::vector<uint32_t> m_colors;
};

// Whether drawing with the state copies solid colours onto an opaque image, clipped to
// at most one rectangle: a stamp then draws what the call would.
bool CanStamp(const Surface& surface, const DCState& state);

// Draws a call on a blank RGB32 surface of `size` (`draw` draws it there) and keeps what
// it drew: the surface's pixel (0, 0) lies at `offset` from the place the stamp is laid
// at, and `drawn` are the colours the call may draw. Nothing when the size is too large.
std::optional<PixelStamp> DrawStamp(QSize size, QPoint offset, std::initializer_list<uint32_t> drawn,
                                    const std::function<void(Surface&)>& draw);
// The stamp kept under `key`, which tells the call, its pen, brush or font and colours
// apart; made by `make` when the call comes the second time. Null when there is none
// (yet): the caller draws.
const PixelStamp* FindStamp(const std::string& key, const std::function<std::optional<PixelStamp>()>& make);
// Appends a value to a key.
inline void PutKey(std::string& key, int64_t value)
{
    key.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// The largest side of a stamp.
inline constexpr int kStampMaxSide = 256;

} // namespace platform::qt::detail
