// typ-dump, typ-icon, typ-filter and tile-filter: what the TYP reader and the two filter
// languages make of a file or a text.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include <QImage>
#include <QString>

#include "Lvtool.h"
#include "garmin/img/GarminBoxExpression.h"
#include "garmin/img/GarminImgFileComplete.h"
#include "garmin/img/GarminTypFile.h"
#include "garmin/img/GarminTypFilter.h"
#include "garmin/render/GarminTyp.h"
#include "garmin/render/GarminTypBlocks.h"
#include "model/text/TextEncoding.h"
#include "platform/Utf8.h"

namespace {

// GCC accepts the attribute after the parameter list on a declaration but not on a definition, so
// the two are separate. It makes the compiler check the arguments against the format.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...)
{
    // Longer results are cut at 255 characters, so text of open length, such as style names and
    // pattern rows, is joined outside this function.
    char buffer[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

// A COLORREF holds red in its lowest byte, so 0x00332211 prints as #112233. The default label
// colour is a marker value and is tested before it is taken apart.
std::string Colour(COLORREF c)
{
    if (c == kTypDefaultLabelColour)
        return "default";
    return Format("#%02x%02x%02x", GetRValue(c), GetGValue(c), GetBValue(c));
}

// A TYP file, or the first TYP sub-file of an IMG container (kept open in `img`).
bool OpenTyp(const std::string& path, GarminTypFile& file, std::unique_ptr<GarminImgFileComplete>& img,
             std::unique_ptr<GarminSubImage>& sub, std::string& error)
{
    // Tried as a bare TYP first; a failure here isn't reported, since the path may still be a
    // container.
    if (file.Open(path))
        return true;
    img = std::make_unique<GarminImgFileComplete>();
    if (!img->Open(path)) {
        error = path + ": neither a TYP file nor an IMG container";
        return false;
    }
    for (auto factory = img->CreateFactory(); factory->HasCurrent(); factory->Next()) {
        // The assignment frees the sub-file of the previous round. The one that yields a TYP stays
        // in the caller's `sub`, so the bytes handed to Attach outlast this function.
        sub = factory->CreateSubImage();
        const uint8_t* data = nullptr;
        uint32_t size = 0;
        // The first sub-file with TYP data settles the outcome: if it can't be attached the search
        // ends with an error, and later sub-files aren't tried.
        if (sub && sub->GetTyp(data, size)) {
            if (file.Attach(data, size))
                return true;
            error = path + ": its TYP sub-file is damaged";
            return false;
        }
    }
    error = path + ": the container holds no TYP sub-file";
    return false;
}

// A TYP with what keeps its bytes alive, loaded into a style set.
struct LoadedTyp {
    GarminTypFile file;
    std::unique_ptr<GarminImgFileComplete> img;
    std::unique_ptr<GarminSubImage> sub;
    GarminTyp typ;
};

bool LoadTyp(const std::string& path, LoadedTyp& loaded, std::string& error)
{
    if (!OpenTyp(path, loaded.file, loaded.img, loaded.sub, error))
        return false;
    if (!loaded.typ.Load(loaded.file)) {
        error = path + ": no styles";
        return false;
    }
    return true;
}

std::string FontSize(const CFont* font)
{
    // Font heights are held as negative numbers, meaning character height rather than line height;
    // -12 prints as 12, and a style without a font prints "-".
    return font ? std::to_string(-font->GetLogFont().lfHeight) : "-";
}

// Builds the first seven columns of a dump row: kind, code, name, font size, label colour, level
// mask and draw order. TypDump adds two more for the drawing itself, so point, line and polygon
// rows have nine columns alike, with "-" where a column doesn't apply.
std::string Common(const char* kind, uint32_t code, const GarminTypStyle& s, const std::string& order)
{
    std::string line = Format("%s\t0x%x\t", kind, code);
    lvtool::AppendEscaped(line, EncodeUtf8(s.name));
    line +=
        "\t" + FontSize(s.font) + "\t" + Colour(s.labelColour) + Format("\t0x%04x\t", s.levelMask) + order;
    return line;
}

// The icon's pixels from the top, each as rrggbb or "none", hashed with FNV-1a (32 bits).
std::string IconHash(const PackedDib& dib)
{
    BITMAPINFOHEADER h;
    if (!ReadDibHeader(dib, h))
        return "?";
    // The bitmap stacks two images of equal size, colours and mask, so its stored height is twice
    // the icon's.
    const int width = h.biWidth, height = h.biHeight / 2;
    // Rows of 8-bit pixels are padded to a multiple of 4 bytes: width 10 gives (80 + 31) & ~31 =
    // 96 bits, or 12 bytes.
    const int stride = ((8 * width + 31) & ~31) / 8;
    // The palette follows the 40-byte header with 4 bytes a colour, and the pixels follow the
    // palette.
    const uint8_t* table = dib.data() + 40;
    const uint8_t* bits = table + 4 * h.biClrUsed;
    // The mask marks a transparent pixel with the last palette index. With 17 colours that is 16;
    // the cap at 255 keeps it within a byte.
    const uint8_t white = static_cast<uint8_t>(std::min<uint32_t>(h.biClrUsed - 1, 255));
    uint32_t hash = 2166136261u;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Rows are stored from the bottom up and the mask comes first in memory. For height
            // 16, the top row y = 0 has its mask in stored row 15 and its colours in row 31.
            const uint8_t mask = bits[(height - 1 - y) * stride + x];
            const uint8_t index = bits[(2 * height - 1 - y) * stride + x];
            const uint8_t* c = table + 4 * index;
            const std::string text = mask == white ? "none" : Format("%02x%02x%02x", c[2], c[1], c[0]);
            // The colour's text is hashed, not its index, so icons that look alike agree even when
            // their palettes are ordered differently, and a colour hidden under a transparent
            // pixel has no effect.
            for (char ch : text)
                hash = (hash ^ static_cast<uint8_t>(ch)) * 16777619u;
        }
    return Format("%dx%d:%08x", width, height, hash);
}

// Gives one 8-digit hexadecimal word per row, from the top, joined by dots. Column 0 becomes the
// highest bit, so a row with just its leftmost pixel set reads 80000000.
std::string PatternRows(const PackedDib& pattern)
{
    BITMAPINFOHEADER h;
    if (!ReadDibHeader(pattern, h))
        return "?";
    std::string rows;
    for (int y = 0; y < h.biHeight; ++y) {
        uint32_t row = 0;
        for (int x = 0; x < 32; ++x)
            row = row << 1 | (TypPatternBit(pattern, x, y) ? 1u : 0u);
        rows += (y ? "." : "") + Format("%08x", row);
    }
    return rows;
}

// `index` is 0 for clear bits and 1 for set bits. Palette entries are stored blue, green, red,
// which is why the bytes are printed backwards. The caller must pass a pattern that isn't empty.
std::string PatternColour(const PackedDib& pattern, int index)
{
    const uint8_t* c = pattern.data() + 40 + 4 * index;
    return Format("#%02x%02x%02x", c[2], c[1], c[0]);
}

// A dashed pen of width 3 reads like "pen:3:#ff0000:flat:4/2", the last part being its user style
// lengths; without such lengths it ends in "solid". End caps other than flat are shown as "round".
std::string Pen(const CPen* pen)
{
    if (!pen)
        return "-";
    std::string text = Format("pen:%d:%s:%s:", pen->GetWidth(), Colour(pen->GetColor()).c_str(),
                              (pen->GetFullStyle() & PS_ENDCAP_MASK) == PS_ENDCAP_FLAT ? "flat" : "round");
    if (pen->GetUserStyle().empty())
        return text + "solid";
    for (size_t i = 0; i < pen->GetUserStyle().size(); ++i)
        text += (i ? "/" : "") + std::to_string(pen->GetUserStyle()[i]);
    return text;
}

std::string Brush(const CBrush* brush)
{
    if (!brush || brush->IsHollow())
        return "none";
    switch (brush->GetStyle()) {
    case BS_SOLID:
        return "solid:" + Colour(brush->GetColor());
    case BS_HATCHED:
        return Format("hatch:%d:", brush->GetHatch()) + Colour(brush->GetColor());
    default:
        break;
    }
    // A pattern brush: its pixels from the top, each as rrggbb, hashed with FNV-1a (32 bits).
    uint32_t hash = 2166136261u;
    // The mask drops the top byte, so that each pixel adds exactly six digits to the hash.
    for (uint32_t pixel : brush->GetPattern())
        for (char ch : Format("%06x", pixel & 0xFFFFFF))
            hash = (hash ^ static_cast<uint8_t>(ch)) * 16777619u;
    return Format("pattern:%dx%d:%08x", brush->GetPatternWidth(), brush->GetPatternHeight(), hash);
}

int TypDump(const lvtool::Args& args)
{
    const char* usage = "typ-dump FILE   (a .typ file or an IMG container with a TYP sub-file)";
    if (args.size() != 1)
        return lvtool::Usage(usage);
    LoadedTyp loaded;
    std::string error;
    if (!LoadTyp(args[0], loaded, error))
        return lvtool::Fail(error);
    const GarminTypFile& file = loaded.file;
    const GarminTyp& typ = loaded.typ;
    std::printf("codepage\t%u\n", file.GetCodePage());
    typ.ForEachPointStyle([](uint32_t code, const GarminPointStyle& s) {
        const std::string symbol =
            s.icon.empty() ? Format("dot:%d", s.GetDotRadius()) : "icon:" + IconHash(s.icon);
        std::printf("%s\t%s\t-\n", Common("point", code, s, "-").c_str(), symbol.c_str());
    });
    typ.ForEachLineStyle([](uint32_t code, const GarminLineStyle& s) {
        // A line is drawn either from a bitmap pattern or with pens, and the pattern wins when
        // there is one. Its row gives the colour of the set bits, then that of the clear bits or
        // "none", then the rows; the pens' column stays "-".
        if (!s.pattern.empty()) {
            std::printf("%s\tpattern:%s:%s:%s\t-\n", Common("line", code, s, "-").c_str(),
                        PatternColour(s.pattern, 1).c_str(),
                        s.transparentPattern ? "none" : PatternColour(s.pattern, 0).c_str(),
                        PatternRows(s.pattern).c_str());
            return;
        }
        std::printf("%s\t%s\t%s\n", Common("line", code, s, "-").c_str(), Pen(s.firstPen.get()).c_str(),
                    Pen(s.secondPen.get()).c_str());
    });
    typ.ForEachPolygonStyle([](uint32_t code, const GarminPolygonStyle& s) {
        // Polygons alone fill the draw-order column. Of the mask brush just its presence is shown.
        std::printf("%s\t%s\t%s\n", Common("polygon", code, s, std::to_string(s.drawOrder)).c_str(),
                    Brush(s.fillBrush.get()).c_str(), s.maskBrush ? "mask" : "-");
    });
    return 0;
}

// A point's icon with its transparency, or with "line:CODE" / "polygon:CODE" the pattern
// of a line or polygon (transparent where colour 0 is), scaled by an optional factor.
int TypIcon(const lvtool::Args& args)
{
    const char* usage = "typ-icon FILE [line:|polygon:]CODE OUT.png [SCALE]";
    if (args.size() != 3 && args.size() != 4)
        return lvtool::Usage(usage);
    LoadedTyp loaded;
    std::string error;
    if (!LoadTyp(args[0], loaded, error))
        return lvtool::Fail(error);
    const GarminTyp& typ = loaded.typ;
    std::string what = args[1];
    std::string kind = "point";
    // Text before the first colon is the kind and the rest the code; without a colon the kind
    // stays "point". An unknown kind isn't caught here but ends in the usage message further down.
    if (const size_t colon = what.find(':'); colon != std::string::npos) {
        kind = what.substr(0, colon);
        what = what.substr(colon + 1);
    }
    // Base 0 reads the code as C would: 0x10 and 16 are the same code, while a leading 0 means
    // octal.
    const uint32_t code = static_cast<uint32_t>(std::strtoul(what.c_str(), nullptr, 0));
    const int scale = args.size() == 4 ? std::atoi(args[3].c_str()) : 1;
    // Text that isn't a number reads as 0 and so fails this test as well. It runs before the image
    // is made, which bounds the size of the scaled result.
    if (scale < 1 || scale > 64)
        return lvtool::Usage(usage);
    QImage image;
    if (kind == "point") {
        const GarminPointStyle* style = typ.FindPointStyle(code, GarminTyp::kNoLevel);
        if (!style || style->icon.empty())
            return lvtool::Fail(Format("point 0x%x has no icon", code));
        BITMAPINFOHEADER h;
        ReadDibHeader(style->icon, h);
        const int width = h.biWidth, height = h.biHeight / 2;
        const int stride = ((8 * width + 31) & ~31) / 8;
        const uint8_t* table = style->icon.data() + 40;
        const uint8_t* bits = table + 4 * h.biClrUsed;
        const uint8_t white = static_cast<uint8_t>(std::min<uint32_t>(h.biClrUsed - 1, 255));
        // The pixels are found by the same layout as in IconHash, and the two have to change
        // together. Masked pixels become 0, fully transparent; the others get alpha 255.
        image = QImage(width, height, QImage::Format_ARGB32);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const uint8_t mask = bits[(height - 1 - y) * stride + x];
                const uint8_t* c = table + 4 * bits[(2 * height - 1 - y) * stride + x];
                image.setPixel(x, y, mask == white ? 0u : 0xFF000000u | c[2] << 16 | c[1] << 8 | c[0]);
            }
    } else if (kind == "line" || kind == "polygon") {
        // At most one of the two pointers is set. A code without a style leaves both null and
        // falls through to the "has no pattern" failure, as does a line drawn with pens or a
        // polygon with a plain fill.
        const GarminLineStyle* line = kind == "line" ? typ.FindLineStyle(code, GarminTyp::kNoLevel) : nullptr;
        const GarminPolygonStyle* polygon =
            kind == "polygon" ? typ.FindPolygonStyle(code, GarminTyp::kNoLevel) : nullptr;
        const CBrush* brush = polygon ? polygon->fillBrush.get() : nullptr;
        if (line && !line->pattern.empty()) {
            BITMAPINFOHEADER h;
            ReadDibHeader(line->pattern, h);
            image = QImage(32, h.biHeight, QImage::Format_ARGB32);
            const uint8_t* table = line->pattern.data() + 40;
            for (int y = 0; y < h.biHeight; ++y)
                for (int x = 0; x < 32; ++x) {
                    const bool bit = TypPatternBit(line->pattern, x, y);
                    // The two palette entries are 4 bytes apart, the first for clear bits and the
                    // second for set bits.
                    const uint8_t* c = table + (bit ? 4 : 0);
                    image.setPixel(
                        x, y,
                        !bit && line->transparentPattern ? 0u : 0xFF000000u | c[2] << 16 | c[1] << 8 | c[0]);
                }
        } else if (brush && brush->GetStyle() == BS_DIBPATTERN) {
            image = QImage(brush->GetPatternWidth(), brush->GetPatternHeight(), QImage::Format_ARGB32);
            const CBrush* mask = polygon->maskBrush.get();
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    const size_t i = static_cast<size_t>(y) * image.width() + x;
                    // A zero pixel in the mask brush means transparent. The mask is read with the
                    // fill's own index, so it must be at least as large as the fill and laid out
                    // with the same width.
                    const bool clear = mask && mask->GetPattern()[i] == 0;
                    image.setPixel(x, y, clear ? 0u : 0xFF000000u | brush->GetPattern()[i]);
                }
        } else {
            return lvtool::Fail(Format("%s 0x%x has no pattern", kind.c_str(), code));
        }
    } else {
        return lvtool::Usage(usage);
    }
    // Qt's default scaling takes the nearest pixel, so each one becomes a sharp block of scale by
    // scale pixels and no new colours or half-transparent edges appear.
    if (scale > 1)
        image = image.scaled(image.width() * scale, image.height() * scale);
    // The image is saved beside the target and then renamed over it, so a failed save leaves an
    // earlier OUT.png as it was. The format is named in the call because the .tmp ending doesn't
    // tell Qt which one to use.
    const std::string temporary = args[2] + ".tmp";
    if (!image.save(QString::fromStdString(temporary), "PNG") ||
        std::rename(temporary.c_str(), args[2].c_str()) != 0) {
        std::remove(temporary.c_str());
        return lvtool::Fail("cannot write " + args[2]);
    }
    return 0;
}

