/*
 * Turns the numbers of FIT fields into the words and lines that an import puts into names and
 * comments. Dense enumerations are arrays indexed by the value, sparse ones are lists of pairs
 * that are searched, and both give a fallback for a value they do not know. On top of these
 * tables, the sport functions append a suffix to a text the caller already has, while the course
 * point functions build a new text. Overloads taking a decoded message wrap it in MesgFields and
 * share the code for fields.
 */
#include "formats/FitTexts.h"

#include <cmath>
#include <iterator>
#include <string_view>

#include "formats/FitValues.h"
#include "formats/IsoTime.h"
#include "formats/detail/FitNameTables.h"
#include "formats/fit/Mesg.h"
#include "formats/fit/MesgFields.h"
#include "model/text/Format.h"
#include "model/text/TextEncoding.h"

namespace {

// One row of a sparse table. The text points to a string literal, which lives as long as the
// program, so the lookups can hand it out and nobody frees it.
struct ValueText {
    uint8_t value;
    const wchar_t* text;
};

// Searches from the front and returns the first row that matches, so a value listed twice would
// show its first text. The size N comes from the array itself: a row added to a table is found
// without changing a count.
template <size_t N> const wchar_t* Lookup(const ValueText (&table)[N], uint8_t value, const wchar_t* fallback)
{
    for (const ValueText& entry : table) {
        if (entry.value == value)
            return entry.text;
    }
    return fallback;
}

// Texts of the values 0, 1, 2 ... in order.
template <size_t N>
const wchar_t* Indexed(const wchar_t* const (&texts)[N], uint8_t value, const wchar_t* fallback)
{
    // The comparison with N keeps the read inside the array. With the four intensity texts, value
    // 3 gives "cooldown" and value 4 already gives the fallback.
    return value < N ? texts[value] : fallback;
}

} // namespace

const wchar_t* FitBatteryStatusText(uint8_t value)
{
    // The values start at 1, so they are paired with their texts instead of indexed. The invalid
    // value 255 is an ordinary row here, because Lookup has no separate test for it.
    static constexpr ValueText kTable[] = {{1, L"new"},      {2, L"good"},     {3, L"ok"},       {4, L"low"},
                                           {5, L"critical"}, {6, L"charging"}, {255, L"invalid"}};
    return Lookup(kTable, value, L"");
}

const wchar_t* FitCoursePointTypeText(uint8_t value)
{
    // The position in the list is the FIT value: "generic" is 0, "left" is 6 and "segment end" is
    // 25. An entry inserted or removed in the middle would shift the meaning of all that follow;
    // new values belong at the end.
    static constexpr const wchar_t* kTexts[] = {
        L"generic",      L"summit",       L"valley",       L"water",        L"foot",
        L"danger",       L"left",         L"right",        L"straight",     L"first aid",
        L"4th category", L"3th category", L"2nd category", L"1st category", L"hors category",
        L"sprint",       L"left fork",    L"right fork",   L"middle fork",  L"slight left",
        L"sharp left",   L"slight right", L"sharp right",  L"u-turn",       L"segment start",
        L"segment end"};
    // 255 is tested first, since it lies beyond the array and Indexed would report it as an
    // unknown type. Value 26 is the first to get that fallback.
    return value == 255 ? L"invalid" : Indexed(kTexts, value, L"unknown course point type");
}

const wchar_t* FitAntplusDeviceTypeText(uint8_t value)
{
    // The device types have wide gaps, such as from 1 to 11 and from 46 to 119, so pairs take the
    // place of an array full of holes. The order of the rows is only for reading; the search does
    // not depend on it.
    static constexpr ValueText kTable[] = {
        {1, L"antfs"},
        {11, L"bike power"},
        {12, L"environment sensor legacy"},
        {15, L"multi-sport speed distance"},
        {16, L"control"},
        {17, L"fitness equipment"},
        {18, L"blood pressure"},
        {19, L"geo-cache node"},
        {20, L"light electric vehicle"},
        {25, L"env. sensor"},
        {26, L"racquet"},
        {27, L"control hub"},
        {31, L"muscle oxygen"},
        {34, L"shifting"},
        {35, L"bike light main"},
        {36, L"bike light shared"},
        {38, L"exd"},
        {40, L"bike radar"},
        {46, L"bike aero"},
        {119, L"weight scale"},
        {120, L"heart rate"},
        {121, L"bike speed cadence"},
        {122, L"bike cadence"},
        {123, L"bike speed"},
        {124, L"stride speed distance"},
        {255, L"invalid"},
    };
    return Lookup(kTable, value, L"");
}

const wchar_t* FitIntensityText(uint8_t value)
{
    // Covers 0 to 3 by position. A value from 4 to 254 reads "unknown", which keeps it apart from
    // 255, a field without a value.
    static constexpr const wchar_t* kTexts[] = {L"active", L"rest", L"warmup", L"cooldown"};
    return value == 255 ? L"invalid" : Indexed(kTexts, value, L"unknown");
}

