// The FIT texts: value tables, durations, distances, and the lap, session and course
// point summaries of messages built field by field.
#include <string>

#include <gtest/gtest.h>

#include "formats/FitTexts.h"
#include "formats/fit/Mesg.h"

namespace {

// Builds a message from pairs of field number and value. SetFieldValue takes values in their
// units, such as metres or seconds; tests that need the stored integer call SetFieldRawValue on
// the result. A refused field is reported and the rest are still set.
fit::Mesg Message(uint16_t num, std::initializer_list<std::pair<uint8_t, double>> values)
{
    fit::Mesg mesg(num);
    // The failure text casts the number to int, because a stream would print a uint8_t as a
    // character.
    for (const auto& [field, value] : values)
        EXPECT_TRUE(mesg.SetFieldValue(field, value)) << static_cast<int>(field);
    return mesg;
}

} // namespace

// The tables differ in how they answer a value they do not know: some say unknown, sports fall
// back to Other even for 255, and products, battery states, device types and source types give an
// empty text.
TEST(FitTexts, ValueTables)
{
    struct Case {
        const wchar_t* got;
        const wchar_t* expected;
    };
    const Case cases[] = {
        {FitCoursePointTypeText(11), L"3th category"},
        {FitCoursePointTypeText(25), L"segment end"},
        {FitCoursePointTypeText(200), L"unknown course point type"},
        {FitCoursePointTypeText(255), L"invalid"},
        {FitManufacturerText(1), L"GARMIN"},
        {FitManufacturerText(74), L"Unknown"},
        {FitManufacturerText(5759), L"ACTIGRAPHCORP"},
        {FitManufacturerText(65535), L"INVALID"},
        {FitGarminProductText(20119), L"TRAINING CENTER"},
        {FitGarminProductText(17), L""},
        {FitGarminProductText(255),
         L"Garmin Wearable Optical Heart Rate Sensor for ANT+ HR Profile Broadcasting"},
        {FitSportText(2), L"Cycling"},
        {FitSportText(48), L"Floor Climbing"},
        {FitSportText(49), L"Other"},
        {FitSportText(254), L"All"},
        {FitSportText(255), L"Other"},
        {FitSubSportText(59), L"Obstacle"},
        {FitSubSportText(60), L"Unknown"},
        {FitSubSportText(62), L"Breathwork"},
        {FitSubSportText(69), L"Bouldering"},
        {FitSubSportText(70), L"Unknown"},
        {FitSubSportText(255), L"Invalid"},
        {FitBatteryStatusText(0), L""},
        {FitBatteryStatusText(6), L"charging"},
        {FitAntplusDeviceTypeText(120), L"heart rate"},
        {FitAntplusDeviceTypeText(2), L""},
        {FitIntensityText(3), L"cooldown"},
        {FitIntensityText(4), L"unknown"},
        {FitLapTriggerText(8), L"fitness equipment"},
        {FitLapTriggerText(255), L"invalid"},
        {FitSessionTriggerText(9), L"unknown"},
        {FitSourceTypeText(5), L"local"},
        {FitSourceTypeText(6), L""},
        {FitSwimStrokeText(6), L"mixed interval"},
        {FitSwimStrokeText(7), L"unknown"},
    };
    // Compares the characters; EXPECT_EQ on two pointers would compare addresses.
    for (const Case& c : cases)
        EXPECT_STREQ(c.got, c.expected);
    // FIT times count seconds from this moment, so zero prints the epoch itself.
    EXPECT_EQ(FitTimeText(0), L"1989-12-31T00:00:00Z");
}

TEST(FitTexts, DurationAndDistanceLines)
{
    std::wstring text;
    // 3725.5 s are 3600 + 120 + 5.5, hence one hour, two minutes and 5.5 seconds, with three
    // decimals in both forms.
    AppendDurationText(text, 3725.5, L"TotalElapsedTime");
    EXPECT_EQ(text, L"TotalElapsedTime: 3725.500s = 01:02:05.500");
    // A line feed goes in front only if the text already holds something; the lone distance below
    // starts without one.
    AppendDistanceText(text, 25000.4);
    EXPECT_EQ(text, L"TotalElapsedTime: 3725.500s = 01:02:05.500\nDistance: 25000m");
    std::wstring alone;
    AppendDistanceText(alone, 0.5);
    EXPECT_EQ(alone, L"Distance: 0m"); // rounded half to even, as printf does
}

