// The validators of the tools' input boxes: what each accepts, and the box that refuses
// the rest (the box stays open while it refuses).
#include <cmath>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "core/ToolValidators.h"
#include "model/text/TextEncoding.h"
#include "support/DialogFakes.h"

namespace {

const wchar_t kInvalid[] = L"Invalid number.";
const wchar_t kTooFew[] = L"The number of points must be larger than 1.";
const wchar_t kNegative[] = L"The radius must not be a negative number.";

template <class T> struct Row {
    const wchar_t* text;
    std::optional<T> value; // none: refused
    const wchar_t* box = L"";
};

// Each row through the validator: a taken text stores its value and shows nothing; a
// refused one stores nothing and shows its box once.
template <class T, size_t N>
void Check(const Row<T> (&rows)[N], bool (*validate)(IDialogOwner&, T&, const std::wstring&), T untouched)
{
    for (const auto& row : rows) {
        SCOPED_TRACE(WideToUtf8(row.text));
        lvtest::RecordingDialogOwner box;
        T value = untouched;
        EXPECT_EQ(validate(box, value, row.text), row.value.has_value());
        if (row.value) {
            EXPECT_EQ(value, *row.value);
            EXPECT_TRUE(box.boxes.empty());
        } else {
            EXPECT_EQ(value, untouched) << "a refused text stores nothing";
            ASSERT_EQ(box.boxes.size(), 1u);
            EXPECT_EQ(box.boxes[0], row.box);
        }
    }
}

} // namespace

TEST(ToolValidators, PointCountReadsCNotationWithin32Bits)
{
    const Row<uint32_t> rows[] = {
        {L"500", 500u},
        {L"0x10", 16u},
        {L"010", 8u},
        {L"2", 2u},
        {L"4294967295", 4294967295u},
        {L"1", std::nullopt, kTooFew},
        {L"0", std::nullopt, kTooFew},
        {L"-5", std::nullopt, kTooFew},
        // Would wrap to 1 in 32 bits.
        {L"4294967297", std::nullopt, kInvalid},
        {L"99999999999999999999999", std::nullopt, kInvalid},
        {L"", std::nullopt, kInvalid},
        {L"12abc", std::nullopt, kInvalid},
        {L"500 ", std::nullopt, kInvalid},
        {L"08", std::nullopt, kInvalid},
        {L"0x", std::nullopt, kInvalid},
        {L"1.5", std::nullopt, kInvalid},
        {L"\u0665", std::nullopt, kInvalid}, // an Arabic-Indic five
    };
    Check(rows, ValidatePointCount, uint32_t{77});
}

TEST(ToolValidators, RadiusIsAFiniteNumberNotBelowZero)
{
    // The test binary also runs under a German locale: the decimal point stays a point.
    const Row<double> rows[] = {
        {L"100", 100.0},
        {L"2.5", 2.5},
        {L"0", 0.0},
        {L"+7", 7.0},
        {L"1e2", 100.0},
        {L"-5", std::nullopt, kNegative},
        {L"-0.1", std::nullopt, kNegative},
        {L"nan", std::nullopt, kInvalid},
        {L"-nan", std::nullopt, kInvalid},
        {L"inf", std::nullopt, kInvalid},
        {L"1e999", std::nullopt, kInvalid},
        {L"", std::nullopt, kInvalid},
        {L"2,5", std::nullopt, kInvalid},
        {L"5m", std::nullopt, kInvalid},
    };
    Check(rows, ValidateRadius, -1.0);
}

TEST(ToolValidators, TimeOffsetIsSignedDaysAndTime)
{
    const wchar_t kFormat[] = L"The input does not match the expected format [+-ddd hh:mm:ss].\n"
                              L"Example: '-1 00:10:00' reduces time stamps by 1 day and 10 minutes";
    const Row<int64_t> rows[] = {
        {L"-1 00:10:00", -87000},          {L"+0 00:00:00", 0},
        {L"2 01:00:05", 2 * 86400 + 3605}, {L"00:10:00", std::nullopt, kFormat},
        {L"", std::nullopt, kFormat},      {L"-1 00:10", std::nullopt, kFormat},
    };
    Check(rows, ValidateTimeStampOffset, int64_t{5});
}
