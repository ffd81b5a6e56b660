// The point editor's reading of its fields: each field's checks, the masks of one and of
// several points, and that OK without a change reports nothing for any point.
#include <random>

#include <gtest/gtest.h>

#include "model/text/Format.h"
#include "model/text/TextEncoding.h"
#include "model/text/TimeTexts.h"
#include "views/dialogs/WptEditForm.h"

namespace {

using F = WptEditForm;

// The position and elevation have more decimals than an editor field would usually show, and the
// comment has a bare line feed, so the texts and the stored values differ.
Waypoint MakePoint()
{
    Waypoint p;
    p.SetName(L"P1");
    p.SetComment(L"one\ntwo");
    p.m_lat = 47.123456789;
    p.m_lon = 11.987654321;
    p.m_ele = 100.04;
    p.m_time = 1625121000;
    p.m_heartRate = 120;
    p.m_cadence = 80;
    p.m_power = 200;
    p.m_temperature = 20;
    return p;
}

WptEditOptions Options(unsigned mask, int system = 0)
{
    WptEditOptions o;
    o.latFormat = L"%C %02M";
    o.lonFormat = L"%C %02M";
    o.systemOfMeasurement = system;
    o.fieldMask = mask;
    return o;
}

TEST(WptEditForm, FieldChecks)
{
    // For the heart rate 0 means no value, so an empty text stores 0 while a typed "0" is refused.
    // A cadence of 0 is a real reading, so there an empty text stores 65535 and a typed 255 is
    // refused.
    const struct {
        unsigned field;
        const char* text;
        bool ok;
        const char* expect; // what the point then holds, or the message
    } rows[] = {
        {F::kHeartRate, "0", false, "Invalid heartbeat value.\nExpected 1..255"},
        {F::kHeartRate, "255", true, "hr 255"},
        {F::kHeartRate, "", true, "hr 0"},
        {F::kHeartRate, "7x", false, "Invalid heartbeat value.\nExpected 1..255"},
        {F::kCadence, "255", false, "Invalid cadence value.\nExpected 0..254"},
        {F::kCadence, "0", true, "cad 0"},
        {F::kCadence, "", true, "cad 65535"},
        {F::kPower, "32768", false, "Invalid power value.\nExpected 0..32767"},
        {F::kElevation, "12,5", false, "Invalid elevation value."},
        {F::kElevation, "nan", false, "Invalid elevation value."},
        {F::kElevation, "12.5", true, "ele 12.5"},
        {F::kElevation, "", true, "ele none"},
        {F::kTemperature, "x", false, "Invalid temperature value."},
        {F::kTime, "2021-07-01 08:30:00", true, "shown 2021-07-01 08:30:00"}, // local time both ways
        {F::kTime, "2021-07-01 8:30", false, "Invalid time format.\nExpected: YYYY-MM-DD hh:mm:ss"},
        {F::kTime, "", true, "time 0"},
        {F::kPosition, "abc", false, "Invalid position value."},
        {F::kComment, "a\r\nb", true, "cmt a|b"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.text));
        const Waypoint point = MakePoint();
        // 2175 is 0x87F; together with 0x780 it sets all twelve low bits, which allows every field
        // the rows use.
        F form(point, Options(2175 | 0x780));
        // Starting from the shown texts and replacing one means that a refusal can only come from
        // the row's own field.
        F::Texts texts = form.GetShown();
        const std::wstring text = Utf8ToWide(row.text);
        switch (row.field) {
        case F::kHeartRate:
            texts.heartRate = text;
            break;
        case F::kCadence:
            texts.cadence = text;
            break;
        case F::kPower:
            texts.power = text;
            break;
        case F::kElevation:
            texts.elevation = text;
            break;
        case F::kTemperature:
            texts.temperature = text;
            break;
        case F::kTime:
            texts.time = text;
            break;
        case F::kPosition:
            texts.position = text;
            break;
        case F::kComment:
            texts.comment = text;
            break;
        }
        Waypoint out = point;
        // Starts at a value no row expects, so a Read that forgets to set the mask is noticed.
        unsigned mask = 7;
        unsigned failed = 0;
        std::wstring message;
        ASSERT_EQ(form.Read(texts, 0, out, mask, failed, message), row.ok);
        if (!row.ok) {
            EXPECT_EQ(WideToUtf8(message), row.expect);
            EXPECT_EQ(failed, row.field);
            continue;
        }
        // An accepted change reports the whole mask the form was given, not just the bit of the
        // edited field.
        EXPECT_EQ(mask, 0xFFFu);
        std::string got;
        // Power, temperature and position have no case because their rows are all refusals. An
        // accepted row for one of them would need a case here, or it would compare an empty
        // string.
        switch (row.field) {
        case F::kHeartRate:
            got = "hr " + std::to_string(out.m_heartRate);
            break;
        case F::kCadence:
            got = "cad " + std::to_string(out.m_cadence);
            break;
        case F::kElevation:
            got = out.HasElevation() ? "ele " + StrFormatA("%.1f", out.m_ele) : "ele none";
            break;
        case F::kTime:
            // Formatting the time back to local text makes the row independent of the machine's
            // time zone.
            got = out.m_time ? "shown " + WideToUtf8(FormatDateTimeString(out.m_time)) : "time 0";
            break;
        case F::kComment:
            got = "cmt " + WideToUtf8(out.Comment());
            // Puts the expected text on one line. A carriage return that was stored by mistake
            // would still show up, as "a\r|b".
            got.replace(got.find('\n'), 1, "|");
            break;
        }
        EXPECT_EQ(got, row.expect);
    }
}

