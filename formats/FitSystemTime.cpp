#include "formats/FitSystemTime.h"

#include "formats/fit/Profile.h"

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

// UTC minus system time in 1/32768 s from a valid timestamp_correlation message.
std::optional<int64_t> CorrelationOffset(const fit::Mesg& mesg)
{
    using namespace fit::TimestampCorrelationField;
    const std::optional<int64_t> utc = Raw(mesg, fit::kTimestampField);
    const std::optional<int64_t> system = Raw(mesg, kSystemTimestamp);
    if (!utc || !system || *utc < FitSystemTime::kSystemTimeLimit)
        return std::nullopt;
    const int64_t utcFraction = Raw(mesg, kFractionalTimestamp).value_or(0) % kFractions;
    const int64_t systemFraction = Raw(mesg, kFractionalSystemTimestamp).value_or(0) % kFractions;
    return (*utc * kFractions + utcFraction) - (*system * kFractions + systemFraction);
}

} // namespace

FitSystemTime FitSystemTime::WithLearnedCorrelation() const
{
    FitSystemTime known;
    known.m_offset = m_offset;
    return known;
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
    if (mesg.GetNum() == fit::MesgNum::kTimestampCorrelation) {
        if (!m_offset)
            m_offset = CorrelationOffset(mesg);
        return;
    }
    auto convert = [&](uint8_t num) {
        const std::optional<int64_t> time = Raw(mesg, num);
        if (!time || *time >= kSystemTimeLimit)
            return;
        if (m_offset)
            mesg.SetFieldRawValue(num, ToUtc(static_cast<uint32_t>(*time)));
        else
            m_missedSystemTime = true;
    };
    convert(fit::kTimestampField);
    for (const DateTimeField& dateTime : kDateTimeFields) {
        if (dateTime.mesg == mesg.GetNum())
            convert(dateTime.field);
    }
}
