/*
 * Turns a small drawing into runs of equal pixels and lays those runs onto an image without a
 * painter. A caller checks CanStamp, asks FindStamp for its key, and calls Lay on the result; the
 * make function it hands to FindStamp can use DrawStamp, which draws on a scratch image and
 * encodes it. Finished stamps and the keys met so far live per thread, so no lock is taken.
 */
#include "platform/qt/detail/PixelStamp.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace platform::qt::detail {

namespace {

// A map's labels are a few thousand; their stamps stay within this.
constexpr size_t kMaxStampBytes = size_t{24} << 20;
constexpr size_t kMaxSeen = 65536;

} // namespace

// Runs are half-open and shifted by the offset: with offset x -2, a row of background, A, A, B
// gives A over [-1, 1) and B over [1, 2). Background pixels leave no run, so they stay untouched
// when laid.
PixelStamp::PixelStamp(const QImage& image, uint32_t background, QPoint offset)
{
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
        int x = 0;
        while (x < image.width()) {
            const uint32_t pixel = row[x];
            int end = x + 1;
            while (end < image.width() && row[end] == pixel)
                ++end;
            if (pixel != background) {
                auto color = std::find(m_colors.begin(), m_colors.end(), pixel);
                if (color == m_colors.end())
                    color = m_colors.insert(m_colors.end(), pixel);
                m_runs.push_back({int16_t(y + offset.y()), int16_t(x + offset.x()), int16_t(end + offset.x()),
                                  uint16_t(color - m_colors.begin())});
            }
            x = end;
        }
    }
    m_runs.shrink_to_fit();
}

void PixelStamp::Lay(Surface& surface, const DCState& state, QPoint at) const
{
    QImage& image = *surface.image;
    const QRect clip = ClipBounds(surface, state);
    if (clip.isEmpty())
        return;
    uchar* const bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    for (const Run& run : m_runs) {
        const int y = run.y + at.y();
        if (y < clip.top() || y > clip.bottom())
            continue;
        const int x0 = std::max(run.x0 + at.x(), clip.left());
        // QRect::right() is the last column inside, while a run ends one past its last pixel,
        // hence the + 1.
        const int x1 = std::min(run.x1 + at.x(), clip.right() + 1);
        if (x0 < x1)
            std::fill_n(reinterpret_cast<uint32_t*>(bits + y * stride) + x0, x1 - x0, m_colors[run.color]);
    }
}

bool CanStamp(const Surface& surface, const DCState& state)
{
    // Lay writes 32-bit pixels directly and clips to one rectangle, so other formats, raster
    // operations and clips of several rectangles must go through the painter.
    return surface.image && !surface.printer && surface.image->format() == QImage::Format_RGB32 &&
           state.rop2 == R2_COPYPEN && !(state.clipped && state.clip.rectCount() > 1);
}

std::optional<PixelStamp> DrawStamp(QSize size, QPoint offset, std::initializer_list<uint32_t> drawn,
                                    const std::function<void(Surface&)>& draw)
{
    if (size.isEmpty() || size.width() > kStampMaxSide || size.height() > kStampMaxSide)
        return std::nullopt;
    // The background must differ from each colour drawn, or the constructor would drop those
    // pixels as empty.
    uint32_t background = 0;
    for (const uint32_t candidate : {0xFF010203u, 0xFF040506u, 0xFF070809u, 0xFF0A0B0Cu}) {
        if (std::find(drawn.begin(), drawn.end(), candidate) == drawn.end()) {
            background = candidate;
            break;
        }
    }
    QImage image(size, QImage::Format_RGB32);
    image.fill(background);
    {
        Surface scratch;
        scratch.Attach(&image);
        draw(scratch);
    }
    return PixelStamp(image, background, offset);
}

// Null means the caller must draw by itself. A returned pointer holds only until a later call on
// this thread, which may empty the table.
const PixelStamp* FindStamp(const std::string& key, const std::function<std::optional<PixelStamp>()>& make)
{
    struct Stamps {
        std::unordered_map<std::string, PixelStamp> byKey;
        size_t bytes = 0;
        // Calls met once: a stamp costs more than drawing, and pays only from the second
        // time on (a label on the next paint), which a one-off shape never sees.
        std::unordered_set<std::string> seen;
    };
    thread_local Stamps stamps;
    if (auto found = stamps.byKey.find(key); found != stamps.byKey.end())
        return &found->second;
    if (stamps.seen.size() >= kMaxSeen)
        stamps.seen.clear();
    if (stamps.seen.insert(key).second)
        return nullptr;
    std::optional<PixelStamp> stamp = make();
    if (!stamp)
        return nullptr;
    // Over the budget all stamps go at once; their keys stay in `seen`, so each is made again at
    // its next call.
    if (stamps.bytes + stamp->Bytes() > kMaxStampBytes) {
        stamps.byKey.clear();
        stamps.bytes = 0;
    }
    stamps.bytes += stamp->Bytes();
    return &stamps.byKey.emplace(key, std::move(*stamp)).first->second;
}

} // namespace platform::qt::detail
