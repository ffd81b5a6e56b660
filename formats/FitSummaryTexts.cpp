// The lap and session summaries (FitLapText, FitSessionText).
#include <cstdint>

#include "formats/FitTexts.h"
#include "formats/FitValues.h"
#include "formats/fit/Mesg.h"
#include "formats/fit/MesgFields.h"
#include "model/text/Format.h"

namespace {

// Chooses the branch of AppendLine that reads a field, and with it the number and types of the
// arguments handed to the row's format. The two must agree: Scaled passes one double, Speed two,
// Unsigned one unsigned int. A new kind needs its own case there, as the switch has no default and
// would add no text. The enum is scoped, so the helpers below can share names with its values.
enum class Kind : uint8_t {
    Table,    // the text of the value in a table
    Time,     // a FIT time as an ISO text
    Unsigned, // the raw integer
    Sub,      // the raw integer, when the named sub-field applies
    Signed,   // the raw integer, signed
    Scaled,   // the value in its unit
    Speed,    // metres per second and kilometres per hour
    Duration, // seconds as a duration line; the format is the line's name
    Distance, // metres as a distance line
    Position, // latitude and longitude in degrees from two fields
    Balance,  // the share of the left side in percent of the raw 14-bit value
    Hex,      // the raw 16-bit value
    Text,     // a string field
};

using TableFn = const wchar_t* (*)(uint8_t);

// One row of a summary. The helpers below fill it by position, so a member that is added or moved
// must be matched in them. The two members with defaults come last because just Table and Sub set
// them.
struct Line {
    Kind kind;
    uint8_t field;
    // Zero in the helpers of the other kinds, where it is a filler and not field 0; AppendLine
    // looks at it under Position alone.
    uint8_t field2; // the longitude of a position
    // A print format with its leading line break for the kinds printed here, a bare name for
    // Duration, and null for Distance. The rows point to string literals, so the pointers stay
    // valid for the life of the program.
    const wchar_t* format;
    // Called under Table without a null check, so a row of that kind must set it.
    TableFn table = nullptr;
    const char* subField = nullptr;
};

// Like the other helpers it is constexpr, which the constexpr tables of rows demand. The function
// given must answer for any byte, unknown codes included, because AppendLine passes on whatever
// the file holds.
constexpr Line Table(uint8_t field, const wchar_t* format, TableFn table)
{
    return {Kind::Table, field, 0, format, table};
}
constexpr Line Time(uint8_t field, const wchar_t* format)
{
    return {Kind::Time, field, 0, format};
}
// For whole numbers printed as stored, so the raw unit must already be the one named in the
// format. A width in the format pads the number: with %03u a heart rate of 95 prints as 095.
constexpr Line Unsigned(uint8_t field, const wchar_t* format)
{
    return {Kind::Unsigned, field, 0, format};
}
// The nullptr fills the place of the table so that the name lands in subField. These rows repeat
// the number of an Unsigned row: field 10 holding 4500 gives "TotalCycles: 4500" and, if
// total_strides applies, "TotalStrides: 4500" as well.
constexpr Line Sub(uint8_t field, const wchar_t* format, const char* subField)
{
    return {Kind::Sub, field, 0, format, nullptr, subField};
}
// For values that may fall below zero, such as temperatures: -5 printed with %u would come out as
// 4294967291.
constexpr Line Signed(uint8_t field, const wchar_t* format)
{
    return {Kind::Signed, field, 0, format};
}
constexpr Line Scaled(uint8_t field, const wchar_t* format)
{
    return {Kind::Scaled, field, 0, format};
}
// The format needs two floating-point places, metres per second first. In printf formats %.1f and
// %.1lf both take a double, so the rows that mix them print both numbers alike.
constexpr Line Speed(uint8_t field, const wchar_t* format)
{
    return {Kind::Speed, field, 0, format};
}
constexpr Line Dur(uint8_t field, const wchar_t* name)
{
    return {Kind::Duration, field, 0, name};
}
// The format stays null because the Distance branch hands AppendDistanceText nothing but the
// metres; a row changed to a kind that prints by format would need a real one.
constexpr Line Dist(uint8_t field)
{
    return {Kind::Distance, field, 0, nullptr};
}
constexpr Line Pos(uint8_t lat, uint8_t lon, const wchar_t* format)
{
    return {Kind::Position, lat, lon, format};
}
constexpr Line Balance(uint8_t field, const wchar_t* format)
{
    return {Kind::Balance, field, 0, format};
}
constexpr Line Hex(uint8_t field, const wchar_t* format)
{
    return {Kind::Hex, field, 0, format};
}
constexpr Line Text(uint8_t field, const wchar_t* format)
{
    return {Kind::Text, field, 0, format};
}

// Lap field numbers.
constexpr Line kLapLines[] = {Table(25, L"\nSport: %s", FitSportText),
                              Table(39, L"\nSubSport: %s", FitSubSportText),
                              Table(24, L"\nLapTrigger: %s", FitLapTriggerText),
                              Dur(7, L"TotalElapsedTime"),
                              Dur(8, L"TotalTimerTime"),
                              Dist(9),
                              Time(2, L"\nStartTime: %s"),
                              Pos(3, 4, L"\nStartPosition: %.8lf, %.8lf"),
                              Pos(5, 6, L"\nEndPosition: %.8lf, %.8lf"),
                              Unsigned(10, L"\nTotalCycles: %u"),
                              Scaled(82, L"\nTotalFractionalCycles: %.1lf"),
                              Sub(10, L"\nTotalStrides: %u", "total_strides"),
                              Unsigned(11, L"\nTotalCalories: %u kcal"),
                              Unsigned(12, L"\nTotalFatCalories: %u kcal"),
                              Speed(13, L"\nAvgSpeed: %.1f m/s = %.1lf km/h"),
                              Speed(14, L"\nMaxSpeed: %.1f m/s = %.1lf km/h"),
                              Speed(110, L"\nEnhancedAvgSpeed: %.1f m/s = %.1lf km/h"),
                              Speed(111, L"\nEnhancedMaxSpeed: %.1f m/s = %.1lf km/h"),
                              Unsigned(15, L"\nAvrHeartRate: %03u"),
                              Unsigned(16, L"\nMaxHeartRate: %03u"),
                              Unsigned(63, L"\nMinHeartRate: %03u"),
                              Unsigned(17, L"\nAvgCadence: %u rpm"),
                              Unsigned(18, L"\nMaxCadence: %u rpm"),
                              Scaled(80, L"\nAvgFractionalCadence: %.1lf rpm"),
                              Scaled(81, L"\nMaxFractionalCadence: %.1lf rpm"),
                              Sub(17, L"\nAvgRunningCadence: %u strides/min", "avg_running_cadence"),
                              Sub(18, L"\nMaxRunningCadence: %u strides/min", "max_running_cadence"),
                              Unsigned(19, L"\nAvgPower: %u watts"),
                              Unsigned(20, L"\nMaxPower: %u watts"),
                              Unsigned(33, L"\nNormalizedPower: %u watts"),
                              Unsigned(21, L"\nTotalAscent: %u m"),
                              Unsigned(22, L"\nTotalDescent: %u m"),
                              Table(23, L"\nIntensity: %s", FitIntensityText),
                              Unsigned(26, L"\nEventGroup: %u"),
                              Unsigned(32, L"\nNumLengths: %u"),
                              Unsigned(40, L"\nNumActiveLengths: %u"),
                              Balance(34, L"\nLeftRightBalance: %.1lf%%"),
                              Unsigned(35, L"\nFirstLengthIndex: %u"),
                              Scaled(37, L"\nAvgStrokeDistance: %.1lf m"),
                              Table(38, L"\nSwimStroke: %s", FitSwimStrokeText),
                              Unsigned(41, L"\nTotalWork: %u"),
                              Scaled(42, L"\nAvgAltitude: %.1lf m"),
                              Scaled(43, L"\nMaxAltitude: %.1lf m"),
                              Scaled(62, L"\nMinAltitude: %.1lf m"),
                              Scaled(112, L"\nEnhancedAvgAltitude: %.1lf m"),
                              Scaled(113, L"\nEnhancedMinAltitude: %.1lf m"),
                              Scaled(114, L"\nEnhancedMaxAltitude: %.1lf m"),
                              Unsigned(44, L"\nGpsAccuracy: %u"),
                              Scaled(45, L"\nAvrGrade: %.1lf %%"),
                              Scaled(46, L"\nAvgPosGrade: %.1lf %%"),
                              Scaled(47, L"\nAvgNegGradeValid: %.1lf %%"),
                              Scaled(48, L"\nMaxPosGrade: %.1lf %%"),
                              Scaled(49, L"\nMaxNegGrade: %.1lf %%"),
                              Signed(50, L"\nAvgTemperature: %i °C"),
                              Signed(51, L"\nMaxTemperature: %i °C"),
                              Dur(52, L"TotalMovingTime"),
                              Speed(53, L"\nAvgPosVerticalSpeed: %.1lf m/s = %.1lf km/h"),
                              Speed(54, L"\nAvgNegVerticalSpeed: %.1lf m/s = %.1lf km/h"),
                              Speed(55, L"\nMaxPosVerticalSpeed: %.1lf m/s = %.1lf km/h"),
                              Speed(56, L"\nMaxNegVerticalSpeed: %.1lf m/s = %.1lf km/h"),
                              Scaled(118, L"\nAvgVerticalRatio: %.1lf %%"),
                              Unsigned(61, L"\nRepetitionNum: %u"),
                              Hex(71, L"\nWktStepIndex: 0x%04x"),
                              Unsigned(74, L"\nOpponentScore: %u"),
                              Unsigned(83, L"\nPlayerScore: %u"),
                              Scaled(77, L"\nAvgVerticalOscillation: %.1lf mm"),
                              Scaled(78, L"\nAvgStanceTimePercent: %.1lf %%"),
                              Scaled(79, L"\nAvgStanceTime: %.1lf ms"),
                              Scaled(119, L"\nAvgStanceTimeBalance: %.1lf %%"),
                              Scaled(91, L"\nAvgLeftTorqueEffectiveness: %.1lf %%"),
                              Scaled(92, L"\nAvgRightTorqueEffectiveness: %.1lf %%"),
                              Scaled(93, L"\nAvgLeftPedalSmoothness: %.1lf %%"),
                              Scaled(94, L"\nAvgRightPedalSmoothness: %.1lf %%"),
                              Scaled(95, L"\nAvgCombinedPedalSmoothness: %.1lf %%"),
                              Dur(98, L"TimeStanding"),
                              Unsigned(99, L"\nStandCount: %u"),
                              Signed(100, L"\nAvgLeftPco: %i mm"),
                              Signed(101, L"\nAvgRightPco: %i mm"),
                              Unsigned(115, L"\nAvgLevMotorPower: %u watt"),
                              Unsigned(116, L"\nMaxLevMotorPower: %u watt"),
                              Scaled(117, L"\nLevBatteryConsumption: %.1lf %%"),
                              Scaled(120, L"\nAvgStepLength: %.1lf mm"),
                              Speed(121, L"\nAvgVam: %.1lf m/s = %.1lf km/h"),
                              Scaled(149, L"\nTotalGrit: %.1lf kGrit"),
                              Scaled(153, L"\nAvgGrit: %.1lf kGrit"),
                              Scaled(150, L"\nTotalFlow: %.1lf"),
                              Scaled(154, L"\nAvgFlow: %.1lf"),
                              Unsigned(151, L"\nJumpCount: %u")};

// Session field numbers.
constexpr Line kSessionLines[] = {Time(2, L"\nStartTime: %s"),
                                  Table(5, L"\nSport: %s", FitSportText),
                                  Table(6, L"\nSubSport: %s", FitSubSportText),
                                  Table(28, L"\nTrigger: %s", FitSessionTriggerText),
                                  Dur(7, L"TotalElapsedTime"),
                                  Dur(8, L"TotalTimerTime"),
                                  Dist(9),
                                  Pos(3, 4, L"\nStartPosition: %.8lf, %.8lf"),
                                  Dur(69, L"AvgLapTime"),
                                  Unsigned(10, L"\nTotalCycles: %u"),
                                  Scaled(94, L"\nTotalFractionalCycles: %.1lf"),
                                  Sub(10, L"\nTotalStrides: %u", "total_strides"),
                                  Unsigned(11, L"\nTotalCalories: %u kcal"),
                                  Unsigned(13, L"\nTotalFatCalories: %u kcal"),
                                  Scaled(137, L"\nTotalAnaerobicTrainingEffect: %.1lf"),
                                  Scaled(35, L"\nTrainingStressScore: %.1lf tss"),
                                  Unsigned(70, L"\nBestLapIndex: %u"),
                                  Unsigned(25, L"\nFirstLapIndex: %u"),
                                  Speed(14, L"\nAvgSpeed: %.1f m/s = %.1lf km/h"),
                                  Speed(15, L"\nMaxSpeed: %.1f m/s = %.1lf km/h"),
                                  Speed(124, L"\nEnhancedAvgSpeed: %.1f m/s = %.1lf km/h"),
                                  Speed(125, L"\nEnhancedMaxSpeed: %.1f m/s = %.1lf km/h"),
                                  Unsigned(16, L"\nAvrHeartRate: %03u"),
                                  Unsigned(17, L"\nMaxHeartRate: %03u"),
                                  Unsigned(64, L"\nMinHeartRate: %03u"),
                                  Unsigned(18, L"\nAvgCadence: %u rpm"),
                                  Unsigned(19, L"\nMaxCadence: %u rpm"),
                                  Scaled(92, L"\nAvgFractionalCadence: %.1lf rpm"),
                                  Scaled(93, L"\nMaxFractionalCadence: %.1lf rpm"),
                                  Sub(18, L"\nAvgRunningCadence: %u strides/min", "avg_running_cadence"),
                                  Sub(19, L"\nMaxRunningCadence: %u strides/min", "max_running_cadence"),
                                  Unsigned(20, L"\nAvgPower: %u watts"),
                                  Unsigned(21, L"\nMaxPower: %u watts"),
                                  Unsigned(34, L"\nNormalizedPower: %u watts"),
                                  Unsigned(45, L"\nThresholdPower: %u watts"),
                                  Unsigned(22, L"\nTotalAscent: %u m"),
                                  Unsigned(23, L"\nTotalDescent: %u m"),
                                  Scaled(36, L"\nIntensityFactor: %.2lf"),
                                  Unsigned(27, L"\nEventGroup: %u"),
                                  Unsigned(47, L"\nNumActiveLengths: %u"),
                                  Balance(37, L"\nLeftRightBalance: %.1lf%%"),
                                  Scaled(42, L"\nAvgStrokeDistance: %.1lf m"),
                                  Scaled(41, L"\nAvgStrokeCount: %.1lf"),
                                  Table(43, L"\nSwimStroke: %s", FitSwimStrokeText),
                                  Scaled(44, L"\nPoolLength: %.1lf m"),
                                  Unsigned(48, L"\nTotalWork: %u"),
                                  Scaled(49, L"\nAvgAltitude: %.1lf m"),
                                  Scaled(50, L"\nMaxAltitude: %.1lf m"),
                                  Scaled(71, L"\nMinAltitude: %.1lf m"),
                                  Scaled(126, L"\nEnhancedAvgAltitude: %.1lf m"),
                                  Scaled(127, L"\nEnhancedMinAltitude: %.1lf m"),
                                  Scaled(128, L"\nEnhancedMaxAltitude: %.1lf m"),
                                  Unsigned(51, L"\nGpsAccuracy: %u"),
                                  Scaled(52, L"\nAvrGrade: %.1lf %%"),
                                  Scaled(53, L"\nAvgPosGrade: %.1lf %%"),
                                  Scaled(54, L"\nAvgNegGradeValid: %.1lf %%"),
                                  Scaled(55, L"\nMaxPosGrade: %.1lf %%"),
                                  Scaled(56, L"\nMaxNegGrade: %.1lf %%"),
                                  Signed(57, L"\nAvgTemperature: %i °C"),
                                  Signed(58, L"\nMaxTemperature: %i °C"),
                                  Dur(59, L"TotalMovingTime"),
                                  Speed(60, L"\nAvgPosVerticalSpeed: %.1lf m/s = %.1lf km/h"),
                                  Speed(61, L"\nAvgNegVerticalSpeed: %.1lf m/s = %.1lf km/h"),
                                  Speed(62, L"\nMaxPosVerticalSpeed: %.1lf m/s = %.1lf km/h"),
                                  Speed(63, L"\nMaxNegVerticalSpeed: %.1lf m/s = %.1lf km/h"),
                                  Scaled(132, L"\nAvgVerticalRatio: %.1lf %%"),
                                  Text(84, L"\nOpponentName: %ws"),
                                  Unsigned(83, L"\nOpponentScore: %u"),
                                  Unsigned(82, L"\nPlayerScore: %u"),
                                  Scaled(89, L"\nAvgVerticalOscillation: %.1lf mm"),
                                  Scaled(90, L"\nAvgStanceTimePercent: %.1lf %%"),
                                  Scaled(91, L"\nAvgStanceTime: %.1lf ms"),
                                  Scaled(133, L"\nAvgStanceTimeBalance: %.1lf %%"),
                                  Scaled(101, L"\nAvgLeftTorqueEffectiveness: %.1lf %%"),
                                  Scaled(102, L"\nAvgRightTorqueEffectiveness: %.1lf %%"),
                                  Scaled(103, L"\nAvgLeftPedalSmoothness: %.1lf %%"),
                                  Scaled(104, L"\nAvgRightPedalSmoothness: %.1lf %%"),
                                  Scaled(105, L"\nAvgCombinedPedalSmoothness: %.1lf %%"),
                                  Dur(112, L"TimeStanding"),
                                  Unsigned(113, L"\nStandCount: %u"),
                                  Signed(114, L"\nAvgLeftPco: %i mm"),
                                  Signed(115, L"\nAvgRightPco: %i mm"),
                                  Unsigned(129, L"\nAvgLevMotorPower: %u watt"),
                                  Unsigned(130, L"\nMaxLevMotorPower: %u watt"),
                                  Scaled(131, L"\nLevBatteryConsumption: %.1lf %%"),
                                  Scaled(134, L"\nAvgStepLength: %.1lf mm"),
                                  Speed(139, L"\nAvgVam: %.1lf m/s = %.1lf km/h"),
                                  Scaled(181, L"\nTotalGrit: %.1lf kGrit"),
                                  Scaled(186, L"\nAvgGrit: %.1lf kGrit"),
                                  Scaled(182, L"\nTotalFlow: %.1lf"),
                                  Scaled(187, L"\nAvgFlow: %.1lf"),
                                  Unsigned(183, L"\nJumpCount: %u"),
                                  Speed(88, L"\nAvgBallSpeed: %.1lf m/s = %.1lf km/h"),
                                  Pos(29, 30, L"\nNE corner: %.8lf, %.8lf"),
                                  Pos(31, 32, L"\nSW corner: %.8lf, %.8lf"),
                                  Unsigned(111, L"\nSportIndex: %u")};

// Adds the text of one row at the end of the summary, so the order of rows in a table is the order
// of lines in the result.
void AppendLine(std::wstring& text, const fit::MesgFields& mesg, const Line& line)
{
    // Comes before Get, so the branches below can count on a valid first field. An absent field
    // leaves out its whole line instead of showing a filler number.
    if (!mesg.IsValid(line.field))
        return;
    const fit::FieldValue& field = mesg.Get(line.field);
    const uint64_t raw = field.bits;
    switch (line.kind) {
    case Kind::Table:
        // The cast fits TableFn and keeps the low 8 bits, so this kind suits one-byte codes; a
        // stored 258 would be looked up as 2.
        StrAppendFormat(text, line.format, line.table(static_cast<uint8_t>(raw)));
        break;
    case Kind::Time:
        // c_str() is taken inside the call, so even a temporary string lives until the append is
        // done; a pointer stored beforehand could outlive its text.
        StrAppendFormat(text, line.format, FitTimeText(static_cast<uint32_t>(raw)).c_str());
        break;
    case Kind::Sub:
        // Leaves without a line although the field itself is valid, because the same number may
        // count cycles in one sport and strides in another, and the label must fit.
        if (!mesg.IsSubFieldActive(line.field, line.subField))
            break;
        // From here a sub-field prints just like a plain field, so Sub must stay directly above
        // Unsigned.
        [[fallthrough]];
    case Kind::Unsigned:
        // %u expects an unsigned int, and a variable argument list would not convert a 64-bit
        // value to it. Numbers up to 4294967295 pass unchanged; above that just the low 32 bits
        // would remain.
        StrAppendFormat(text, line.format, static_cast<unsigned>(raw));
        break;
    case Kind::Signed:
        // Ends as the int that %i expects. The sign comes out right when the bits are
        // sign-extended: 0xFFFFFFFFFFFFFFFB prints as -5, while a bare 0xFB would print as 251.
        StrAppendFormat(text, line.format, static_cast<int>(static_cast<int64_t>(raw)));
        break;
    case Kind::Scaled:
        StrAppendFormat(text, line.format, field.Float64());
        break;
    case Kind::Speed: {
        const double speed = field.Float64();
        // One metre per second is 3.6 km/h (3600 s / 1000 m). Both numbers come from the unrounded
        // speed: 2.78 prints as 2.8 m/s = 10.0 km/h, while converting the rounded 2.8 would give
        // 10.1.
        StrAppendFormat(text, line.format, speed, speed * 3.6);
        break;
    }
    case Kind::Duration:
        AppendDurationText(text, field.Float64(), line.format);
        break;
    case Kind::Distance:
        AppendDistanceText(text, field.Float64());
        break;
    case Kind::Position: {
        // The check at the top covered the latitude alone; with the longitude missing, no line is
        // written. Both halves are signed 32-bit semicircles, 2^31 of them to 180 degrees, so
        // 1073741824 is 90 degrees and south and west are negative. One step is about 0.00000008
        // degrees, so the eight decimals in the formats keep neighbouring values apart.
        if (mesg.IsValid(line.field2))
            StrAppendFormat(text, line.format, SemicirclesToDegrees(field.Sint32()),
                            SemicirclesToDegrees(mesg.Get(line.field2).Sint32()));
        break;
    }
    case Kind::Balance:
        StrAppendFormat(text, line.format, static_cast<double>(raw & 0x3FFF) * 100 / 16383);
        break;
    case Kind::Hex:
        // The mask keeps the 16 bits that the four digits of %04x can show: 5 prints as 0x0005,
        // and 0x8005 keeps its top bit visible, which a decimal 32773 would hide.
        StrAppendFormat(text, line.format, static_cast<unsigned>(raw & 0xFFFF));
        break;
    case Kind::Text:
        // The text from the file goes in as an argument and not as the format, so a percent sign
        // in a name prints as itself.
        StrAppendFormat(text, line.format, mesg.GetSTRINGValue(line.field).c_str());
        break;
    }
}

// The table comes in by reference to an array, so N is deduced and rows can be added or removed
// without a count to keep in step. A message in which none of the listed fields is valid yields an
// empty string.
template <size_t N> std::wstring Summary(const fit::MesgFields& mesg, const Line (&lines)[N])
{
    std::wstring text;
    // Each row is judged by itself: when both AvgSpeed and EnhancedAvgSpeed are valid, both lines
    // appear and neither replaces the other.
    for (const Line& line : lines)
        AppendLine(text, mesg, line);
    return text;
}

} // namespace

// The message must be a lap, since the rows go by number alone: field 13 is the average speed here
// but the fat calories in a session, so another kind of message would give believable lines under
// false labels.
std::wstring FitLapText(const fit::MesgFields& lap)
{
    return Summary(lap, kLapLines);
}

// For callers that hold an undecoded message. The temporary MesgFields lives until the inner call
// has returned, and the result is a string of its own that does not depend on it. A caller that
// already has the fields saves a second decoding with the other overload.
std::wstring FitLapText(const fit::Mesg& lap)
{
    return FitLapText(fit::MesgFields(lap));
}

// Reads by the session's numbers, which can differ from a lap's for the same label: TotalWork is
// field 48 here and 41 there. A row copied from one table to the other therefore needs its number
// looked up again.
std::wstring FitSessionText(const fit::MesgFields& session)
{
    return Summary(session, kSessionLines);
}

// Decodes the message and then takes the same path as the overload above, so the choice of rows
// and their order stay in one place.
std::wstring FitSessionText(const fit::Mesg& session)
{
    return FitSessionText(fit::MesgFields(session));
}
