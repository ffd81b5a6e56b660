/*
 * Checks the settings record together with the field table that describes it: defaults, change
 * groups, clamping, the text written to the file, sealed secrets and the dump tool. Several tests
 * walk SettingsFields() and reach the member behind each row through Member<T>, so a new row is
 * tested without further code as long as SetOtherValue knows its type and kGroups lists its change
 * code, if it has one. Tests that go through a store save one record, reopen the store and load
 * into a second record, so that the values compared have passed through the stored form.
 */
#include <map>
#include <sstream>

#include <gtest/gtest.h>

#include "model/text/Base64.h"
#include "model/settings/Profile.h"
#include "model/settings/ProfileFixture.h"
#include "model/settings/Settings.h"
#include "model/settings/detail/SettingsTable.h"

using namespace std::string_literals;
using model::detail::Clamp;
using model::detail::FieldType;
using model::detail::Member;
using model::detail::SettingsField;
using model::detail::SettingsFields;

namespace {

// Gives the tests that need a profile store a suite of their own, because GoogleTest does not
// allow TEST and TEST_F under one suite name.
class SettingsStore : public lvtest::ProfileFixture {};

// Searches the table by key. An unknown key throws, so a misspelt row in a test fails there
// instead of testing some other field.
const SettingsField& Field(std::wstring_view key)
{
    for (const SettingsField& f : SettingsFields()) {
        if (f.key == key)
            return f;
    }
    throw std::invalid_argument("no such field");
}

// Gives the field a value other than its default that loading keeps as it is.
void SetOtherValue(const SettingsField& f, Settings& s, int i)
{
    // A new field type needs a case here. Without one its fields would keep their defaults, and
    // EachFieldChangesOnlyItsGroup would stop at its first assertion. The index i, counted up per
    // field, makes numbers differ between fields, so that two mixed-up members show.
    switch (f.type) {
    case FieldType::Int: {
        int& v = Member<int>(f, s);
        switch (f.clamp) {
        case Clamp::None:
            v = 1000 + i;
            break;
        case Clamp::Method:
            // The highest value that loading keeps for Method; LoadClamps shows 7 turning into 0.
            v = 2;
            break;
        case Clamp::Range:
            // Takes one end of the range, and the other end if the member is already at the
            // minimum, so the value is valid and still differs from the default.
            v = v == f.minimum ? f.maximum : f.minimum;
            break;
        case Clamp::ZeroOrOne:
        case Clamp::TrackLine:
            // Passes both clamps unchanged. It counts as another value only while the defaults of
            // these fields are not 1.
            v = 1;
            break;
        }
        break;
    }
    case FieldType::Bool:
        Member<bool>(f, s) = !Member<bool>(f, s);
        break;
    case FieldType::Colour:
        Member<uint32_t>(f, s) = 0x00102030u + static_cast<uint32_t>(i);
        break;
    case FieldType::Double:
        // Eighths are exact in binary and need just three decimals, so they survive being written
        // with six: i = 1 gives 0.875.
        Member<double>(f, s) = -0.125 + i;
        break;
    case FieldType::String:
        // The leading space, the quotation mark and the umlaut would each be lost by careless
        // trimming, unquoting or narrowing.
        Member<std::wstring>(f, s) = L" Wert ä \"" + std::wstring(f.key);
        break;
    case FieldType::Utf8String:
        // The s suffix keeps the whole length, with the null inside the text and the two at its
        // end; a plain pointer would stop after "4".
        Member<std::wstring>(f, s) = L"4\0Alpen ä\0\0"s;
        break;
    case FieldType::Bytes:
        // 1502 bytes, more than the 1024 that fit into one stored part, with a null byte near the
        // end.
        Member<std::string>(f, s) = std::string(1500, '\xA5') + "\0\x01"s;
        break;
    case FieldType::IntSet:
        // The negative number checks that the sign survives the stored bytes.
        Member<std::set<int32_t>>(f, s) = {-3, 8};
        break;
    case FieldType::Projection: {
        MapProjectionSettings& b = Member<MapProjectionSettings>(f, s);
        b.m_Parms = L"+proj=eqc +lon_0=" + std::to_wstring(i);
        // The bounds are halves, quarters and eighths, which six decimals hold exactly.
        b.m_LonMin = -10.5;
        b.m_LonMax = 20.25;
        b.m_LatMin = 30;
        b.m_LatMax = 60.125;
        b.m_Shorelines = false;
        b.m_Graticule = false;
        break;
    }
    case FieldType::SecretUtf16:
    case FieldType::SecretText:
        Member<std::wstring>(f, s) = L"Geheim ß " + std::wstring(f.key);
        break;
    case FieldType::Diagnostic:
        Member<std::wstring>(f, s) = L"value of " + std::wstring(f.key);
        break;
    }
}

// The change codes and their fields, as the settings application compares them.
const std::map<int, std::wstring> kGroups = {
    {1, L"LabelsShow DefaultWptColor DefaultRouteColor DefaultTrackColor DefaultTrackLine"},
    {2, L"NmeaInterface NmeaComPort NmeaBaudRate NmeaIntervalmsec NmeaTmgThreshold NmeaEnableLog "
        L"NmeaLogFolder"},
    {3, L"Method AscDscDist AscDscThreshold"},
    {4, L"ElevShowWaypoints ElevProximity ElevProximityLimit ElevProximityLabel"},
    {5, L"ElevTop50 ElevGeonamesSrtm3 ElevGeonamesAstergdem ElevGeonamesGtopo30 ElevUsgs "
        L"ElevSrtm3Local ElevOpenElevation ElevSrtm1Local ElevTimeoutSecs ElevGeonamesUsername "
        L"RegEntrySrtm1Path RegEntrySrtm3Path ProxyHost ProxyUser ProxyPass"},
    {6, L"GarminMapPath GarminTypPath GarminTypFilter GarminTileFilter GarminMapDetails "
        L"GarminMapFontScale GarminTypMode GarminMapFlags GarminMapProj"},
    {7, L"SearchNominatim SearchGeonames SearchGoogleMaps SearchGeonamesUsername SearchGoogleMapsKey"},
    {8, L"GesturesEnable GesturesV2"},
    {9, L"RegEntryElevHistogramInc RegEntryBpmHistogramInc RegEntryCadHistogramInc "
        L"RegEntryPowerHistogramInc"},
    {10, L"HomeLon HomeLat HomeShowIcon"},
    {11, L"FitImportLapToWaypoint FitImportCptToWaypoint FitImportIndoorSupport"},
    {12, L"MapTipsShow"},
    {13, L"MapMouseLButtonKeyEnabled MapMouseMButtonKeyEnabled MapMouseRButtonKeyEnabled "
         L"MapMouseLButtonKeyCode MapMouseMButtonKeyCode MapMouseRButtonKeyCode MouseMoveZoomMode"},
    {14, L"PosTrackerLook PosTrackerColor"},
    {15, L"RoutingProfileType RoutingProfileFlags"},
    {16, L"ScaleBarEnable"},
    {17, L"ShadingEnable ShadingMapEnable ShadingAltitude ShadingAzimuth ShadingZFactor ShadingQuality"},
    {19, L"SheetlinesShow"},
    {20, L"ShortcutsEnable ShortcutsV2"},
    {21, L"SymbolsShow DirectionalArrowsShow MapDrawItemsTimeout"},
    {22, L"Top50Dir Top50TileGrid MapAutoSwitch"},
    {23, L"SystemOfMeasurement UnitsLatFormat UnitsLonFormat UnitsSwapLatLon"},
    {24, L"WorldProj1 WorldProj2"},
    {100, L"VisualStyles"},
};

} // namespace