const wchar_t* FitLapTriggerText(uint8_t value)
{
    // Covers 0 to 8 by position: 2 is "distance" and 7 is "session end".
    static constexpr const wchar_t* kTexts[] = {L"manual",          L"time",         L"distance",
                                                L"position start",  L"position lap", L"position waypoint",
                                                L"position marked", L"session end",  L"fitness equipment"};
    return value == 255 ? L"invalid" : Indexed(kTexts, value, L"unknown");
}

const wchar_t* FitSessionTriggerText(uint8_t value)
{
    // The session's triggers are numbered apart from the lap's: "manual" is 1 here but 0 for a
    // lap, so the two tables cannot be exchanged or merged.
    static constexpr const wchar_t* kTexts[] = {L"activity end", L"manual", L"multisport",
                                                L"fitness equipment"};
    return value == 255 ? L"invalid" : Indexed(kTexts, value, L"unknown");
}

const wchar_t* FitSourceTypeText(uint8_t value)
{
    // Covers 0 to 5 by position, with "local" as 5.
    static constexpr const wchar_t* kTexts[] = {L"ANT", L"ANT+", L"BT", L"BTLE", L"WIFI", L"local"};
    return value == 255 ? L"invalid" : Indexed(kTexts, value, L"");
}

const wchar_t* FitSwimStrokeText(uint8_t value)
{
    // Covers 0 to 6 by position; "mixed interval" is 6.
    static constexpr const wchar_t* kTexts[] = {L"freestyle", L"backstroke", L"breaststroke",  L"butterfly",
                                                L"drill",     L"mixed",      L"mixed interval"};
    return value == 255 ? L"invalid" : Indexed(kTexts, value, L"unknown");
}

const wchar_t* FitSportText(uint8_t value)
{
    // Positions 0 to 48 are the FIT sport values, from "Generic" to "Floor Climbing", so the order
    // must stay as it is.
    static constexpr const wchar_t* kTexts[] = {L"Generic",
                                                L"Running",
                                                L"Cycling",
                                                L"Transition",
                                                L"Fitness",
                                                L"Swimming",
                                                L"Basketball",
                                                L"Soccer",
                                                L"Tennis",
                                                L"Football",
                                                L"Training",
                                                L"Walking",
                                                L"Cross Country Skiing",
                                                L"Alpine Skiing",
                                                L"Snowboarding",
                                                L"Rowing",
                                                L"Mountaineering",
                                                L"Hiking",
                                                L"Multisport",
                                                L"Paddling",
                                                L"Flying",
                                                L"E-Biking",
                                                L"Motorcycling",
                                                L"Boating",
                                                L"Driving",
                                                L"Golf",
                                                L"Gliding",
                                                L"Horseback Riding",
                                                L"Hunting",
                                                L"Fishing",
                                                L"Inline Skating",
                                                L"Rock Climbing",
                                                L"Sailing",
                                                L"Ice Skating",
                                                L"Sky Diving",
                                                L"Snow Shoeing",
                                                L"Snow Mobiling",
                                                L"Paddle Boarding",
                                                L"Surfing",
                                                L"Wakeboarding",
                                                L"Water Skiing",
                                                L"Kayaking",
                                                L"Rafting",
                                                L"Windsurfing",
                                                L"Kitesurfing",
                                                L"Tactical",
                                                L"Jumpmaster",
                                                L"Boxing",
                                                L"Floor Climbing"};
    // 254 stands far beyond the array and is picked out before indexing. Unlike the tables above,
    // this one has no text for 255: it reads "Other", as 49 does. AppendSport filters 255 out
    // before it asks for a name.
    return value == 254 ? L"All" : Indexed(kTexts, value, L"Other");
}

const wchar_t* FitSubSportText(uint8_t value)
{
    // Holds the unbroken run of values from 0, "Generic", to 59, "Obstacle". A text may be
    // appended here only for value 60, the next in line; a value after a gap belongs in kLater.
    static constexpr const wchar_t* kTexts[] = {L"Generic",
                                                L"Treadmill",
                                                L"Street",
                                                L"Trail",
                                                L"Track",
                                                L"Spin",
                                                L"Indoor Cycling",
                                                L"Road",
                                                L"Mountain",
                                                L"Downhill",
                                                L"Recumbent",
                                                L"Cyclocross",
                                                L"Hand Cycling",
                                                L"Track Cycling",
                                                L"Indoor Rowing",
                                                L"Elliptical",
                                                L"Stair Climbing",
                                                L"Lap Swimming",
                                                L"Open Water",
                                                L"Flexibility Training",
                                                L"Strength Training",
                                                L"Warm-Up",
                                                L"Match",
                                                L"Exercise",
                                                L"Challenge",
                                                L"Indoor Skiing",
                                                L"Cardio Training",
                                                L"Indoor Walking",
                                                L"eBike Fitness",
                                                L"Bmx",
                                                L"Casual Walking",
                                                L"Speed Walking",
                                                L"Bike to Run Transition",
                                                L"Run to Bike Transition",
                                                L"Swim to Bike Transition",
                                                L"Atv",
                                                L"Motocross",
                                                L"Backcountry",
                                                L"Resort",
                                                L"RC Drone",
                                                L"Wingsuit",
                                                L"Whitewater",
                                                L"Skate skiing",
                                                L"Yoga",
                                                L"Pilates",
                                                L"Indoor Running",
                                                L"Gravel Cycling",
                                                L"MTB",
                                                L"Commuting",
                                                L"Mixed Surface",
                                                L"Navigate",
                                                L"Track me",
                                                L"Map",
                                                L"Single-Gas Diving",
                                                L"Multi-Gas Diving",
                                                L"Gauge Diving",
                                                L"Apnea Diving",
                                                L"Apnea Hunting",
                                                L"Virtual Activity",
                                                L"Obstacle"};
    // The values past the run, where 60, 61, 63, 64 and 66 have no text. Pairs let the gaps fall
    // through to the fallback.
    static constexpr ValueText kLater[] = {
        {62, L"Breathwork"}, {65, L"Sail Racing"}, {67, L"Ultra Marathon"}, {68, L"Indoor Climbing"},
        {69, L"Bouldering"}, {254, L"All"},        {255, L"Invalid"}};
    // The array answers first and the pairs only see values from 60 up: 7 gives "Road" by
    // position, 62 gives "Breathwork" by search and 63 gives "Unknown". A row in kLater with a
    // value below 60 would never be reached.
    return value < std::size(kTexts) ? kTexts[value] : Lookup(kLater, value, L"Unknown");
}

