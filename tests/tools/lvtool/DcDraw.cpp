// dc-draw: runs a script of device-context calls into a bitmap (PNG) and onto a printer
// (PDF), so that the drawing layer can be looked at and checked against PDF tools.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>

#include "GuiApp.h"
#include "ItemFile.h"
#include "Lvtool.h"
#include "platform/Utf8.h"
#include "platform/gui/Gdi.h"
#include "platform/qt/BitmapDC.h"
#include "platform/qt/PrinterDC.h"

namespace {

// This is the only description of the script language. A call added to Run belongs here, and one
// whose text may start with a number needs an entry in NumberCount as well.
const char kUsage[] =
    "dc-draw W H SCRIPT OUT.png [--pdf OUT.pdf]   (SCRIPT: one device-context call a line, its name "
    "then its numbers in GDI's order, '#' starts a comment; numbers are decimal, 0x hex or GDI names "
    "joined by '|' (PS_DASH, HS_CROSS, SRCAND, TA_CENTER|TA_BASELINE ...); colours 0xBBGGRR. "
    "Object makers create and select: CreatePen style width color; ExtCreatePen style width color "
    "[dash gap ...]; CreateSolidBrush color; CreateHatchBrush hatch color; CreateFont height width "
    "escapement orientation weight italic underline strikeout FACE; SelectStockObject n. Drawing: "
    "MoveTo x y; LineTo x y; Polyline|PolylineTo|PolyBezier|Polygon x y ...; PolyPolygon k n1..nk "
    "x y ...; Rectangle|Ellipse|FillRect|FrameRect|DrawFocusRect l t r b; RoundRect l t r b w h; "
    "FillSolidRect l t r b color; SetPixel x y color; TextOut x y TEXT; DrawText l t r b format "
    "TEXT; BeginPath; EndPath; StrokePath; FillPath; StrokeAndFillPath. State: SetTextColor, "
    "SetBkColor, SetBkMode, SetTextAlign, SetROP2, SetPolyFillMode, SetStretchBltMode, SetMapMode, "
    "SetGraphicsMode, SetDCBrushColor n; SetWindowOrg|SetWindowExt|SetViewportOrg|SetViewportExt x y; "
    "SetWorldTransform m11 m12 m21 m22 dx dy; SaveDC; RestoreDC n; IntersectClipRect l t r b; "
    "SelectClipRgn (removes the clip). Blits read the second bitmap (a W x H DIB section, white): "
    "Source and Destination switch drawing to it and back; SetDIBPixel x y 0xAARRGGBB writes it "
    "raw; BitBlt x y w h sx sy rop; StretchBlt x y w h sx sy sw sh rop; PatBlt x y w h rop; "
    "AlphaBlend x y w h sx sy sw sh constantAlpha alphaFormat. NewPage starts a page of the PDF; the PNG "
    "shows the first page. "
    "The PDF is Letter (a whole number of pixels) at 96 dpi with margins of half an inch.)";

// Built on the first call and shared by later ones. The values are the constants of the GDI header
// itself, so a script and the drawing code mean the same thing by a name. A name that is not
// listed makes ParseValue fail, because it does not read as a number either.
const std::map<std::string, long long>& Names()
{
    static const std::map<std::string, long long> names = {
        {"PS_SOLID", PS_SOLID},
        {"PS_DASH", PS_DASH},
        {"PS_DOT", PS_DOT},
        {"PS_DASHDOT", PS_DASHDOT},
        {"PS_DASHDOTDOT", PS_DASHDOTDOT},
        {"PS_NULL", PS_NULL},
        {"PS_USERSTYLE", PS_USERSTYLE},
        {"PS_GEOMETRIC", PS_GEOMETRIC},
        {"PS_ENDCAP_ROUND", PS_ENDCAP_ROUND},
        {"PS_ENDCAP_SQUARE", PS_ENDCAP_SQUARE},
        {"PS_ENDCAP_FLAT", PS_ENDCAP_FLAT},
        {"PS_JOIN_ROUND", PS_JOIN_ROUND},
        {"PS_JOIN_BEVEL", PS_JOIN_BEVEL},
        {"PS_JOIN_MITER", PS_JOIN_MITER},
        {"HS_HORIZONTAL", HS_HORIZONTAL},
        {"HS_VERTICAL", HS_VERTICAL},
        {"HS_FDIAGONAL", HS_FDIAGONAL},
        {"HS_BDIAGONAL", HS_BDIAGONAL},
        {"HS_CROSS", HS_CROSS},
        {"HS_DIAGCROSS", HS_DIAGCROSS},
        {"WHITE_BRUSH", WHITE_BRUSH},
        {"BLACK_BRUSH", BLACK_BRUSH},
        {"NULL_BRUSH", NULL_BRUSH},
        {"HOLLOW_BRUSH", HOLLOW_BRUSH},
        {"WHITE_PEN", WHITE_PEN},
        {"BLACK_PEN", BLACK_PEN},
        {"NULL_PEN", NULL_PEN},
        {"DC_BRUSH", DC_BRUSH},
        {"DC_PEN", DC_PEN},
        {"DEFAULT_GUI_FONT", DEFAULT_GUI_FONT},
        {"SYSTEM_FONT", SYSTEM_FONT},
        {"MM_TEXT", MM_TEXT},
        {"MM_LOMETRIC", MM_LOMETRIC},
        {"MM_ISOTROPIC", MM_ISOTROPIC},
        {"MM_ANISOTROPIC", MM_ANISOTROPIC},
        {"GM_COMPATIBLE", GM_COMPATIBLE},
        {"GM_ADVANCED", GM_ADVANCED},
        {"TRANSPARENT", TRANSPARENT},
        {"OPAQUE", OPAQUE},
        {"ALTERNATE", ALTERNATE},
        {"WINDING", WINDING},
        {"COLORONCOLOR", COLORONCOLOR},
        {"HALFTONE", HALFTONE},
        {"R2_COPYPEN", R2_COPYPEN},
        {"R2_XORPEN", R2_XORPEN},
        {"R2_MERGEPEN", R2_MERGEPEN},
        {"R2_MASKPEN", R2_MASKPEN},
        {"R2_NOT", R2_NOT},
        {"SRCCOPY", SRCCOPY},
        {"SRCAND", SRCAND},
        {"SRCPAINT", SRCPAINT},
        {"SRCINVERT", SRCINVERT},
        {"MERGEPAINT", MERGEPAINT},
        {"PATCOPY", PATCOPY},
        {"PATINVERT", PATINVERT},
        {"DSTINVERT", DSTINVERT},
        {"BLACKNESS", BLACKNESS},
        {"WHITENESS", WHITENESS},
        {"TA_LEFT", TA_LEFT},
        {"TA_RIGHT", TA_RIGHT},
        {"TA_CENTER", TA_CENTER},
        {"TA_TOP", TA_TOP},
        {"TA_BOTTOM", TA_BOTTOM},
        {"TA_BASELINE", TA_BASELINE},
        {"TA_UPDATECP", TA_UPDATECP},
        {"DT_LEFT", DT_LEFT},
        {"DT_CENTER", DT_CENTER},
        {"DT_RIGHT", DT_RIGHT},
        {"DT_VCENTER", DT_VCENTER},
        {"DT_BOTTOM", DT_BOTTOM},
        {"DT_WORDBREAK", DT_WORDBREAK},
        {"DT_SINGLELINE", DT_SINGLELINE},
        {"DT_NOCLIP", DT_NOCLIP},
        {"DT_NOPREFIX", DT_NOPREFIX},
        {"DT_END_ELLIPSIS", DT_END_ELLIPSIS},
        {"AC_SRC_ALPHA", AC_SRC_ALPHA},
        {"FW_NORMAL", FW_NORMAL},
        {"FW_BOLD", FW_BOLD},
    };
    return names;
}

// Reads one token as names and numbers joined by '|' and combines them bit by bit: '0x10|3' is 16
// | 3 = 19. Returns false for an empty part or one that is neither a name nor a number; `value`
// may then hold the parts read so far.
bool ParseValue(const std::string& token, long long& value)
{
    value = 0;
    size_t start = 0;
    // The '<=' lets a '|' at the very end be noticed: in '1|' the second round starts at 2, the
    // token's length, finds an empty part and refuses the token. An empty token is refused in the
    // same way.
    while (start <= token.size()) {
        size_t end = token.find('|', start);
        if (end == std::string::npos)
            end = token.size();
        const std::string part = token.substr(start, end - start);
        if (part.empty())
            return false;
        const auto named = Names().find(part);
        if (named != Names().end()) {
            value |= named->second;
        } else {
            char* rest = nullptr;
            // Base 0 lets the prefix decide, so '0x1F' is 31. It also makes a leading 0 mean
            // octal: '010' is 8.
            const long long v = std::strtoll(part.c_str(), &rest, 0);
            // Anything left behind the number, as in '12ab', makes the whole token invalid.
            if (!rest || *rest)
                return false;
            // One plain number stands alone (it may be negative).
            if (start == 0 && end == token.size())
                value = v;
            else
                value |= v;
        }
        start = end + 1;
    }
    return true;
}

// One script line: its call, its numbers and the text after them.
struct Call {
    std::string name;
    // 64 bits wide, so that colours and pixel values up to 0xFFFFFFFF arrive as positive numbers
    // and each call narrows them to the type it needs.
    std::vector<long long> numbers;
    std::string text;
};

// Splits off `count` numbers (all when -1); the rest of the line is the text.
bool ParseCall(const std::string& line, Call& call, int count)
{
    std::istringstream in(line);
    in >> call.name;
    std::string token;
    // With a count, exactly that many tokens must be numbers. With -1 the loop runs until the line
    // ends or a token is not a number.
    for (int i = 0; count < 0 || i < count; ++i) {
        // Remembered so that a token which turns out not to be a number can be given back to the
        // text.
        const std::streampos before = in.tellg();
        if (!(in >> token))
            return count < 0;
        // Reaching the end of the line is normal when any number of values is allowed, but means
        // missing numbers when a count was asked for: 'TextOut 10' fails here.
        long long v;
        if (!ParseValue(token, v)) {
            if (count >= 0)
                return false;
            // A token that reached the end of the line has set the stream's end flag, which has to
            // go before the position is restored and the text is read again.
            in.clear();
            in.seekg(before);
            break;
        }
        call.numbers.push_back(v);
    }
    std::getline(in, call.text);
    // Only the blanks before the text are dropped; those inside it or at its end belong to what is
    // drawn.
    const size_t first = call.text.find_first_not_of(' ');
    call.text = first == std::string::npos ? std::string() : call.text.substr(first);
    return true;
}

// How many numbers each call takes before its text; -1: any number.
int NumberCount(const std::string& name)
{
    // These calls end in a text that may itself look like a number. With the count, 'TextOut 10 20
    // 1841' draws '1841'; read without one, 1841 would become a third number and the text would be
    // empty.
    static const std::map<std::string, int> counts = {{"TextOut", 2}, {"DrawText", 5}, {"CreateFont", 8}};
    const auto it = counts.find(name);
    return it == counts.end() ? -1 : it->second;
}

// What the calls of one run share. RunScript sets the destination, the command's `run` sets the
// source, bitmap and printer, and Run reads them. The pointers own nothing; only `objects` does.
struct Script {
    // Where drawing starts, and where 'Destination' leads back to.
    CQtDC* destination = nullptr;
    // The second context: blits read from it, and 'Source' makes it the one drawn to.
    CQtDC* source = nullptr;
    // The bitmap selected into `source`, kept here so that SetDIBPixel can reach its bits
    // directly.
    CBitmap* sourceBitmap = nullptr;
    // Null when the target is the bitmap; this is how 'NewPage' knows whether there are pages at
    // all.
    CPrinterDC* printer = nullptr;
    // Ends the script early without an error.
    bool done = false;
    // Keeps every pen, brush and font the script makes until the run is over. A context goes on
    // using the object selected into it, and RestoreDC can bring back an earlier one, so none may
    // be freed when the next is created.
    std::vector<std::unique_ptr<CGdiObject>> objects;
};

// Pairs up the numbers from index `from` on. An odd number at the end has no partner and is left
// out, and a start beyond the end gives no points.
std::vector<CPoint> Points(const std::vector<long long>& n, size_t from)
{
    std::vector<CPoint> points;
    for (size_t i = from; i + 1 < n.size(); i += 2)
        points.emplace_back(int(n[i]), int(n[i + 1]));
    return points;
}

// Runs one call on the current device context; false with a message for a bad line.
bool Run(Script& s, CQtDC*& dc, const std::string& line, std::string& error)
{
    Call c;
    // The name has to be known first, because it decides how many numbers ParseCall may take.
    // ParseCall then reads the line again from its beginning.
    std::istringstream head(line);
    head >> c.name;
    if (!ParseCall(line, c, NumberCount(c.name))) {
        error = "bad numbers";
        return false;
    }
    const auto& n = c.numbers;
    // Stands as the second half of the conditions below. When the count is wrong it stores the
    // message and is false, so the chain runs on to the last branch, which keeps that message.
    // 'MoveTo 10 x' yields one number and ends as 'MoveTo takes 2 numbers'.
    auto need = [&](size_t count) {
        if (n.size() == count)
            return true;
        error = c.name + " takes " + std::to_string(count) + " numbers";
        return false;
    };
    // These helpers index without a check; the condition of each branch has to ensure enough
    // numbers first.
    auto i = [&](size_t k) { return int(n[k]); };
    auto rect = [&](size_t k) { return CRect(i(k), i(k + 1), i(k + 2), i(k + 3)); };
    // Keeps the low 24 bits, laid out as 0xBBGGRR, so 0x0000FF is red.
    auto color = [&](size_t k) { return COLORREF(n[k]) & 0xFFFFFF; };
    const std::wstring text = DecodeUtf8(c.text);
    const std::string& f = c.name;
    if (f == "CreatePen" && need(3)) {
        // The pattern for all objects: create, select, then move the owner into `objects`. Moving
        // the unique_ptr does not move the object itself, so the pointer given to the context
        // stays valid.
        auto pen = std::make_unique<CPen>(i(0), i(1), color(2));
        dc->SelectObject(pen.get());
        s.objects.push_back(std::move(pen));
    } else if (f == "ExtCreatePen" && n.size() >= 3) {
        auto pen = std::make_unique<CPen>();
        std::vector<uint32_t> dashes;
        // Numbers after the first three are the dash pattern: '... 6 3' gives a dash of 6 and a
        // gap of 3. With none the list is empty.
        for (size_t k = 3; k < n.size(); ++k)
            dashes.push_back(uint32_t(n[k]));
        if (!pen->ExtCreatePen(i(0), i(1), color(2), dashes)) {
            error = "ExtCreatePen failed";
            return false;
        }
        dc->SelectObject(pen.get());
        s.objects.push_back(std::move(pen));
    } else if (f == "CreateSolidBrush" && need(1)) {
        auto brush = std::make_unique<CBrush>(color(0));
        dc->SelectObject(brush.get());
        s.objects.push_back(std::move(brush));
    } else if (f == "CreateHatchBrush" && need(2)) {
        auto brush = std::make_unique<CBrush>();
        if (!brush->CreateHatchBrush(i(0), color(1))) {
            error = "no such hatch";
            return false;
        }
        dc->SelectObject(brush.get());
        s.objects.push_back(std::move(brush));
    } else if (f == "CreateFont" && need(8)) {
        LOGFONT lf;
        lf.lfHeight = i(0);
        lf.lfWidth = i(1);
        lf.lfEscapement = i(2);
        lf.lfOrientation = i(3);
        lf.lfWeight = i(4);
        lf.lfItalic = uint8_t(n[5]);
        lf.lfUnderline = uint8_t(n[6]);
        lf.lfStrikeOut = uint8_t(n[7]);
        // A longer name is cut, which leaves the last place of the array for the terminating zero.
        text.copy(lf.lfFaceName, LF_FACESIZE - 1);
        auto font = std::make_unique<CFont>();
        font->CreateFontIndirect(lf);
        dc->SelectFont(font.get());
        s.objects.push_back(std::move(font));
    } else if (f == "SelectStockObject" && need(1)) {
        dc->SelectStockObject(i(0));
    } else if (f == "MoveTo" && need(2)) {
        dc->MoveTo(CPoint(i(0), i(1)));
    } else if (f == "LineTo" && need(2)) {
        dc->LineTo(CPoint(i(0), i(1)));
    } else if (f == "Polyline" || f == "PolylineTo" || f == "PolyBezier" || f == "Polygon") {
        const auto p = Points(n, 0);
        const int count = int(p.size());
        // The four calls take the same list of points and differ only in the method, so one check
        // of the result serves them all.
        const bool ok = f == "Polyline"     ? dc->Polyline(p.data(), count)
                        : f == "PolylineTo" ? dc->PolylineTo(p.data(), count)
                        : f == "PolyBezier" ? dc->PolyBezier(p.data(), count)
                                            : dc->Polygon(p.data(), count);
        if (!ok) {
            error = f + " refused its points";
            return false;
        }
    } else if (f == "PolyPolygon" && !n.empty()) {
        // The first number says how many polygons follow, then come their point counts, then all
        // points in one row. For '2 3 4 ...' the counts are 3 and 4, and the points start at index
        // 3 with 14 numbers for 7 points.
        const size_t k = size_t(n[0]);
        std::vector<int> counts;
        for (size_t j = 1; j <= k && j < n.size(); ++j)
            counts.push_back(i(j));
        const auto p = Points(n, 1 + k);
        dc->PolyPolygon(p.data(), counts.data(), int(counts.size()));
    } else if (f == "Rectangle" && need(4)) {
        dc->Rectangle(rect(0));
    } else if (f == "Ellipse" && need(4)) {
        dc->Ellipse(rect(0));
    } else if (f == "RoundRect" && need(6)) {
        dc->RoundRect(rect(0), CPoint(i(4), i(5)));
    } else if (f == "FillRect" && need(4)) {
        // FillRect wants a brush, while the script means the one currently selected. Selecting a
        // temporary brush returns the current one, and selecting that again restores it. The
        // temporary must be out of the context before this block ends and destroys it.
        CBrush current(0);
        CBrush* brush = dc->SelectObject(&current);
        dc->SelectObject(brush);
        dc->FillRect(rect(0), brush);
    } else if (f == "FrameRect" && need(4)) {
        // The same exchange as in FillRect, to get hold of the selected brush.
        CBrush current(0);
        CBrush* brush = dc->SelectObject(&current);
        dc->SelectObject(brush);
        dc->FrameRect(rect(0), brush);
    } else if (f == "DrawFocusRect" && need(4)) {
        dc->DrawFocusRect(rect(0));
    } else if (f == "FillSolidRect" && need(5)) {
        dc->FillSolidRect(rect(0), color(4));
    } else if (f == "SetPixel" && need(3)) {
        dc->SetPixel(CPoint(i(0), i(1)), color(2));
    } else if (f == "TextOut" && need(2)) {
        dc->TextOut(i(0), i(1), text);
    } else if (f == "DrawText" && need(5)) {
        CRect r = rect(0);
        dc->DrawText(text, r, unsigned(n[4]));
    } else if (f == "BeginPath" && need(0)) {
        dc->BeginPath();
    } else if (f == "EndPath" && need(0)) {
        dc->EndPath();
    } else if (f == "StrokePath" && need(0)) {
        dc->StrokePath();
    } else if (f == "FillPath" && need(0)) {
        dc->FillPath();
    } else if (f == "StrokeAndFillPath" && need(0)) {
        dc->StrokeAndFillPath();
    } else if (f == "SetTextColor" && need(1)) {
        dc->SetTextColor(color(0));
    } else if (f == "SetBkColor" && need(1)) {
        dc->SetBkColor(color(0));
    } else if (f == "SetBkMode" && need(1)) {
        dc->SetBkMode(i(0));
    } else if (f == "SetTextAlign" && need(1)) {
        dc->SetTextAlign(unsigned(n[0]));
    } else if (f == "SetROP2" && need(1)) {
        dc->SetROP2(i(0));
    } else if (f == "SetPolyFillMode" && need(1)) {
        dc->SetPolyFillMode(i(0));
    } else if (f == "SetStretchBltMode" && need(1)) {
        dc->SetStretchBltMode(i(0));
    } else if (f == "SetMapMode" && need(1)) {
        dc->SetMapMode(i(0));
    } else if (f == "SetGraphicsMode" && need(1)) {
        dc->SetGraphicsMode(i(0));
    } else if (f == "SetDCBrushColor" && need(1)) {
        dc->SetDCBrushColor(color(0));
    } else if (f == "SetWindowOrg" && need(2)) {
        dc->SetWindowOrg(CPoint(i(0), i(1)));
    } else if (f == "SetWindowExt" && need(2)) {
        dc->SetWindowExt(CSize(i(0), i(1)));
    } else if (f == "SetViewportOrg" && need(2)) {
        dc->SetViewportOrg(CPoint(i(0), i(1)));
    } else if (f == "SetViewportExt" && need(2)) {
        // The last two numbers, the shift, are not divided: '500 0 0 500 10 20' halves the scale
        // and moves by 10 and 20.
        dc->SetViewportExt(CSize(i(0), i(1)));
    } else if (f == "SetWorldTransform" && n.size() == 6) {
        // Numbers in thousandths, since the script's numbers are whole.
        dc->SetWorldTransform(XFORM{float(n[0]) / 1000, float(n[1]) / 1000, float(n[2]) / 1000,
                                    float(n[3]) / 1000, float(n[4]), float(n[5])});
    } else if (f == "SaveDC" && need(0)) {
        dc->SaveDC();
    } else if (f == "RestoreDC" && need(1)) {
        dc->RestoreDC(i(0));
    } else if (f == "IntersectClipRect" && need(4)) {
        dc->IntersectClipRect(rect(0));
    } else if (f == "SelectClipRgn" && need(0)) {
        dc->SelectClipRgn(nullptr);
    } else if (f == "Source" && need(0)) {
        // `dc` is a reference to RunScript's pointer, so the switch lasts for the following lines
        // until 'Destination' sets it back.
        dc = s.source;
    } else if (f == "Destination" && need(0)) {
        dc = s.destination;
    } else if (f == "SetDIBPixel" && need(3)) {
        uint32_t* bits = s.sourceBitmap->GetBits();
        // The write below goes straight into memory with no drawing call to clip it, so both
        // coordinates must be inside the bitmap.
        if (i(0) < 0 || i(1) < 0 || i(0) >= s.sourceBitmap->GetWidth() ||
            i(1) >= s.sourceBitmap->GetHeight()) {
            error = "SetDIBPixel outside the bitmap";
            return false;
        }
        // Rows follow each other without gaps: in a bitmap 100 wide, x 5 and y 2 is element 2 *
        // 100 + 5 = 205. The value is stored whole, alpha included, without the 24-bit mask used
        // for colours.
        bits[size_t(i(1)) * size_t(s.sourceBitmap->GetWidth()) + size_t(i(0))] = uint32_t(n[2]);
    } else if (f == "BitBlt" && need(7)) {
        // The blits read from the second context whichever one is current. After 'Source' they
        // copy within that same bitmap.
        dc->BitBlt(i(0), i(1), i(2), i(3), s.source, i(4), i(5), DWORD(n[6]));
    } else if (f == "StretchBlt" && need(9)) {
        dc->StretchBlt(i(0), i(1), i(2), i(3), s.source, i(4), i(5), i(6), i(7), DWORD(n[8]));
    } else if (f == "PatBlt" && need(5)) {
        dc->PatBlt(i(0), i(1), i(2), i(3), DWORD(n[4]));
    } else if (f == "AlphaBlend" && need(10)) {
        BLENDFUNCTION blend;
        blend.SourceConstantAlpha = uint8_t(n[8]);
        blend.AlphaFormat = uint8_t(n[9]);
        dc->AlphaBlend(i(0), i(1), i(2), i(3), s.source, i(4), i(5), i(6), i(7), blend);
    } else if (f == "NewPage" && need(0)) {
        // The bitmap holds the first page.
        if (!s.printer) {
            // A bitmap has no second page, so the run ends here and counts as successful;
            // RunScript sees the flag before it takes the next line.
            s.done = true;
            return true;
        }
        s.printer->NewPage();
    } else {
        // A message that is already there comes from `need`: the name was known and only the
        // numbers were wrong.
        if (error.empty())
            error = "unknown call " + f;
        return false;
    }
    return true;
}

// Feeds the lines to Run in order, and stops at the first bad one with its number or as soon as
// `done` is set. The same lines serve for the bitmap and the printer, so each is copied before its
// comment is cut off.
bool RunScript(const std::vector<std::string>& lines, CQtDC& destination, Script& s)
{
    s.destination = &destination;
    // The current context, which Run may point at the second one and back.
    CQtDC* dc = &destination;
    for (size_t k = 0; k < lines.size() && !s.done; ++k) {
        std::string line = lines[k];
        const size_t hash = line.find('#');
        // TextOut and DrawText lines are left whole, since a '#' may be part of their text. The
        // names are looked for at the very start of the line, so an indented TextOut is cut at '#'
        // like any other call.
        if (hash != std::string::npos && line.compare(0, 8, "TextOut ") != 0 &&
            line.compare(0, 9, "DrawText ") != 0)
            line.resize(hash);
        // Also skips lines that held only a comment. '\r' is included for scripts with Windows
        // line ends.
        if (line.find_first_not_of(" \t\r") == std::string::npos)
            continue;
        // Fresh for each line, because Run takes a text in it as a sign that the message has been
        // set.
        std::string error;
        if (!Run(s, dc, line, error)) {
            lvtool::Fail("line " + std::to_string(k + 1) + ": " + error);
            return false;
        }
    }
    return true;
}

// Runs the script once for the PNG and, with '--pdf', a second time for the printer. The PNG comes
// first, so a bad line on the first page stops the command before a PDF is begun, while one after
// the first 'NewPage' shows up only in the PDF run.
int DcDrawCommand(const lvtool::Args& args)
{
    if (args.size() != 4 && !(args.size() == 6 && args[4] == "--pdf"))
        return lvtool::Usage(kUsage);
    double w = 0, h = 0;
    if (!lvtool::ParseNumber(args[0], w) || !lvtool::ParseNumber(args[1], h) || w < 1 || h < 1 || w > 10000 ||
        h > 10000)
        return lvtool::Usage(kUsage);
    std::ifstream in(args[2]);
    if (!in)
        return lvtool::Fail("cannot read " + args[2]);
    // Read into memory as a whole because the script may be run twice.
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);

