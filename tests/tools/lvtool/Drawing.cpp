// Drawing helpers into a memory device context: draw-arrow.
#include <cmath>
#include <cstdio>
#include <string>

#include "ItemFile.h"
#include "Lvtool.h"
#include "model/ui/Arrow.h"
#include "model/geo/GeoLine.h"
#include "platform/qt/BitmapDC.h"

namespace {

// Draws one arrow into a white bitmap held in memory and prints the bitmap as text, one character
// a pixel. The command turns its arguments into numbers, prepares the pens and the brush, leaves
// the drawing to DrawArrow and then reads the pixels back row by row.
const char kArrowUsage[] =
    "draw-arrow WIDTH HEIGHT FROMX FROMY TIPX TIPY HEADWIDTH ANGLE [LINEWIDTH OUTLINEWIDTH]   (ANGLE: the "
    "head's full opening angle in degrees; draws on white with a black pen (LINEWIDTH pixels wide, 1 "
    "when not given) and a red head, outlined with a blue pen of OUTLINEWIDTH pixels when given, and "
    "prints the pixels, one row a line: '.' white, '#' black, 'o' red, 'b' blue, '?' anything else)";

int DrawArrowCommand(const lvtool::Args& args)
{
    // Nine arguments are refused because the two pen widths come as a pair: v[8] and v[9] are read
    // only when there are ten.
    if (args.size() != 8 && args.size() != 10)
        return lvtool::Usage(kArrowUsage);
    double v[10];
    for (size_t i = 0; i < args.size(); ++i) {
        if (!lvtool::ParseNumber(args[i], v[i]))
            return lvtool::Usage(kArrowUsage);
    }
    const int width = static_cast<int>(v[0]);
    const int height = static_cast<int>(v[1]);
    CBitmapDC dc(width, height, nullptr, RGB(255, 255, 255));
    if (!dc.IsValid())
        return lvtool::Fail("cannot make a bitmap of that size");
    CBrush red(RGB(255, 0, 0));
    const bool outlined = args.size() == 10;
    CPen line(PS_SOLID, outlined ? static_cast<int>(v[8]) : 1, RGB(0, 0, 0));
    CPen blue(PS_SOLID, outlined ? static_cast<int>(v[9]) : 1, RGB(0, 0, 255));
    dc.SelectObject(&line);
    // DrawArrow receives the tip but not the start, so the current position must be set first. The
    // angle is passed in radians: 60 degrees become about 1.047.
    dc.MoveTo(CPoint(static_cast<int32_t>(v[2]), static_cast<int32_t>(v[3])));
    DrawArrow(dc, CPoint(static_cast<int32_t>(v[4]), static_cast<int32_t>(v[5])),
              ArrowSize{static_cast<int>(v[6]), v[7] * geo::kDegToRad}, &red, outlined ? &blue : nullptr);
    for (int y = 0; y < height; ++y) {
        std::string row;
        for (int x = 0; x < width; ++x) {
            // Colours are compared exactly, so a blended shade prints as '?'.
            const COLORREF c = dc.GetPixel(x, y);
            row += c == RGB(255, 255, 255) ? '.'
                   : c == RGB(0, 0, 0)     ? '#'
                   : c == RGB(255, 0, 0)   ? 'o'
                   : c == RGB(0, 0, 255)   ? 'b'
                                           : '?';
        }
        std::puts(row.c_str());
    }
    return 0;
}

LV_TOOL_COMMAND("draw-arrow", kArrowUsage, DrawArrowCommand);

} // namespace
