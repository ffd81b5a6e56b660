// One point of a waypoint list, route or track segment.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "model/items/NoValue.h"
#include "model/items/PointLabel.h"

struct Waypoint {
    static constexpr int16_t kNoSymbol = PointLabel::kNoSymbol;
    static constexpr int16_t kNoDisplayMode = PointLabel::kNoDisplayMode;
    // A heart rate of 0 is no reading; a cadence or power of 0 is a real value.
    static constexpr uint16_t kNoHeartRate = 0;
    static constexpr uint16_t kNoCadence = 0xFFFF;
    static constexpr uint16_t kNoPower = 0xFFFF;

    // Name, comment, symbol (an index into GarminSymbolTable) and display mode live out of
    // line: nearly every track point has none of them.
    const std::wstring& Name() const { return m_label.Name(); }
    const std::wstring& Comment() const { return m_label.Comment(); }
    int16_t Symbol() const { return m_label.Symbol(); }
    int16_t DisplayMode() const { return m_label.DisplayMode(); }
    void SetName(std::wstring name) { m_label.SetName(std::move(name)); }
    void SetComment(std::wstring comment) { m_label.SetComment(std::move(comment)); }
    void SetSymbol(int16_t symbol) { m_label.SetSymbol(symbol); }
    void SetDisplayMode(int16_t mode) { m_label.SetDisplayMode(mode); }

    bool HasElevation() const { return HasValue(m_ele); }
    bool HasTime() const { return m_time != kNoTime; }
    bool HasTemperature() const { return HasValue(m_temperature); }

    // Keeps only what both points share: every field that differs from `other` goes back
    // to its default. Latitude and longitude are one unit (either differing resets both).
    void KeepCommon(const Waypoint& other);

    // Gives this point the values of the place `fraction` (0 at `from`, 1 at `to`) of the
    // way between two points, linearly: time, elevation, temperature, heart rate, cadence
    // and power, each only where both points have it (else it becomes none). The
    // position, the texts and the symbol stay.
    void InterpolateValues(const Waypoint& from, const Waypoint& to, double fraction);

    // The photo file name written into the comment between angle brackets, as in
    // "taken here <IMG_0042.JPG>". A '<' followed by white space opens nothing; only the
    // first closed candidate counts, and an empty one ("<>") gives false.
    bool GetPhotoPath(std::wstring* path = nullptr) const;

    bool operator==(const Waypoint& other) const = default;

    // Points come from a pool of huge pages (model::detail::SlabPool): making the million
    // points of a long recording costs mostly the first writes to their memory.
    static void* operator new(size_t size);
    static void operator delete(void* p, size_t size) noexcept;

    // The numbers every point has, largest first so that no padding falls between them: a
    // project holds millions.
    double m_lat = 0;                    // degrees
    double m_lon = 0;                    // degrees
    double m_ele = kNoValue;             // metres
    int64_t m_time = kNoTime;            // seconds since 1970, UTC
    double m_temperature = kNoValue;     // degrees Celsius
    uint16_t m_heartRate = kNoHeartRate; // beats per minute
    uint16_t m_cadence = kNoCadence;     // revolutions per minute
    uint16_t m_power = kNoPower;         // watts

private:
    PointLabel m_label;
};
