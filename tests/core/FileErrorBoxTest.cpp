/*
 * Checks that file error codes turn into fixed texts, with 8 and -1 both giving the unknown error,
 * and that the warning box joins the path, a blank line and the text for the code.
 */
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "core/FileErrorBox.h"
#include "formats/Filter.h"
#include "formats/ImageGuard.h"
#include "support/DocFakes.h"

using lvtest::FakeFrame;

TEST(FileErrorBoxTest, TextsAndTitle)
{
    const std::pair<int, const wchar_t*> rows[] = {
        {0, L"Successfully done."},
        {1, L"File not found."},
        {2, L"Error on open file."},
        {3, L"Error on reading file."},
        {4, L"Error on parsing file."},
        {5, L"Error on writing file."},
        {6, L"The selected file type is not yet supported."},
        {8, L"Unknown error."},
        {-1, L"Unknown error."},
    };
    for (const auto& [code, text] : rows)
        EXPECT_EQ(FileErrorText(code), text) << code;
    EXPECT_EQ(FileErrorText(kFilterDecoderMissing), ImageGuard::DecoderMissingText());

    FakeFrame frame;
    ShowFileErrorBox(&frame, kStrExport, 5, L"/tmp/a.gpx");
    ShowFileErrorBox(nullptr, kStrExport, 5, L"/tmp/a.gpx"); // no frame: nothing, no crash
    // Two calls but one box shows that the null frame added nothing. The assert also ends the test
    // before boxes[0] could be read from an empty list.
    ASSERT_EQ(frame.boxes.size(), 1u);
    EXPECT_EQ(frame.boxes[0].text, L"/tmp/a.gpx\n\nError on writing file.");
    EXPECT_EQ(frame.boxes[0].caption, L"Lomvarendo - Export");
    EXPECT_EQ(frame.boxes[0].icon, BoxIcon::Warning);
}