TEST(Settings, Defaults)
{
    Settings s;
    EXPECT_EQ(s, DefaultSettings());
    // For example, 13 is rank 6 and enabled, while 14 is rank 7 and disabled. The eight numbers
    // use each rank from 0 to 7 once.
    const int elev[] = {1, 6, 8, 10, 14, 4, 13, 2}; // rank * 2 + enabled
    EXPECT_TRUE(std::equal(std::begin(elev), std::end(elev), std::begin(s.m_ElevSources)));
    EXPECT_EQ(s.m_WorldProj1, MapProjectionSettings());
    EXPECT_EQ(s.m_WorldProj2.m_Parms, L"+proj=moll +ellps=WGS84 +over +lon_0=0");
    MapProjectionSettings mercator;
    mercator.m_Parms = L"+proj=merc +ellps=WGS84 +over +lon_0=0";
    EXPECT_EQ(s.m_GarminMapProj, mercator);
    EXPECT_EQ(s.m_GarminMap, GarminMapConfig());
    // Two characters, a backslash and a t, not a tab.
    EXPECT_EQ(s.m_CopyCsvSeparator, L"\\t");
    EXPECT_EQ(s.m_UnitsLatFormat, L"%+.6c");
    EXPECT_EQ(s.m_MapMouseRButtonKeyCode, 82);
    EXPECT_EQ(s.m_DefaultTrackColor, kDefaultColor);
    // The quotient has no exact binary form, so it is compared with a tolerance of a few rounding
    // steps.
    EXPECT_DOUBLE_EQ(s.m_MinMovingSpeed, 1 / 3.6);
    EXPECT_EQ(s.m_SmoothingRadius, 100.0);
    EXPECT_EQ(s.m_DownloadServers, L"default");
    // The built-in sets are the defaults themselves, as loading an empty store gives them.
    std::string shortcuts, gestures;
    LoadDefaultShortcutBlob(shortcuts);
    LoadDefaultGestureBlob(gestures);
    EXPECT_EQ(s.m_ShortcutsV2, shortcuts);
    EXPECT_EQ(s.m_GesturesV2, gestures);
    EXPECT_EQ(s.m_GesturesV2.size(), 15277u);

    // A user name of the service's own wins, and an empty one falls back to
    // m_GeonamesDefaultUsername. That is why the elevation name becomes "mine", while the search
    // name, still empty, follows the default to "other".
    EXPECT_EQ(s.GetSearchGeonamesUsername(), L"trelvakind");
    s.m_ElevGeonamesUsername = L"mine";
    EXPECT_EQ(s.GetElevGeonamesUsername(), L"mine");
    s.m_GeonamesDefaultUsername = L"other";
    EXPECT_EQ(s.GetSearchGeonamesUsername(), L"other");
}

