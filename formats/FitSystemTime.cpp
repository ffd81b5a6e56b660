/*
 * Learns how far UTC lies from the device's clock and rewrites the system times that follow with
 * that offset. OnMesg is where the offset is learned; OnRecord and OnMesgFields only use it, so
 * the correlation has to pass through OnMesg before they can convert. All three leave to Converted
 * the choice between keeping a time, converting it and noting it as missed. When a reading ends
 * with both HasCorrelation and MissedSystemTime true, the object from WithLearnedCorrelation can
 * convert the early times in a second reading.
 */
#include "formats/FitSystemTime.h"

#include "formats/fit/Profile.h"
#include "model/binary/Endian.h"

namespace {

// Signed 64 bits because the scaled times need them: 0x10000000 s is already 2^43 of these units.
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
    // A UTC value below the limit would itself be a system time, so the pair is refused and a
    // later message can still supply the offset.
    if (!utc || !system || *utc < FitSystemTime::kSystemTimeLimit)
        return std::nullopt;
    // The remainder keeps a fraction below one second; an absent one counts as 0.
    const int64_t utcFraction = Raw(mesg, kFractionalTimestamp).value_or(0) % kFractions;
    const int64_t systemFraction = Raw(mesg, kFractionalSystemTimestamp).value_or(0) % kFractions;
    return (*utc * kFractions + utcFraction) - (*system * kFractions + systemFraction);
}

} // namespace

FitSystemTime FitSystemTime::WithLearnedCorrelation() const
{
    // Only the offset is carried over: the missed flag starts as false for the new reading.
    FitSystemTime known;
    known.m_offset = m_offset;
    return known;
}

uint32_t FitSystemTime::ToUtc(uint32_t fitTime) const
{
    if (!m_offset || fitTime >= kSystemTimeLimit)
        return fitTime;
    // With the pair UTC 1000000000 and system 1000, without fractions, the offset is 999999000 *
    // 32768, and system time 1060 becomes 1000000060.
    const int64_t scaled = static_cast<int64_t>(fitTime) * kFractions + *m_offset;
    if (scaled < 0)
        return fitTime;
    const int64_t utc = scaled / kFractions;
    // A shifted time is at least the limit, so passing it through again leaves it alone.
    // 0xFFFFFFFF is refused as FIT's invalid value.
    return utc < kSystemTimeLimit || utc >= 0xFFFFFFFF ? fitTime : static_cast<uint32_t>(utc);
}

std::optional<uint32_t> FitSystemTime::Converted(uint32_t fitTime)
{
    if (fitTime >= kSystemTimeLimit)
        return std::nullopt;
    if (m_offset)
        return ToUtc(fitTime);
    m_missedSystemTime = true;
    return std::nullopt;
}

void FitSystemTime::OnMesg(fit::Mesg& mesg)
{
    if (mesg.GetNum() == fit::MesgNum::kTimestampCorrelation) {
        if (!m_offset)
            m_offset = CorrelationOffset(mesg);
        // The correlation message keeps its own times: they are the pair itself.
        return;
    }
    auto convert = [&](uint8_t num) {
        const std::optional<int64_t> time = Raw(mesg, num);
        if (!time)
            return;
        if (const std::optional<uint32_t> utc = Converted(static_cast<uint32_t>(*time)))
            mesg.SetFieldRawValue(num, *utc);
    };
    convert(fit::kTimestampField);
    for (const DateTimeField& dateTime : kDateTimeFields) {
        if (dateTime.mesg == mesg.GetNum())
            convert(dateTime.field);
    }
}

void FitSystemTime::Convert(fit::FieldValue& time)
{
    if (!time.IsValid())
        return;
    if (const std::optional<uint32_t> utc = Converted(time.Uint32())) {
        // As a message's field takes it: four bytes, read as the type the file gave.
        char bytes[4];
        model::binary::StoreLe(bytes, *utc, 4);
        time = fit::FieldValue::Of(time.info, time.type, std::string_view(bytes, 4));
    }
}

void FitSystemTime::OnRecord(fit::RecordFields& record)
{
    Convert(record.timestamp);
}

void FitSystemTime::OnMesgFields(fit::MesgFields& fields)
{
    auto convert = [&](uint8_t num) {
        fit::FieldValue time = fields.Get(num);
        Convert(time);
        // Invalid and unchanged times are not written back.
        if (time.bits != fields.Get(num).bits)
            fields.Set(num, time, time.valid);
    };
    convert(fit::kTimestampField);
    for (const DateTimeField& dateTime : kDateTimeFields) {
        if (dateTime.mesg == fields.GetNum())
            convert(dateTime.field);
    }
}
