#include <cwchar>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/CAppDoc.h"
#include "core/services/IAppView.h"
#include "model/text/TextEncoding.h"
#include "support/DocFakes.h"
#include "support/SettingsText.h"
#include "support/TestSupport.h"

namespace {

using lvtest::EventLog;

// The change codes of the groups in which the two records differ (VisualStyles has none).
std::vector<int> ChangedGroups(const Settings& older, const Settings& newer)
{
    std::vector<int> codes;
    for (int code = 1; code <= 24; ++code) {
        if (code != 18 && SettingsGroupChanged(static_cast<SettingsGroup>(code), older, newer))
            codes.push_back(code);
    }
    return codes;
}

// Values to try for a field, from the text DumpSettings shows for it: the first that
// changes that field alone is used.
std::vector<std::wstring> Candidates(const std::wstring& shown)
{
    std::vector<std::wstring> out;
    if (shown.starts_with(L"0x")) {
        const long long colour = std::wcstoll(shown.c_str() + 2, nullptr, 16);
        out.push_back(std::to_wstring(static_cast<int>(static_cast<uint32_t>(colour ^ 0x102030))));
    }
    wchar_t* end = nullptr;
    const double number = std::wcstod(shown.c_str(), &end);
    if (!shown.empty() && end && *end == 0) {
        out.push_back(std::to_wstring(static_cast<long long>(number) + 1));
        for (const wchar_t* v : {L"0", L"1", L"2", L"3", L"-1", L"100", L"0.5"})
            out.push_back(v);
    }
    for (const std::wstring& v : {shown + L"x", std::wstring(L"x"), std::wstring(L"01000000"), shown + L"00"})
        out.push_back(v);
    return out;
}

class ApplySettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previous = SetActiveProfileStore(store);
        doc = std::make_unique<CAppDoc>(fakes.Services());
        doc->AddView(&recorder);
        fakes.log.clear();
    }
    void TearDown() override
    {
        doc.reset();
        SetActiveProfileStore(m_previous);
    }
    // Applies the record; returns the log of what happened.
    EventLog Apply(const Settings& s)
    {
        fakes.log.clear();
        doc->ApplySettings(s);
        return fakes.log;
    }
    static std::vector<std::string> Codes(const EventLog& log)
    {
        std::vector<std::string> out;
        for (const std::string& line : log) {
            if (line.starts_with("update "))
                out.push_back(line.substr(7));
        }
        return out;
    }

    lvtest::TempDir dir;
    lvtest::ScopedEnv config{"XDG_CONFIG_HOME", (dir / "config").c_str()};
    std::shared_ptr<lvtest::TextProfileStore> store = std::make_shared<lvtest::TextProfileStore>();
    lvtest::DocFakes fakes;
    lvtest::RecordingView recorder{fakes.log};
    std::unique_ptr<CAppDoc> doc;

private:
    std::shared_ptr<ProfileStore> m_previous;
};

TEST_F(ApplySettingsTest, EachStoredFieldChangedAloneBroadcastsExactlyItsCode)
{
    const Settings base = doc->GetSettings();
    ASSERT_FALSE(base.m_NmeaEnableLog);
    const auto rows = DumpSettings(base);
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto& [key, shown] = rows[i];
        if (key.find(L'\\') != std::wstring::npos)
            continue; // diagnostic values are never written
        SCOPED_TRACE(WideToUtf8(key));
        Settings changed;
        bool found = false;
        for (const std::wstring& value : Candidates(shown)) {
            changed = base;
            ASSERT_TRUE(lvtest::SetSettingFromText(changed, key, value));
            const auto after = DumpSettings(changed);
            size_t differing = 0;
            for (size_t j = 0; j < rows.size(); ++j)
                differing += after[j] != rows[j];
            if (differing == 1 && after[i] != rows[i]) {
                found = true;
                break;
            }
        }
        ASSERT_TRUE(found) << "no value changes this field alone";

        // A field belongs to one group at most; the sources are rebuilt (18) before 5.
        const std::vector<int> groups = ChangedGroups(base, changed);
        ASSERT_LE(groups.size(), 1u);
        std::vector<std::string> expected;
        for (int code : groups) {
            if (code == 5)
                expected.push_back("18");
            expected.push_back(std::to_string(code));
        }
        EXPECT_EQ(Codes(Apply(changed)), expected);
        EXPECT_TRUE(DumpSettings(doc->GetSettings()) == DumpSettings(changed));
        Apply(base);
    }
}

