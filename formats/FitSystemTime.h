// Devices whose clock counts from power-on write "system time": FIT times below
// 0x10000000. The file's timestamp_correlation message pairs one such time with UTC; with
// it, the date_time fields of every message are turned into UTC before the listeners
// see them. Without one, times stay as they are.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "formats/fit/MesgListeners.h"

class FitSystemTime : public fit::MesgListener {
public:
    // FIT times below this count seconds from the device's power-on.
    static constexpr uint32_t kSystemTimeLimit = 0x10000000;

    // The first valid timestamp_correlation of a FIT file (decoded up to any damage);
    // none when the file has none.
    static FitSystemTime Find(std::string_view bytes);

    bool HasCorrelation() const { return m_offset.has_value(); }
    // A FIT time in UTC: system time shifted by the correlation, to the whole second;
    // anything else (or a result outside 32 bits) as it is.
    uint32_t ToUtc(uint32_t fitTime) const;

    // Rewrites the date_time fields of the message that hold system time.
    void OnMesg(fit::Mesg& mesg) override;

private:
    // UTC minus system time in 1/32768 s, the unit of the fractional fields.
    std::optional<int64_t> m_offset;
};
