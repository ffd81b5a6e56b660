/*
 * Compares the output of UserFormatConversion with the C library's own printf. Specs builds the
 * combinations of flags, width and precision, each is parsed once, and the parsed object then
 * formats integers, doubles and a text that CPrintf formats as well. A second test covers what
 * printf cannot judge: the specs that Parse refuses and the caps on width and precision.
 */
#include <clocale>
#include <cstdio>
#include <locale.h>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/text/UserFormatConversion.h"

namespace {

// The C library's printf in the C locale, the reference for every flag, width and
// precision our own code accepts.
class CPrintf {
public:
    // uselocale affects the calling thread only. It returns the locale in force before, which is
    // kept for the destructor.
    CPrintf() : m_c(newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0))), m_previous(uselocale(m_c)) {}
    ~CPrintf()
    {
        // The old locale has to be back in force before ours is freed, as a locale in use must not
        // be freed.
        uselocale(m_previous);
        freelocale(m_c);
    }
    // The type of the value must match the conversion letter in the format, such as long long for
    // "lld", because snprintf cannot check it. Widening byte by byte is enough for the ASCII
    // output compared here.
    template <class T> std::wstring operator()(const std::string& format, T value) const
    {
        char buffer[512];
        std::snprintf(buffer, sizeof buffer, format.c_str(), value);
        std::string s(buffer);
        return std::wstring(s.begin(), s.end());
    }

private:
    // Must stay declared before m_previous, whose initializer already uses it.
    locale_t m_c;
    locale_t m_previous;
};

std::vector<std::string> Specs()
{
    std::vector<std::string> specs;
    const char* flags[] = {"", "-", "+", " ", "0", "#", "+0", "-+", " 0", "-0", "#0", "+#"};
    const char* widths[] = {"", "1", "3", "7", "12"};
    const char* precisions[] = {"", ".", ".0", ".1", ".4", ".8", ".15"};
    for (const char* f : flags)
        for (const char* w : widths)
            for (const char* p : precisions)
                specs.push_back(std::string(f) + w + p);
    return specs;
}

} // namespace

TEST(UserFormatConversion, AgreesWithPrintf)
{
    CPrintf printf;
    const long long integers[] = {0, 7, -7, 52, -180, 123456789};
    // The values include a negative zero, numbers for which %g turns to an exponent, and
    // 9.9999999, which gains a digit when rounded up to 10.
    const double doubles[] = {0.0,  -0.0,       0.5,       -0.25, 52.123456789, -13.4,
                              1e-5, 123456.789, 9.9999999, 1e25,  0.00012345};
    for (const std::string& text : Specs()) {
        SCOPED_TRACE(text);
        UserFormatConversion conv;
        ASSERT_TRUE(conv.Parse(std::wstring(text.begin(), text.end())));
        for (long long v : integers) {
            std::wstring ours;
            conv.AppendInteger(ours, v);
            EXPECT_EQ(ours, printf("%" + text + "lld", v)) << v;
        }
        for (double v : doubles) {
            std::wstring fixed, general;
            conv.AppendFixed(fixed, v);
            conv.AppendGeneral(general, v);
            EXPECT_EQ(fixed, printf("%" + text + "f", v)) << v;
            EXPECT_EQ(general, printf("%" + text + "g", v)) << v;
        }
        std::wstring ours;
        // A precision cuts the text: ".4" leaves "NKPH".
        conv.AppendText(ours, L"NKPH2400");
        // '0' and '#' mean nothing for text in glibc either way.
        EXPECT_EQ(ours, printf("%" + text + "s", "NKPH2400"));
    }
}

TEST(UserFormatConversion, ClosedSetAndCaps)
{
    // Arguments taken from the call, positions, other length prefixes and anything after the
    // length are refused. A single closing 'l' is accepted, as the next spec shows.
    const wchar_t* refused[] = {L"*", L"5*", L".*", L"ll", L"I64", L"5$", L"'", L"1.2.3", L"x", L"-5l2"};
    for (const wchar_t* text : refused) {
        UserFormatConversion conv;
        EXPECT_FALSE(conv.Parse(text)) << testing::PrintToString(std::wstring(text));
    }
    UserFormatConversion conv;
    // Numbers too large for an int are capped and do not make Parse fail.
    ASSERT_TRUE(conv.Parse(L"099999999999.99999999999l"));
    EXPECT_EQ(conv.m_width, UserFormatConversion::kMaxWidth);
    EXPECT_EQ(conv.m_precision, UserFormatConversion::kMaxPrecision);
    std::wstring out;
    conv.AppendFixed(out, 1.5);
    // Holds as long as kMaxPrecision digits and the leading "1." fit into kMaxWidth, so keep that
    // in mind when changing either limit.
    EXPECT_EQ(out.size(), static_cast<size_t>(UserFormatConversion::kMaxWidth));
}