    lvtool::GuiApp app;
    // Fractions are dropped: '100.7' gives 100 pixels. The limits checked above keep both values
    // between 1 and 10000.
    const int width = int(w), height = int(h);

    // Each run draws with a second bitmap of its own, compatible with its destination.
    auto run = [&](CQtDC& destination, CPrinterDC* printer) {
        Script s;
        s.printer = printer;
        std::unique_ptr<CDC> second = destination.CreateCompatibleDC();
        std::unique_ptr<CBitmap> bitmap = destination.CreateDIBSection(width, height);
        if (!second || !bitmap)
            return false;
        // Every byte 0xFF makes the pixels white with full alpha, the state the usage text
        // promises for the second bitmap.
        std::fill(bitmap->GetBits(), bitmap->GetBits() + size_t(width) * size_t(height), 0xFFFFFFFFu);
        second->SelectBitmap(bitmap.get());
        // The cast relies on a CQtDC handing out a CQtDC as its compatible context.
        s.source = static_cast<CQtDC*>(second.get());
        s.sourceBitmap = bitmap.get();
        return RunScript(lines, destination, s);
    };

    {
        CBitmapDC dc(width, height, nullptr, RGB(255, 255, 255));
        if (!dc.IsValid())
            return lvtool::Fail("cannot make a bitmap of that size");
        // Without a printer the script ends at its first 'NewPage', so the picture shows page one.
        // Run has the bad line reported by RunScript, hence no message here.
        if (!run(dc, nullptr))
            return 1;
        // Saved under another name and renamed when complete, so that a failure does not leave a
        // partial OUT.png.
        const std::string temporary = args[3] + ".tmp";
        if (!dc.GetImage()->save(QString::fromStdString(temporary), "PNG") ||
            std::rename(temporary.c_str(), args[3].c_str()) != 0) {
            std::remove(temporary.c_str());
            return lvtool::Fail("cannot write " + args[3]);
        }
    }
    if (args.size() == 6) {
        const std::string temporary = args[5] + ".tmp";
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(temporary));
        // Letter is 8.5 by 11 inches, which at 96 dpi is 816 by 1056 pixels without a fraction.
        // The margins of 36 points are 48 pixels each.
        printer.setResolution(96);
        printer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                          QMarginsF(36, 36, 36, 36), QPageLayout::Point));
        bool ok;
        {
            CPrinterDC dc(&printer);
            if (!dc.IsValid())
                return lvtool::Fail("cannot start " + args[5]);
            // The context is passed twice: as the target to draw on and as the printer that
            // 'NewPage' needs. EndDoc is reached only when the whole script ran.
            ok = run(dc, &dc) && dc.EndDoc();
        }
        if (!ok || std::rename(temporary.c_str(), args[5].c_str()) != 0) {
            std::remove(temporary.c_str());
            // A bad script line has already been reported by RunScript, so a message is added only
            // when the document was finished and the rename failed.
            return ok ? lvtool::Fail("cannot write " + args[5]) : 1;
        }
    }
    return 0;
}

LV_TOOL_COMMAND("dc-draw", kUsage, DcDrawCommand);

} // namespace