TEST_F(ApplySettingsTest, OrderOfRebuildsAndBroadcasts)
{
    const Settings base = doc->GetSettings();

    // The new time-out reaches the rebuilt sources before 18 and then 5 are sent.
    Settings s = base;
    s.m_ElevTimeoutSecs = base.m_ElevTimeoutSecs + 7;
    s.m_ElevSources[kElevUsgs] |= 1;
    EventLog log = Apply(s);
    const std::string created = "create source 4 timeout " + std::to_string(s.m_ElevTimeoutSecs);
    auto at = [&log](const std::string& line) {
        return std::find(log.begin(), log.end(), line) - log.begin();
    };
    ASSERT_LT(at(created), static_cast<long>(log.size()));
    EXPECT_LT(at(created), at("update 18"));
    EXPECT_EQ(Codes(log), (std::vector<std::string>{"18", "5"}));

    // The Top50 folder is reloaded before any code is sent.
    s = doc->GetSettings();
    s.m_Top50Dir = L"/maps/top50";
    s.m_Method = 1;
    log = Apply(s);
    EXPECT_EQ(log, (EventLog{"top50 clear", "top50 load /maps/top50 4", "update 3", "update 22"}));
    // Emptied: cleared, nothing loaded.
    s.m_Top50Dir.clear();
    EXPECT_EQ(Apply(s), (EventLog{"top50 clear", "update 22"}));

    // Visual styles switch at once and broadcast nothing; so does the log folder while
    // logging is off.
    s = doc->GetSettings();
    s.m_VisualStyles = !s.m_VisualStyles;
    s.m_NmeaLogFolder = L"/var/log/nmea";
    EXPECT_EQ(Apply(s), (EventLog{s.m_VisualStyles ? "styles on" : "styles off"}));
    s.m_NmeaEnableLog = true;
    EXPECT_EQ(Codes(Apply(s)), (std::vector<std::string>{"2"}));

    // Several groups arrive in ascending order, whatever order they were compared in.
    s = doc->GetSettings();
    s.m_SystemOfMeasurement = 1 - s.m_SystemOfMeasurement;    // 23
    s.m_LabelsShow = !s.m_LabelsShow;                         // 1
    s.m_ShortcutsEnable = !s.m_ShortcutsEnable;               // 20
    s.m_FitImportIndoorSupport = !s.m_FitImportIndoorSupport; // 11
    s.m_GarminMap.m_MapFile = L"/maps/garmin.img";            // 6
    s.m_WorldProj2.m_Graticule = !s.m_WorldProj2.m_Graticule; // 24
    EXPECT_EQ(Codes(Apply(s)), (std::vector<std::string>{"1", "6", "11", "20", "23", "24"}));

    // The live record applied to itself changes nothing.
    EXPECT_TRUE(Apply(doc->GetSettings()).empty());
}

TEST_F(ApplySettingsTest, PreferencesSheetWorksOnACopy)
{
    // Cancel: nothing changes, the page index is dropped.
    fakes.sheet.edit = [](Settings& copy) { copy.m_Method = 2; };
    fakes.sheet.cancel = true;
    fakes.sheet.endPage = 7;
    const Settings before = doc->GetSettings();
    doc->OnPreferences(-1);
    EXPECT_EQ(doc->GetSettings(), before);
    EXPECT_TRUE(fakes.log.empty());

    // OK: repainted, then applied with the page last shown.
    fakes.sheet.cancel = false;
    doc->OnPreferences(-1);
    EXPECT_EQ(fakes.log, (EventLog{"redraw", "update 3"}));
    EXPECT_EQ(doc->GetSettings().m_Method, 2);
    EXPECT_EQ(doc->GetSettings().m_ActivePropPageIndex, 7);

    // The next sheet opens there, unless a page is given.
    fakes.sheet.endPage = -1;
    doc->OnPreferences(-1);
    doc->OnPreferences(3);
    EXPECT_EQ(fakes.sheet.openedOn,
              (std::vector<int>{before.m_ActivePropPageIndex, before.m_ActivePropPageIndex, 7, 3}));
    EXPECT_EQ(doc->GetSettings().m_ActivePropPageIndex, 3);
}

TEST_F(ApplySettingsTest, DestructionSavesTheLiveRecordOnly)
{
    Settings s = doc->GetSettings();
    s.m_HomeLat = 47.25;
    s.m_UnitsLatFormat = L"%d° %m'";
    doc->ApplySettings(s);
    doc.reset();
    EXPECT_EQ(store->GetString(L"Settings", L"UnitsLatFormat", L""), L"%d° %m'");

    // Loaded again by the next document; the factory defaults never change.
    doc = std::make_unique<CAppDoc>(fakes.Services());
    EXPECT_EQ(doc->GetSettings().m_HomeLat, 47.25);
    EXPECT_EQ(doc->GetSettings().m_UnitsLatFormat, L"%d° %m'");
    EXPECT_TRUE(DefaultSettings() == Settings());
}

} // namespace