// A member added to the record but not to the field table would be neither loaded, saved
// nor compared; this size check is the reminder to add the row.
TEST(Settings, EveryMemberIsInTheFieldTable)
{
    // The number holds for one ABI and standard library, because the sizes of strings, sets and
    // padding go into it. Change it together with the table row.
    EXPECT_EQ(sizeof(Settings), 1728u) << "a member was added or removed: update the field table";
}

TEST(Settings, GroupsMatchTheChangeCodes)
{
    // Turns kGroups around, from code and key list to key and code, so that each field can look up
    // its own code.
    std::map<std::wstring, int> expected;
    for (const auto& [code, keys] : kGroups) {
        std::wistringstream in(keys);
        std::wstring key;
        while (in >> key)
            expected[key] = code;
    }
    for (const SettingsField& f : SettingsFields()) {
        // A field that kGroups does not name must have group 0, which means that no change code
        // covers it.
        auto it = expected.find(f.key);
        EXPECT_EQ(static_cast<int>(f.group), it == expected.end() ? 0 : it->second)
            << std::wstring(f.key).size() << " " << std::string(f.key, f.key + std::wcslen(f.key));
        // Removing what was found leaves the names that no field has, and the last check reports
        // them. A second field with the same key would find nothing and fail as well.
        if (it != expected.end())
            expected.erase(it);
    }
    EXPECT_TRUE(expected.empty());
}