TEST(FitTexts, LapSummary)
{
    // A lap whose first valid field is a duration begins without a line feed.
    const fit::Mesg timed = Message(fit::MesgNum::kLap, {{7, 3725.5}, {13, 5.0}});
    // The speed is also given in km/h: 5.0 * 3.6 = 18.0.
    EXPECT_EQ(FitLapText(timed),
              L"TotalElapsedTime: 3725.500s = 01:02:05.500\nAvgSpeed: 5.0 m/s = 18.0 km/h");

    // Lines come out in the summary's own order, not in the order of setting: altitude (42) is set
    // last here but stands before temperature (50). The heart rate is padded to three digits, so
    // 95 reads 095.
    fit::Mesg lap =
        Message(fit::MesgNum::kLap, {{25, 2}, {10, 1234}, {15, 95}, {50, -3}, {100, -5}, {42, 412.6}});
    lap.SetFieldRawValue(34, 0x1FFF); // left_right_balance, read without its scale
    lap.SetFieldRawValue(71, 0x2A);   // wkt_step_index
    EXPECT_EQ(FitLapText(lap), L"\nSport: Cycling\nTotalCycles: 1234\nAvrHeartRate: 095\n"
                               L"LeftRightBalance: 50.0%\nAvgAltitude: 412.6 m\nAvgTemperature: -3 °C\n"
                               L"WktStepIndex: 0x002a\nAvgLeftPco: -5 mm");

    // The strides line only where the sub-field applies (running), with the same number.
    fit::Mesg running = Message(fit::MesgNum::kLap, {{25, 1}, {10, 800}, {17, 88}});
    EXPECT_EQ(FitLapText(running),
              L"\nSport: Running\nTotalCycles: 800\nTotalStrides: 800\nAvgCadence: 88 rpm\n"
              L"AvgRunningCadence: 88 strides/min");
    // A message without fields gives an empty text, not a lone line feed.
    EXPECT_EQ(FitLapText(fit::Mesg(fit::MesgNum::kLap)), L"");
}

TEST(FitTexts, SessionSummary)
{
    // The km/h figure comes from the unrounded speed: 2.75 * 3.6 = 9.9, whereas the printed 2.8
    // would give 10.1. The distance is rounded to whole metres, 12345.6 to 12346.
    fit::Mesg session = Message(
        fit::MesgNum::kSession,
        {{5, 1}, {6, 45}, {8, 60.25}, {9, 12345.6}, {14, 2.75}, {16, 150}, {19, 90}, {36, 0.75}, {69, 600}});
    // Raw seconds since the FIT epoch; a billion of them lead to the start time expected below.
    session.SetFieldRawValue(2, 1000000000);
    // Positions are stored in semicircles, where 2^31 stands for 180 degrees: 2^29 * 180 / 2^31 =
    // 45.
    session.SetFieldRawValue(3, 0x20000000);  // 45 degrees
    session.SetFieldRawValue(4, -0x10000000); // -22.5 degrees
    session.SetFieldSTRINGValue(84, L"Rival");
    EXPECT_EQ(FitSessionText(session),
              L"\nStartTime: 2021-09-08T01:46:40Z\nSport: Running\nSubSport: Indoor Running\n"
              L"TotalTimerTime: 60.250s = 00:01:00.250\nDistance: 12346m\n"
              L"StartPosition: 45.00000000, -22.50000000\nAvgLapTime: 600.000s = 00:10:00.000\n"
              L"AvgSpeed: 2.8 m/s = 9.9 km/h\nAvrHeartRate: 150\n"
              L"MaxCadence: 90 rpm\nMaxRunningCadence: 90 strides/min\nIntensityFactor: 0.75\n"
              L"OpponentName: Rival");
    // Without a longitude the start position is left out.
    fit::Mesg half(fit::MesgNum::kSession);
    half.SetFieldRawValue(3, 0x20000000);
    EXPECT_EQ(FitSessionText(half), L"");
}

// The sub-sport decides the suffix if it is set and not zero; otherwise the sport does, and if
// that is zero or missing too, nothing is appended. So 2 with 7 gives Road, but 2 with 0 gives
// Cycling.
TEST(FitTexts, SportSuffix)
{
    struct Case {
        // -1 leaves the field out of the message, which is not the same as setting it to 0.
        int sport, subSport;
        const wchar_t* suffix;
    };
    const Case cases[] = {{2, 7, L" Road"}, {2, 0, L" Cycling"},   {-1, -1, L""},
                          {0, 0, L""},      {-1, 8, L" Mountain"}, {5, -1, L" Swimming"}};
    for (const Case& c : cases) {
        // Both message kinds get the same pair under their own field numbers, 5 and 6 in the
        // session, 4 and 7 in the course, and must give the same suffix.
        fit::Mesg session(fit::MesgNum::kSession), course(fit::MesgNum::kCourse);
        if (c.sport >= 0) {
            session.SetFieldRawValue(5, c.sport);
            course.SetFieldRawValue(4, c.sport);
        }
        if (c.subSport >= 0) {
            session.SetFieldRawValue(6, c.subSport);
            course.SetFieldRawValue(7, c.subSport);
        }
        // Filled beforehand, to show that the functions append and do not overwrite.
        std::wstring a = L"x", b = L"y";
        AppendSessionSport(a, session);
        AppendCourseSport(b, course);
        EXPECT_EQ(a, L"x" + std::wstring(c.suffix)) << c.sport << " " << c.subSport;
        EXPECT_EQ(b, L"y" + std::wstring(c.suffix)) << c.sport << " " << c.subSport;
    }
}

TEST(FitTexts, CoursePoint)
{
    // The type line brings its own line feed, while the distance adds one only to a text already
    // begun. That is why the distance alone, in the next check, starts without one.
    EXPECT_EQ(FitCoursePointText(Message(fit::MesgNum::kCoursePoint, {{5, 11}, {4, 1234.56}})),
              L"\nType: 3th category\nDistance: 1235m");
    EXPECT_EQ(FitCoursePointText(Message(fit::MesgNum::kCoursePoint, {{4, 10}})), L"Distance: 10m");
    EXPECT_EQ(FitCoursePointText(fit::Mesg(fit::MesgNum::kCoursePoint)), L"");
}