const wchar_t* FitManufacturerText(uint16_t value)
{
    // Manufacturers are 16-bit values, so neither the 8-bit lookups above nor their invalid value
    // 255 apply; the name table is kept in a source of its own.
    return formats::detail::FitManufacturerName(value);
}

const wchar_t* FitGarminProductText(uint16_t value)
{
    // These product numbers have a meaning only together with Garmin as the manufacturer, which
    // the caller has to establish first.
    return formats::detail::FitGarminProductName(value);
}

std::wstring FitTimeText(uint32_t fitTime)
{
    // The time goes from FIT seconds to seconds since 1970, then to narrow ISO text and at last to
    // wide text. FIT time 0 is thus 1989-12-31T00:00:00Z. Whether the field held a valid time is
    // for the caller to test, as only the number arrives here.
    return AnsiToWideString(FormatIsoTime(FromFitTime(fitTime)));
}

namespace {

// Either field absent counts as invalid (0xFF).
uint8_t EnumOrInvalid(const fit::MesgFields& mesg, uint8_t num)
{
    // Folding absence into 0xFF lets AppendSport test a single value for both cases.
    return mesg.Has(num) ? mesg.Get(num).Uint8() : 0xFF;
}

// Appends at most one name, and the more specific one wins. The field numbers are parameters
// because sessions and courses store the same two enumerations under different numbers.
void AppendSport(std::wstring& text, const fit::MesgFields& mesg, uint8_t sportNum, uint8_t subSportNum)
{
    const uint8_t sport = EnumOrInvalid(mesg, sportNum);
    const uint8_t subSport = EnumOrInvalid(mesg, subSportNum);
    // Sport 2 with sub-sport 7 appends " Road"; sport 2 with sub-sport 0 falls to the second
    // branch and appends " Cycling"; with both 0 the text stays as it was. The sub-sport has to be
    // tested first, or a known sport would always hide it.
    if (subSport != 0xFF && subSport != 0)
        StrAppendFormat(text, L" %s", FitSubSportText(subSport));
    else if (sport != 0xFF && sport != 0)
        StrAppendFormat(text, L" %s", FitSportText(sport));
}

} // namespace

void AppendSessionSport(std::wstring& text, const fit::MesgFields& session)
{
    // In a session message the sport is field 5 and the sub-sport field 6. Both are plain 8-bit
    // numbers, so swapping them would compile and look up each value in the wrong table.
    AppendSport(text, session, 5, 6);
}

void AppendSessionSport(std::wstring& text, const fit::Mesg& session)
{
    // The temporary MesgFields lives until the call has returned, which is long enough because
    // only the text is kept.
    AppendSessionSport(text, fit::MesgFields(session));
}

void AppendCourseSport(std::wstring& text, const fit::Mesg& course)
{
    // A course message has its sport in field 4 and its sub-sport in field 7.
    AppendSport(text, fit::MesgFields(course), 4, 7);
}

std::wstring FitCoursePointText(const fit::MesgFields& coursePoint)
{
    std::wstring text;
    // Field 5 is the type and field 4 the distance. The leading line feed lets the result follow a
    // course name directly, as FitCoursePointWaypoint uses it. With neither field valid the text
    // is empty.
    if (coursePoint.IsValid(5))
        StrAppendFormat(text, L"\nType: %s", FitCoursePointTypeText(coursePoint.Get(5).Uint8()));
    if (coursePoint.IsValid(4))
        AppendDistanceText(text, coursePoint.Get(4).Float64());
    return text;
}

std::wstring FitCoursePointText(const fit::Mesg& coursePoint)
{
    return FitCoursePointText(fit::MesgFields(coursePoint));
}
