/*
 * Checks the Profile functions, which read and write typed values in whichever store is active.
 * The fixture makes a fresh ini file that store, so a test can write through the functions and
 * look at the raw values in m_ini, or call Reopen to read them back from disk. One test switches
 * to a RegistryStore to show where the two kinds of store differ.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "model/GermanNumbers.h"
#include "model/settings/Profile.h"
#include "model/settings/RegistryStore.h"
#include "model/settings/ProfileFixture.h"

using namespace std::string_literals;

namespace {

// Gives the tests their suite name; the set-up is all in the base class.
class Profile : public lvtest::ProfileFixture {};

// The bytes start 3, 10, 17 and wrap at 256. As 7 is odd, all 256 values, zero included, come up
// before the pattern repeats.
std::string Bytes(size_t n)
{
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>(i * 7 + 3);
    return s;
}

} // namespace

// A byte takes two letters and a part holds at most 2048, so 1500 bytes give parts of 2048 and 952
// letters. An empty part always closes the value, even after a full one. Zero bytes leave only
// that part, which reads as missing.
TEST_F(Profile, BinaryValuesSplitIntoParts)
{
    struct Row {
        size_t bytes;
        std::vector<size_t> parts; // letters per part, the empty end part included
    } rows[] = {
        {0, {0}}, {1, {2, 0}}, {1024, {2048, 0}}, {1500, {2048, 952, 0}}, {2048, {2048, 2048, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.bytes);
        ProfileDeleteSection(L"S");
        ProfileWriteBinaryString(L"S", L"Blob", Bytes(row.bytes));
        for (size_t n = 0; n < row.parts.size(); ++n)
            EXPECT_EQ(m_ini->GetValue(L"S", L"Blob." + std::to_wstring(n))->size(), row.parts[n]);
        EXPECT_EQ(m_ini->GetValue(L"S", L"Blob." + std::to_wstring(row.parts.size())), std::nullopt);
        Reopen();
        std::string read = "unchanged";
        EXPECT_EQ(ProfileGetBinary(L"S", L"Blob", read), row.bytes > 0);
        EXPECT_EQ(read, row.bytes > 0 ? Bytes(row.bytes) : "unchanged");
    }
}

// The shorter value leaves Blob.3 of the longer one in the file. Reading has to stop at the empty
// Blob.2, or old bytes would be added to the new ones.
TEST_F(Profile, EmptyEndPartHidesOlderLongerValue)
{
    ProfileWriteBinaryString(L"S", L"Blob", Bytes(4000)); // parts 0..3 and the end part 4
    ProfileWriteBinaryString(L"S", L"Blob", Bytes(2048)); // parts 0, 1 and the end part 2
    EXPECT_TRUE(m_ini->GetValue(L"S", L"Blob.3").has_value());
    std::string read;
    ProfileGetBinaryString(L"S", L"Blob", read);
    EXPECT_EQ(read, Bytes(2048));
    // Unlike ProfileGetBinary, this call empties the string when the value is missing.
    ProfileGetBinaryString(L"S", L"Missing", read);
    EXPECT_EQ(read, "");
}

TEST_F(Profile, RegistryKeepsBinaryValuesWhole)
{
    auto registry = std::make_shared<RegistryStore>();
    // TearDown puts the earlier store back, so the switch needs no undoing here.
    SetActiveProfileStore(registry);
    ProfileWriteBinaryString(L"S", L"Blob", Bytes(2048));
    std::string whole;
    ASSERT_TRUE(registry->GetBinary(L"s", L"BLOB", whole));
    EXPECT_EQ(whole, Bytes(2048));
    EXPECT_FALSE(registry->GetBinary(L"S", L"Blob.0", whole));
    ProfileWriteBinaryString(L"S", L"Empty", "");
    whole = "unchanged";
    // An empty binary value is found here, whereas in an ini file it counts as missing.
    EXPECT_TRUE(ProfileGetBinary(L"S", L"Empty", whole));
    EXPECT_EQ(whole, "");
    // Values keep their type, as registry values do.
    ProfileWriteString(L"S", L"Text", L"12");
    EXPECT_EQ(ProfileGetInt(L"S", L"Text", 5), 5);
}

// The longest number at the start counts, so 3,5 gives 3. Text without one, nan, inf and values
// too large for a double give the default.
TEST_F(Profile, Doubles)
{
    struct Row {
        const wchar_t* text;
        double value;
    } rows[] = {
        {L"1.5abc", 1.5}, {L"  -2e3", -2000}, {L"+.25", 0.25}, {L"0x10", 16}, {L"abc", 9}, {L"", 9},
        {L"nan", 9},      {L"inf", 9},        {L"1e999", 9},   {L"+-1", 9},   {L"3,5", 3},
    };
    for (const Row& row : rows) {
        ProfileWriteString(L"S", L"d", row.text);
        EXPECT_EQ(ProfileGetDouble(L"S", L"d", 9), row.value) << row.text;
    }
    EXPECT_EQ(ProfileGetDouble(L"S", L"missing", 9), 9);

    // Written and read with a point whatever the locale.
    lvtest::GermanNumbers german;
    LV_REQUIRE_GERMAN_NUMBERS(german);
    ProfileWriteDouble(L"S", L"d", 3.25);
    // A decimal comma would be written as 3,250000 and read back as 3.
    EXPECT_EQ(m_ini->GetValue(L"S", L"d"), L"3.250000");
    EXPECT_EQ(ProfileGetDouble(L"S", L"d", 0), 3.25);
}

// A stored number outside the range gives the default and is not moved to the nearest bound: 3
// gives 1, not 2. The bounds belong to the range, and the default itself is not checked against
// it.
TEST_F(Profile, IntegersAndRanges)
{
    ProfileWriteInt(L"S", L"i", -17);
    EXPECT_EQ(m_ini->GetValue(L"S", L"i"), L"-17");
    EXPECT_EQ(ProfileGetInt(L"s", L"I", 0), -17);
    for (int stored : {3, -1}) {
        ProfileWriteInt(L"S", L"r", stored);
        EXPECT_EQ(ProfileGetIntInRange(L"S", L"r", 1, 0, 2), 1) << stored;
    }
    ProfileWriteInt(L"S", L"r", 2);
    EXPECT_EQ(ProfileGetIntInRange(L"S", L"r", 1, 0, 2), 2);
    EXPECT_EQ(ProfileGetIntInRange(L"S", L"missing", 7, 0, 2), 7);
}

// Numbers are stored in ascending order, four bytes each, low byte first: 1000000 is 0F4240 and
// becomes 40 42 0F 00. Reading replaces the set, so 99 is gone.
TEST_F(Profile, IntSets)
{
    ProfileWriteIntSet(L"S", L"set", {5, -2, 1000000});
    std::string bytes;
    ProfileGetBinaryString(L"S", L"set", bytes);
    EXPECT_EQ(bytes, "\xFE\xFF\xFF\xFF\x05\x00\x00\x00\x40\x42\x0F\x00"s);
    std::set<int32_t> set = {99};
    ProfileGetIntSet(L"S", L"set", set);
    EXPECT_EQ(set, (std::set<int32_t>{-2, 5, 1000000}));

    // Six bytes hold one whole number; the two left over are dropped.
    ProfileWriteBinaryString(L"S", L"six", "\x01\x00\x00\x00\x02\x00"s);
    ProfileGetIntSet(L"S", L"six", set);
    EXPECT_EQ(set, std::set<int32_t>{1});
    ProfileGetIntSet(L"S", L"missing", set);
    EXPECT_TRUE(set.empty());
}

// The text is stored as binary, so its NULs survive, where a plain ini value would end at the
// first.
TEST_F(Profile, Utf8Texts)
{
    std::wstring text = L"4\0Karte ä\0\0"s;
    ProfileWriteUtf8String(L"S", L"u", text);
    std::string bytes;
    ProfileGetBinaryString(L"S", L"u", bytes);
    EXPECT_EQ(bytes, "4\0Karte \xC3\xA4\0\0"s);
    Reopen();
    EXPECT_EQ(ProfileGetUtf8String(L"S", L"u"), text);
    EXPECT_EQ(ProfileGetUtf8String(L"S", L"missing"), L"");
}

TEST_F(Profile, IntValueWrittenBackOnDestruction)
{
    {
        // A null section name means Settings, as the read after the block shows.
        ProfileIntValue value(L"Choice", nullptr, 4);
        EXPECT_EQ(value.m_value, 4);
        value.m_value = 6;
    }
    EXPECT_EQ(ProfileGetInt(L"Settings", L"Choice", 0), 6);
    ProfileIntValue again(L"Choice", L"Settings", 4);
    EXPECT_EQ(again.m_value, 6);
    // The same name in another section is a separate value and still has its default.
    ProfileIntValue other(L"Choice", L"Appearance\\Dlg", 4);
    EXPECT_EQ(other.m_value, 4);
}
