/*
 * Checks that the indent is level times width spaces, or one tab per level when the width is zero
 * or negative, and that it follows the level as nested lines are written.
 */
#include <sstream>

#include <gtest/gtest.h>

#include "model/text/XmlIndent.h"

TEST(XmlIndent, Levels)
{
    struct Row {
        int width, level;
        const char* text;
    } rows[] = {
        {2, 3, "      "}, {0, 3, "\t\t\t"}, {4, 1, "    "}, {2, 0, ""}, {2, -2, ""}, {-1, 2, "\t\t"},
    };
    for (const auto& row : rows) {
        XmlIndent indent(0, row.width);
        indent.SetLevel(row.level);
        EXPECT_EQ(indent, row.text) << row.width << " " << row.level;
        EXPECT_EQ(indent.GetLevel(), row.level < 0 ? 0 : row.level);
        EXPECT_EQ(XmlIndent(row.level, row.width), row.text);
    }
}

TEST(XmlIndent, EnterAndLeaveWriteNestedLines)
{
    XmlIndent indent;
    std::ostringstream out;
    // Enter yields the text for the current level and then goes one deeper, so <trk> gets no
    // spaces and <trkseg> two.
    out << indent.Enter() << "<trk>\n";
    out << indent.Enter() << "<trkseg>\n";
    out << indent << "<trkpt/>\n";
    indent.Leave();
    out << indent << "</trkseg>\n";
    indent.Leave();
    out << indent << "</trk>\n";
    EXPECT_EQ(out.str(), "<trk>\n  <trkseg>\n    <trkpt/>\n  </trkseg>\n</trk>\n");
    // One Leave too many: the level stops at 0.
    indent.Leave();
    EXPECT_EQ(indent.GetLevel(), 0);
    EXPECT_EQ(indent, "");
}
