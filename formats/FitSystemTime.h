// Devices whose clock counts from power-on write "system time": FIT times below
// 0x10000000. The file's timestamp_correlation message pairs one such time with UTC; with
// it, the date_time fields of every message are turned into UTC before the listeners
// see them. Without one, times stay as they are. The first valid correlation is learned
// as the messages pass; the messages before it are converted only by a second reading.
#pragma once

#include <cstdint>
#include <optional>

#include "formats/fit/MesgListeners.h"

class FitSystemTime : public fit::MesgListener,
                      public fit::RecordFieldsListener,
                      public fit::MesgFieldsListener {
public:
    // FIT times below this count seconds from the device's power-on.
    static constexpr uint32_t kSystemTimeLimit = 0x10000000;

    bool HasCorrelation() const { return m_offset.has_value(); }
    // Whether a system time passed before any correlation was known: a correlation found
    // later converts it only when the file is read again.
    bool MissedSystemTime() const { return m_missedSystemTime; }
    // A converter that knows this one's correlation from the first message on.
    FitSystemTime WithLearnedCorrelation() const;
    // A FIT time in UTC: system time shifted by the correlation, to the whole second;
    // anything else (or a result outside 32 bits) as it is.
    uint32_t ToUtc(uint32_t fitTime) const;

    // Learns the correlation, or rewrites the date_time fields of the message that hold
    // system time.
    void OnMesg(fit::Mesg& mesg) override;
    void OnRecord(fit::RecordFields& record) override;
    void OnMesgFields(fit::MesgFields& fields) override;

private:
    // The UTC time to give a valid time field, or nothing to change.
    std::optional<uint32_t> Converted(uint32_t fitTime);
    // The same for one time field of the kind a typed listener reads.
    void Convert(fit::FieldValue& time);

    // UTC minus system time in 1/32768 s, the unit of the fractional fields.
    std::optional<int64_t> m_offset;
    bool m_missedSystemTime = false;
};
