// Helpers of the device-context tests: pictures of pixels and ink boxes.
#pragma once

#include <string>

#include "platform/qt/BitmapDC.h"

namespace dctest {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);

// The pixels as rows: '.' white, '#' black, 'o' red, '?' anything else.
std::string Picture(const CBitmapDC& dc, const CRect& area);
// The smallest rectangle holding every pixel that is not `background`; empty for none.
CRect InkBox(const CBitmapDC& dc, COLORREF background = kWhite);
int CountNot(const CBitmapDC& dc, COLORREF background = kWhite);

} // namespace dctest
