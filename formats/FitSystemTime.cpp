#include "formats/FitSystemTime.h"

#include <new>

#include "formats/fit/Decode.h"

namespace {

constexpr int64_t kFractions = 32768;

// The date_time fields beside every message's timestamp that the listeners read.
struct DateTimeField {
    uint16_t mesg;
    uint8_t field;
};
constexpr DateTimeField kDateTimeFields[] = {
    {fit::MesgNum::kLap, fit::LapField::kStartTime},
    {fit::MesgNum::kSession, fit::SessionField::kStartTime},
    {fit::MesgNum::kCoursePoint, fit::CoursePointField::kTimestamp},
};

// A whole number of a field the message holds with a valid value.
std::optional<int64_t> Raw(const fit::Mesg& mesg, uint8_t num)
{
    const fit::Field* field = mesg.GetField(num);
    if (!field || !field->IsValueValid())
        return std::nullopt;
    return static_cast<int64_t>(field->GetUINT32Value());
}

class CorrelationFinder : public fit::MesgListener {
public:
    void OnMesg(fit::Mesg& mesg) override
    {
        using namespace fit::TimestampCorrelationField;
        if (m_offset || mesg.GetNum() != fit::MesgNum::kTimestampCorrelation)
            return;
        const std::optional<int64_t> utc = Raw(mesg, fit::kTimestampField);
        const std::optional<int64_t> system = Raw(mesg, kSystemTimestamp);
        if (!utc || !system || *utc < FitSystemTime::kSystemTimeLimit)
            return;
        const int64_t utcFraction = Raw(mesg, kFractionalTimestamp).value_or(0) % kFractions;
        const int64_t systemFraction = Raw(mesg, kFractionalSystemTimestamp).value_or(0) % kFractions;
        m_offset = (*utc * kFractions + utcFraction) - (*system * kFractions + systemFraction);
    }

    std::optional<int64_t> m_offset;
};

} // namespace

FitSystemTime FitSystemTime::Find(std::string_view bytes)
{
    CorrelationFinder finder;
    try {
        fit::Decode().Read(bytes, finder);
    } catch (const fit::RuntimeException&) {
        // what came before the damage still counts; the import reports the damage
    } catch (const std::bad_alloc&) {
    }
    FitSystemTime systemTime;
    systemTime.m_offset = finder.m_offset;
    return systemTime;
}

uint32_t FitSystemTime::ToUtc(uint32_t fitTime) const
{
    if (!m_offset || fitTime >= kSystemTimeLimit)
        return fitTime;
    const int64_t scaled = static_cast<int64_t>(fitTime) * kFractions + *m_offset;
    if (scaled < 0)
        return fitTime;
    const int64_t utc = scaled / kFractions;
    return utc < kSystemTimeLimit || utc >= 0xFFFFFFFF ? fitTime : static_cast<uint32_t>(utc);
}

void FitSystemTime::OnMesg(fit::Mesg& mesg)
{
    if (!m_offset || mesg.GetNum() == fit::MesgNum::kTimestampCorrelation)
        return;
    auto convert = [&](uint8_t num) {
        const std::optional<int64_t> time = Raw(mesg, num);
        if (time && *time < kSystemTimeLimit)
            mesg.SetFieldRawValue(num, ToUtc(static_cast<uint32_t>(*time)));
    };
    convert(fit::kTimestampField);
    for (const DateTimeField& dateTime : kDateTimeFields) {
        if (dateTime.mesg == mesg.GetNum())
            convert(dateTime.field);
    }
}