TEST(Settings, EachFieldChangesOnlyItsGroup)
{
    const Settings older;
    int i = 0;
    for (const SettingsField& f : SettingsFields()) {
        SCOPED_TRACE(std::string(f.key, f.key + std::wcslen(f.key)));
        Settings newer = older;
        SetOtherValue(f, newer, ++i);
        // Guards the checks below: with a value equal to the default they would say nothing about
        // the field.
        ASSERT_FALSE(model::detail::FieldEqual(f, older, newer));
        for (const auto& [code, keys] : kGroups) {
            auto group = static_cast<SettingsGroup>(code);
            // Only the field's own group may report a change. NmeaLogFolder is the exception,
            // because logging is off in both records here and the folder then does not count.
            EXPECT_EQ(SettingsGroupChanged(group, older, newer),
                      group == f.group && f.key != L"NmeaLogFolder"s);
            EXPECT_FALSE(SettingsGroupChanged(group, newer, newer));
        }
    }
    // The log folder counts while logging is on in the new record.
    Settings newer = older;
    // Both records compared at the end have logging on and differ only in the folder.
    newer.m_NmeaLogFolder = L"/logs";
    newer.m_NmeaEnableLog = true;
    Settings withLog = newer;
    withLog.m_NmeaLogFolder = L"/other";
    EXPECT_TRUE(SettingsGroupChanged(SettingsGroup::Nmea, newer, withLog));
}

TEST_F(SettingsStore, EmptyStoreGivesDefaults)
{
    Settings s;
    s.Load();
    const Settings expected; // an empty value means the built-in set
    EXPECT_EQ(s, expected);
    EXPECT_EQ(s.m_ShortcutsV2.size(), 198u);
    EXPECT_EQ(s.m_GesturesV2.size(), 15277u);

    s.Save(); // the built-in shortcuts are written back
    Reopen();
    std::string stored;
    // Reads the raw value without Settings::Load, which would put the built-in set in place of an
    // empty value and so hide that nothing had been saved.
    ProfileGetBinaryString(L"Settings", L"ShortcutsV2", stored);
    EXPECT_EQ(stored, expected.m_ShortcutsV2);
}

TEST_F(SettingsStore, EveryFieldRoundTrips)
{
    Settings changed;
    int i = 0;
    for (const SettingsField& f : SettingsFields())
        SetOtherValue(f, changed, ++i);
    changed.Save();
    Reopen();
    // Diagnostic values are only read.
    EXPECT_EQ(m_ini->GetValue(L"Diagnostic", L"RoutingDumpNextQueue"), std::nullopt);
    // Save leaves the diagnostic values out, so they are written by hand; otherwise the loaded
    // record could not equal the changed one.
    ProfileWriteString(L"Diagnostic", L"RoutingDumpNextQueue", changed.m_RoutingDumpNextQueue);
    ProfileWriteString(L"Diagnostic", L"RoutingMaxFrameBytes", changed.m_RoutingMaxFrameBytes);
    Settings loaded;
    loaded.Load();
    EXPECT_EQ(loaded, changed);
    // The comparison above covers the whole record; this loop names the field that differs.
    for (const SettingsField& f : SettingsFields())
        EXPECT_TRUE(model::detail::FieldEqual(f, loaded, changed))
            << std::string(f.key, f.key + std::wcslen(f.key));
}

TEST_F(SettingsStore, LoadClamps)
{
    // "previous" is what the member holds before Load, which tells two kinds of clamping apart.
    // NmeaInterface 3 is out of range and keeps the previous 1, whereas Method 7 becomes 0
    // although 1 was there. Others go to a fixed or nearest value, such as SystemOfMeasurement 5
    // to 1 and -3 to 0, and RoutingProfileType takes 99 as it is.
    struct Row {
        const wchar_t* key;
        int stored;
        int previous;
        int expected;
    } rows[] = {
        {L"Method", 7, 1, 0},
        {L"Method", 2, 0, 2},
        {L"Method", -1, 1, 0},
        {L"DefaultTrackLine", -1, 0, 2},
        {L"DefaultTrackLine", 1, 0, 1},
        {L"RoutingTrackLine", 3, 0, 2},
        {L"SystemOfMeasurement", 5, 0, 1},
        {L"SystemOfMeasurement", -3, 1, 0},
        {L"NmeaInterface", 3, 1, 1},
        {L"NmeaInterface", 2, 0, 2},
        {L"DeviceInterface", -1, 0, 0},
        {L"DeviceInterface", 0, 1, 0},
        {L"ConcatTrkSeg", 5, 0, 1},
        {L"RoutingProfileType", 99, 1, 99},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.key, row.key + std::wcslen(row.key)) + " " + std::to_string(row.stored));
        const SettingsField& f = Field(row.key);
        ProfileWriteInt(L"Settings", row.key, row.stored);
        Settings s;
        // The rows hold plain numbers for both types, but Member<T> has to be called with the
        // member's real type.
        if (f.type == FieldType::Bool) {
            Member<bool>(f, s) = row.previous != 0;
            s.Load();
            EXPECT_EQ(Member<bool>(f, s), row.expected != 0);
        } else {
            Member<int>(f, s) = row.previous;
            s.Load();
            EXPECT_EQ(Member<int>(f, s), row.expected);
        }
    }
    ProfileWriteString(L"Settings", L"HomeLat", L"north");
    ProfileWriteString(L"Settings", L"HomeLon", L"12.5 E");
    Settings s;
    // "north" holds no number, so the value set here must survive the load. "12.5 E" starts with
    // one, which is used, and the rest is ignored.
    s.m_HomeLat = 47.25;
    s.Load();
    EXPECT_EQ(s.m_HomeLat, 47.25);
    EXPECT_EQ(s.m_HomeLon, 12.5);
}

