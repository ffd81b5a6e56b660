#include <gtest/gtest.h>

#include "platform/FileDialogFilter.h"

namespace {

TEST(FileDialogFilter, EachPairGivesItsFirstPatternsExtension)
{
    using List = std::vector<std::wstring>;
    struct Row {
        const wchar_t* filter;
        List extensions;
    } rows[] = {
        // The description's own "(*.fit)" is no pattern: a name once came out "R00.fit)".
        {L"Flexible and Interoperable Data Transfer(*.fit)|*.fit||", {L"fit"}},
        {L"GPS Exchange Format(*.gpx)|*.gpx|Top50 ASCII(*.ovl)|*.ovl|all files(*.*)|*.*||",
         {L"gpx", L"ovl", L""}},
        {L"Maps (*.img)| *.img ;*.IMG|Archives|*.tar.gz|", {L"img", L"tar.gz"}},
        {L"Any|*|Some|*.gp?|Named|track*|Bare|*.|", {L"", L"", L"", L""}},
        {L"Windows Bitmap|*.bmp", {L"bmp"}},     // the last "|" missing
        {L"GPX|*.gpx||Hidden|*.hid|", {L"gpx"}}, // "||" ends the list
        {L"", {}},
        {L"no bar at all", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.filter)));
        EXPECT_EQ(FilterExtensions(row.filter), row.extensions);
    }
}

} // namespace