// `position` counts wide characters, not bytes of the argument. For the text "a b" and position 2
// the line ends in ">>>b"; a position at or past the end has nothing left to show and reads
// "unexpected end".
void PrintError(const std::wstring& text, size_t position)
{
    std::string line = Format("error\t%zu\t", position);
    lvtool::AppendEscaped(line, position >= text.size() ? "unexpected end"
                                                        : ">>>" + EncodeUtf8(text.substr(position)));
    std::printf("%s\n", line.c_str());
}

int TypFilterCommand(const lvtool::Args& args)
{
    const char* usage = "typ-filter TEXT KIND CODE   (KIND: 0 polygon, 1 line, 2 point, or PGN, PLN, POI)";
    if (args.size() != 3)
        return lvtool::Usage(usage);
    const std::wstring text = Utf8ToWide(args[0]);
    // A negative answer means the word isn't one of the kind names, and it is then read as a
    // number.
    int kind = GarminTypFilter::KindOf(Utf8ToWide(args[1]));
    if (kind < 0)
        kind = std::atoi(args[1].c_str());
    const uint32_t code = static_cast<uint32_t>(std::strtoul(args[2].c_str(), nullptr, 0));
    GarminTypFilter filter(0xFFFF);
    size_t position = 0;
    if (!filter.Parse(text, &position)) {
        // A text that doesn't parse is a result of this command, not a failure: the error line
        // goes to standard output and the status stays 0. TileFilterCommand does the same.
        PrintError(text, position);
        return 0;
    }
    std::printf("mask\t0x%04x\n", filter.LevelMask(code, kind));
    return 0;
}

int TileFilterCommand(const lvtool::Args& args)
{
    if (args.size() != 1)
        return lvtool::Usage("tile-filter TEXT");
    const std::wstring text = Utf8ToWide(args[0]);
    GarminBoxExpression expression;
    size_t position = 0;
    if (!expression.Parse(text, &position)) {
        PrintError(text, position);
        return 0;
    }
    // Boxes are printed in the expression's own order, latitude before longitude for both corners.
    // An expression without boxes prints nothing.
    for (const GarminTileBox& box : expression.GetBoxes())
        std::printf("box\t%s\t%.9g\t%.9g\t%.9g\t%.9g\n", box.exclude ? "exclude" : "include", box.lat1,
                    box.lon1, box.lat2, box.lon2);
    return 0;
}

} // namespace

LV_TOOL_COMMAND("typ-dump", "typ-dump FILE", TypDump);
LV_TOOL_COMMAND("typ-icon", "typ-icon FILE [line:|polygon:]CODE OUT.png [SCALE]", TypIcon);
LV_TOOL_COMMAND("typ-filter", "typ-filter TEXT KIND CODE", TypFilterCommand);
LV_TOOL_COMMAND("tile-filter", "tile-filter TEXT", TileFilterCommand);