TEST_F(SettingsStore, FileFormat)
{
    Settings s;
    s.m_HomeLat = 47.5;
    s.m_DefaultWptColor = 0x00FF8000;
    s.m_MapBlackList = {7};
    s.Save();
    std::wstring text = FileText();
    // Searching backwards from position 0 can match only at the very start, so this checks how the
    // file begins and that the fields follow in this order.
    EXPECT_EQ(text.rfind(L"[Settings]\r\nMethod=0\r\nConcatTrkSeg=1\r\n", 0), 0u);
    // The line breaks around each text make it match whole lines only. Colours are written as
    // signed decimals: 0x00FF8000 is 16744448 and 0xFF000000 is -16777216. The set {7} is stored
    // as the bytes 07 00 00 00, hence "HAAAAAAA", followed by the empty part that ends every
    // binary value.
    for (const wchar_t* line : {L"\r\nHomeLat=47.500000\r\n", L"\r\nDefaultRouteColor=-16777216\r\n",
                                L"\r\nDefaultWptColor=16744448\r\n", L"\r\nMapBlackList.0=HAAAAAAA\r\n",
                                L"\r\nMapBlackList.1=\r\n", L"\r\nWorldProj1_WorldProjLonMin=-180.000000\r\n",
                                L"\r\nCopyCsvSeparator=\\t\r\n", L"\r\nProxyPass=\r\n"})
        EXPECT_NE(text.find(line), std::wstring::npos) << std::string(line, line + std::wcslen(line));
}

TEST_F(SettingsStore, SecretsAreNeverInTheClear)
{
    const std::wstring password = L"Geheim ß €";
    Settings s;
    s.m_ProxyPass = password;
    s.m_SearchGoogleMapsKey = L"AIzaKey123";
    s.Save();
    std::wstring text = FileText();
    EXPECT_EQ(text.find(L"Geheim"), std::wstring::npos);
    // Plain Base64 is the older stored form of this password and can be read by anyone, so it must
    // not appear either.
    EXPECT_EQ(text.find(Base64EncodeText(password, kBase64NoLineBreaks)), std::wstring::npos);
    EXPECT_EQ(text.find(L"AIzaKey123"), std::wstring::npos);

    Reopen();
    Settings loaded;
    loaded.Load();
    EXPECT_EQ(loaded.m_ProxyPass, password);
    EXPECT_EQ(loaded.m_SearchGoogleMapsKey, L"AIzaKey123");

    // Without the key that sealed them the secrets are gone, not garbage.
    ::setenv("XDG_CONFIG_HOME", (m_dir / "other").c_str(), 1);
    // The active store still holds the same sealed values; only the configuration folder, and with
    // it the key, is a different one.
    Settings elsewhere;
    elsewhere.Load();
    EXPECT_EQ(elsewhere.m_ProxyPass, L"");
    EXPECT_EQ(elsewhere.m_SearchGoogleMapsKey, L"");
}