TEST(WptEditForm, CommentShowsCrLfAndStoresLineFeeds)
{
    // The input mixes both line ends: the existing CR LF must not be doubled, and only the lone
    // line feed gains a carriage return.
    EXPECT_EQ(F::CommentToControl(L"a\r\nb\nc"), L"a\r\nb\r\nc");
    EXPECT_EQ(F::CommentFromControl(L"a\r\nb\r\nc"), L"a\nb\nc");
}

TEST(WptEditForm, SeveralPointsReportOnlyTickedFieldsTheMaskAllows)
{
    const Waypoint point = MakePoint();
    F form(point, Options(4045 | F::kSeveralPoints)); // track points: no symbol
    // With several points a field needs both its tick and its bit in the mask: the name fails
    // without the tick, the symbol fails in spite of it.
    EXPECT_FALSE(form.IsEnabled(F::kName, 0));
    EXPECT_TRUE(form.IsEnabled(F::kName, F::kName));
    EXPECT_FALSE(form.IsEnabled(F::kSymbol, F::kSymbol));
    F::Texts texts = form.GetShown();
    texts.name = L"new";
    texts.heartRate = L"0"; // not ticked: never read
    Waypoint out = point;
    unsigned mask = 0, failed = 0;
    std::wstring message;
    // The symbol is ticked too, but the mask lacks it, so it must be missing from the reported
    // bits. kSeveralPoints stays in the result beside the name.
    ASSERT_TRUE(form.Read(texts, F::kName | F::kSymbol, out, mask, failed, message));
    EXPECT_EQ(mask, F::kSeveralPoints | F::kName);
    EXPECT_EQ(out.Name(), L"new");
    EXPECT_EQ(out.m_heartRate, 120);
}

// OK without a change keeps every value exactly: no rounding of elevations or positions
// to what the fields show, in either unit system.
TEST(WptEditForm, UnchangedFieldsGiveAZeroMask)
{
    // The fixed seed repeats the same points on each run with a given standard library, so the
    // index printed on failure is enough to find the point again.
    std::mt19937 random(42);
    std::uniform_real_distribution<double> lat(-89.9, 89.9), lon(-179.9, 179.9), ele(-400, 8800),
        temp(-40, 50);
    const wchar_t* formats[] = {L"%C %02M", L"%C %02D", L"%C %02M %02S"};
    // The remainders mix missing values, unit systems and formats. Point 0 has no elevation,
    // temperature or time, while point 7 has all three, with system 1 and the second format. The
    // mix of missing values repeats every 60 points.
    for (int i = 0; i < 200; ++i) {
        Waypoint point;
        point.SetName(L"p" + std::to_wstring(i));
        point.m_lat = lat(random);
        point.m_lon = lon(random);
        point.m_ele = i % 5 ? ele(random) : kNoValue;
        point.m_temperature = i % 3 ? temp(random) : kNoValue;
        point.m_time = i % 4 ? 1600000000 + i * 977 : 0;
        WptEditOptions options = Options(2175, i % 2);
        options.latFormat = options.lonFormat = formats[i % 3];
        F form(point, options);
        Waypoint out = point;
        // Starts at 1, so the expected 0 has to be written by Read.
        unsigned mask = 1, failed = 0;
        std::wstring message;
        ASSERT_TRUE(form.Read(form.GetShown(), 0, out, mask, failed, message)) << WideToUtf8(message);
        EXPECT_EQ(mask, 0u) << i;
        // Comparing whole points catches a value that was read back from its rounded text even
        // though the mask says nothing changed.
        EXPECT_EQ(out, point);
    }
}

} // namespace