TEST_F(SettingsStore, OlderSecretsLoadAndAreSealedOnSave)
{
    // The two secrets have different older forms: ProxyPass was Base64 of the text,
    // SearchGoogleMapsKey the text itself. Loading accepts both.
    std::wstring legacy = Base64EncodeText(L"alt", kBase64NoLineBreaks);
    ProfileWriteString(L"Settings", L"ProxyPass", legacy);
    ProfileWriteString(L"Settings", L"SearchGoogleMapsKey", L"plain-key");
    Settings s;
    s.Load();
    EXPECT_EQ(s.m_ProxyPass, L"alt");
    EXPECT_EQ(s.m_SearchGoogleMapsKey, L"plain-key");
    s.Save();
    // Saving replaces both older forms, and the second load below shows that the sealed ones can
    // be read back.
    EXPECT_NE(ProfileGetString(L"Settings", L"ProxyPass", L""), legacy);
    EXPECT_EQ(FileText().find(L"plain-key"), std::wstring::npos);
    Settings again;
    again.Load();
    EXPECT_EQ(again.m_ProxyPass, L"alt");
    EXPECT_EQ(again.m_SearchGoogleMapsKey, L"plain-key");
}

TEST(Settings, FormatDiagnostic)
{
    Settings s;
    std::wstring text;
    s.FormatDiagnostic(text);
    // Empty values are left out, and without any value there is no section line either.
    EXPECT_EQ(text, L"");
    s.m_RoutingMaxFrameBytes = L"1000";
    s.FormatDiagnostic(text);
    EXPECT_EQ(text, L"[Diagnostic]\nRoutingMaxFrameBytes=1000\n");
    // Emptied first, so that the next expectation holds whether the function replaces the text or
    // appends to it.
    text.clear();
    s.m_RoutingDumpNextQueue = L"/tmp/q";
    s.FormatDiagnostic(text);
    EXPECT_EQ(text, L"[Diagnostic]\nRoutingDumpNextQueue=/tmp/q\nRoutingMaxFrameBytes=1000\n");
}

TEST(SettingsTool, SaveThenDump)
{
    lvtest::TempDir dir;
    // Both commands get the same configuration folder inside the test's own, so they neither use
    // nor change the user's settings.
    std::string env = "XDG_CONFIG_HOME='" + (dir / "config").string() + "' ";
    std::string ini = "'" + (dir / "s.ini").string() + "'";
    ASSERT_EQ(lvtest::RunCommand(env + lvtest::LvtoolPath() + " settings-save " + ini), 0);
    std::string out;
    ASSERT_EQ(lvtest::RunCommand(env + lvtest::LvtoolPath() + " settings-dump " + ini, &out), 0);
    // Lets the search below demand a line break before each row, the first one included.
    out.insert(0, "\n");

    std::string shortcuts;
    LoadDefaultShortcutBlob(shortcuts);
    std::string hex;
    // Unsigned, because a negative byte would give an index outside the digits.
    for (unsigned char b : shortcuts) {
        const char digits[] = "0123456789abcdef";
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    // The dump doubles backslashes, so the two-character separator \t appears with two of them.
    // The 13 is the packed rank and switch from the Defaults test.
    for (const std::string& line :
         {"Method\t0\n"s, "HomeLat\t0.000000\n"s,
          "GarminMapProj_WorldProjParms\t+proj=merc +ellps=WGS84 +over +lon_0=0\n"s,
          "CopyCsvSeparator\t\\\\t\n"s, "ElevOpenElevation\t13\n"s, "ProxyPass\t\n"s,
          "Diagnostic\\RoutingMaxFrameBytes\t\n"s, "ShortcutsV2\t" + hex + "\n"})
        EXPECT_NE(out.find("\n" + line), std::string::npos) << line;
    size_t rows = 0; // the inserted line break included
    // Counts line breaks, so the total below also requires that no value spreads over several
    // lines.
    for (char c : out)
        rows += c == '\n';
    // One row per field; the three projection blocks give seven each.
    EXPECT_EQ(rows, 1 + SettingsFields().size() + 3 * 6);
}
