// Text of CQtDC: fonts from LOGFONTs, TextOut with its alignments, DrawText, extents.
#include <algorithm>
#include <cmath>
#include <cwchar>
#include <string>
#include <unordered_map>

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QString>

#include "platform/qt/QtDC.h"
#include "platform/qt/detail/DCImpl.h"
#include "platform/qt/detail/PixelStamp.h"
#include "platform/qt/detail/Pixels.h"

using platform::qt::detail::DCState;
using platform::qt::detail::Surface;

namespace {

QString ToQString(std::wstring_view text)
{
    return QString::fromWCharArray(text.data(), qsizetype(text.size()));
}

// Compares whole names without regard to case: "courier new" matches, "Courier New CE" does not.
// The length is compared first, so std::equal cannot read past the end of the name.
bool FaceIs(const std::wstring& face, std::initializer_list<const wchar_t*> names)
{
    for (const wchar_t* name : names) {
        if (face.size() == std::wcslen(name) &&
            std::equal(face.begin(), face.end(), name,
                       [](wchar_t a, wchar_t b) { return towlower(a) == towlower(b); }))
            return true;
    }
    return false;
}

// The family standing in for a Windows face.
QString Family(const LOGFONT& font)
{
    const std::wstring face(font.lfFaceName);
    constexpr uint8_t kFixedPitch = 1;
    // The low two bits hold the pitch. They are tested before the serif names, so a fixed-pitch
    // request gets the monospaced family whatever face it names.
    if ((font.lfPitchAndFamily & 3) == kFixedPitch ||
        FaceIs(face, {L"Courier New", L"Courier", L"Consolas", L"Lucida Console", L"Terminal", L"Fixedsys"}))
        return QStringLiteral("DejaVu Sans Mono");
    if (FaceIs(face, {L"Times New Roman", L"Times", L"Georgia", L"Cambria"}))
        return QStringLiteral("DejaVu Serif");
    return QStringLiteral("DejaVu Sans");
}

} // namespace

namespace platform::qt::detail {

// Builds the font without antialiasing. StampText depends on this: its stamps expect the text
// colour and the background as the only pixels.
QFont ToQFont(const LOGFONT& logFont)
{
    QFont font(Family(logFont));
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::PreferMatch));
    font.setHintingPreference(QFont::PreferFullHinting);
    // A weight of 0 means the default, FW_NORMAL; others are held to Qt's range, so 1000 becomes
    // 900.
    font.setWeight(QFont::Weight(std::clamp(logFont.lfWeight ? int(logFont.lfWeight) : FW_NORMAL, 100, 900)));
    font.setItalic(logFont.lfItalic != 0);
    font.setUnderline(logFont.lfUnderline != 0);
    font.setStrikeOut(logFont.lfStrikeOut != 0);
    // A negative height is the em size; a positive one the cell, ascent and descent.
    int height = logFont.lfHeight;
    if (height == 0)
        height = -12;
    if (height < 0) {
        font.setPixelSize(std::max(1, -height));
    } else {
        // The pixel size for a given cell is unknown beforehand, so the font is measured at 100
        // pixels and scaled. If ascent and descent add up to 116 there, a height of 16 gives 1600
        // / 116, rounded to 14.
        font.setPixelSize(100);
        const QFontMetricsF m(font);
        font.setPixelSize(std::max(1, int(std::lround(height * 100 / (m.ascent() + m.descent())))));
    }
    return font;
}

} // namespace platform::qt::detail

namespace {

// Compared field by field, and the face only up to its terminator, so leftover characters behind
// the name do not make two equal fonts differ.
bool SameFont(const LOGFONT& a, const LOGFONT& b)
{
    return a.lfHeight == b.lfHeight && a.lfWidth == b.lfWidth && a.lfEscapement == b.lfEscapement &&
           a.lfOrientation == b.lfOrientation && a.lfWeight == b.lfWeight && a.lfItalic == b.lfItalic &&
           a.lfUnderline == b.lfUnderline && a.lfStrikeOut == b.lfStrikeOut && a.lfCharSet == b.lfCharSet &&
           a.lfOutPrecision == b.lfOutPrecision && a.lfClipPrecision == b.lfClipPrecision &&
           a.lfQuality == b.lfQuality && a.lfPitchAndFamily == b.lfPitchAndFamily &&
           std::wcsncmp(a.lfFaceName, b.lfFaceName, LF_FACESIZE) == 0;
}

// Brings the DC's font cache in line with the selected font and returns it. The reference is to
// the cache itself, so its contents change when another font is selected and this is called again.
const CQtDC::Impl::FontCache& CurrentFont(const CQtDC::Impl& impl)
{
    CQtDC::Impl::FontCache& cache = impl.fontCache;
    const LOGFONT& selected = impl.state.font->GetLogFont();
    if (!cache.metrics || !SameFont(cache.logFont, selected)) {
        cache.logFont = selected;
        cache.font = platform::qt::detail::ToQFont(selected);
        cache.metrics.emplace(cache.font);
        // These belong to the previous font; GetTextMetrics fills them again when asked.
        cache.textMetrics.reset();
    }
    return cache;
}

// The painter turned so that text runs along the escapement from the reference point, in
// logical units.
QTransform TextTransform(const CQtDC::Impl& impl, int x, int y)
{
    QTransform t;
    // The later call acts first on a point: text is rotated about its own origin, then moved to
    // (x, y), then taken to device pixels. Escapement counts tenths of a degree counterclockwise
    // while Qt turns clockwise, so 900 becomes rotate(-90).
    t.translate(x, y);
    const int escapement = impl.state.font->GetLogFont().lfEscapement;
    if (escapement)
        t.rotate(-escapement / 10.0);
    return t * impl.ToDevice();
}

// A text drawn in place by whole device pixels is laid from its stamp (PixelStamp.h):
// the labels of a map are drawn again on every paint, and shaping them is the dearest part
// of drawing them. False when the text is not one to stamp, having drawn nothing.
bool StampText(Surface& surface, const CQtDC::Impl& impl, const QTransform& transform, QPointF at,
               const QString& string)
{
    using platform::qt::detail::PutKey;
    const DCState& s = impl.state;
    // Scaled or turned text, or text at a fraction of a pixel, would give other pixels than the
    // stamp holds, so only whole translations pass.
    if (!platform::qt::detail::CanStamp(surface, s) || transform.type() > QTransform::TxTranslate ||
        transform.dx() != std::round(transform.dx()) || transform.dy() != std::round(transform.dy()))
        return false;
    const CQtDC::Impl::FontCache& cached = CurrentFont(impl);
    const LOGFONT& f = cached.logFont;
    const uint32_t textPixel = platform::qt::detail::ToPixel(s.textColor);
    // Made again for every text: the buffer keeps its room.
    thread_local std::string key;
    key.clear();
    // The halves are taken as unsigned so that a negative height does not spread its sign: height
    // -12 with width 0 packs as 0xFFFFFFF4 above 0.
    const auto pair = [](uint32_t high, uint32_t low) { return int64_t(uint64_t{high} << 32 | low); };
    PutKey(key, pair(uint32_t(f.lfHeight), uint32_t(f.lfWidth)));
    PutKey(key, pair(uint32_t(f.lfWeight), uint32_t{f.lfItalic} << 24 | uint32_t{f.lfUnderline} << 16 |
                                               uint32_t{f.lfStrikeOut} << 8 | f.lfPitchAndFamily));
    PutKey(key, pair(f.lfCharSet, textPixel));
    const size_t face = std::wcslen(f.lfFaceName);
    // The length goes before the face so that the end of the face and the start of the text cannot
    // be confused. The text comes last and needs no length.
    PutKey(key, int64_t(face));
    key.append(reinterpret_cast<const char*>(f.lfFaceName), face * sizeof(wchar_t));
    key.append(reinterpret_cast<const char*>(string.utf16()), size_t(string.size()) * sizeof(char16_t));
    // Where the glyphs and their lines may reach from the text's origin, with room for
    // overhangs.
    const QFontMetricsF& metrics = *cached.metrics;
    // Both terms are already whole, the transform by the test above and `at` by TextOut's
    // rounding, so the casts drop nothing.
    const QPoint origin(int(transform.dx() + at.x()), int(transform.dy() + at.y()));
    // The shift takes `at` out again, so the text's origin falls at minus the box's corner
    // whatever the alignment. That is why alignment is not in the key: it enters through `origin`
    // when the stamp is laid. A default DCState keeps the caller's clip out of a stamp that will
    // be reused under other clips.
    const auto make = [&](Surface& scratch, QRect box) {
        QPainter* p = platform::qt::detail::ReadyPainter(scratch, DCState());
        if (!p)
            return;
        p->setTransform(QTransform::fromTranslate(-box.left() - at.x(), -box.top() - at.y()));
        p->setFont(cached.font);
        p->setPen(platform::qt::detail::ToQColor(s.textColor));
        p->drawText(at, string);
    };
    const auto measured = [&]() -> std::optional<platform::qt::detail::PixelStamp> {
        // The ink box alone may miss underlines or blanks, so it is joined with the full cell. The
        // margin grows with the font: a height of 16 adds 2 + 4 = 6 pixels on each side.
        const QRectF ink = metrics.boundingRect(string).united(QRectF(
            0, -metrics.ascent(), metrics.horizontalAdvance(string), metrics.ascent() + metrics.descent()));
        const int room = 2 + int(std::ceil(metrics.height() / 4));
        const QRect box = ink.toAlignedRect().adjusted(-room, -room, room, room);
        return platform::qt::detail::DrawStamp(box.size(), box.topLeft(), {textPixel},
                                               [&](Surface& scratch) { make(scratch, box); });
    };
    // Null the first time a text is met and when it is too large to stamp; TextOut then paints it
    // itself.
    const platform::qt::detail::PixelStamp* stamp = platform::qt::detail::FindStamp(key, measured);
    if (!stamp)
        return false;
    stamp->Lay(surface, s, origin);
    return true;
}

} // namespace

// Works out the offset from the reference point to the baseline start, then takes one of three
// ways: outlines into an open path, a stamp, or the painter.
bool CQtDC::TextOut(int x, int y, std::wstring_view text)
{
    DCState& s = m_impl->state;
    const bool updateCp = s.textAlign & TA_UPDATECP;
    if (updateCp) {
        x = s.position.x;
        y = s.position.y;
    }
    const CQtDC::Impl::FontCache& cached = CurrentFont(*m_impl);
    const QFont& font = cached.font;
    const QFontMetricsF& metrics = *cached.metrics;
    const QString string = ToQString(text);
    // Measuring shapes the text as drawing does: only where the width is used.
    const bool needsWidth = (s.textAlign & TA_CENTER) != 0 || updateCp || s.bkMode == OPAQUE;
    const double width = needsWidth ? metrics.horizontalAdvance(string) : 0;
    double dx = 0;
    // TA_RIGHT is one of the two bits of TA_CENTER, so the field is masked and compared as a
    // whole; testing a single bit would take centred text for right-aligned.
    switch (s.textAlign & TA_CENTER) {
    case TA_RIGHT:
        dx = -width;
        break;
    case TA_CENTER:
        dx = -width / 2;
        break;
    default:
        break;
    }
    // The painter places text by its baseline, so top-aligned text moves down by the ascent, and
    // bottom-aligned text up by the descent. TA_BASELINE likewise contains the TA_BOTTOM bit,
    // hence the masked switch.
    double baseline = metrics.ascent();
    switch (s.textAlign & TA_BASELINE) {
    case TA_BASELINE:
        baseline = 0;
        break;
    case TA_BOTTOM:
        baseline = -metrics.descent();
        break;
    default:
        break;
    }
    // Done before any return, so text added to a path moves the position too. From x = 100 a width
    // of 40.6 leads to 141, or to 59 when right-aligned; centred text leaves the position alone.
    if (updateCp && (s.textAlign & TA_CENTER) != TA_CENTER)
        s.position.x =
            (s.textAlign & TA_CENTER) == TA_RIGHT ? int(std::lround(x - width)) : int(std::lround(x + width));
    const QTransform transform = TextTransform(*m_impl, x, y);
    // Whole offsets let stamped and painted text land on the same pixels, and StampText relies on
    // them.
    const double dxRounded = std::round(dx);
    const double baseRounded = std::round(baseline);
    if (m_impl->inPath) {
        QPainterPath glyphs;
        glyphs.addText(QPointF(dxRounded, baseRounded), font, string);
        // The outline is stored in device coordinates, so later changes of the mapping do not move
        // it.
        m_impl->path.addPath(transform.map(glyphs));
        return true;
    }
    // A stamp carries glyph pixels without the filled cell, so opaque text goes to the painter.
    if (s.bkMode != OPAQUE &&
        StampText(*m_surface, *m_impl, transform, QPointF(dxRounded, baseRounded), string))
        return true;
    QPainter* p = platform::qt::detail::ReadyPainter(*m_surface, s);
    if (!p)
        return false;
    p->setTransform(transform);
    // The cell is filled before the glyphs, which it would otherwise cover.
    if (s.bkMode == OPAQUE) {
        const QRectF cell(dxRounded, baseRounded - metrics.ascent(), std::round(width),
                          std::round(metrics.ascent() + metrics.descent()));
        p->fillRect(cell, platform::qt::detail::ToQColor(s.bkColor));
    }
    if (p->font() != font)
        p->setFont(font);
    p->setPen(platform::qt::detail::ToQColor(s.textColor));
    p->drawText(QPointF(dxRounded, baseRounded), string);
    return true;
}

CSize CQtDC::GetTextExtent(std::wstring_view text) const
{
    const CQtDC::Impl::FontCache& cached = CurrentFont(*m_impl);
    const QFontMetricsF& metrics = *cached.metrics;
    // Widths of one font kept from paint to paint: the map measures the same labels each
    // time, and measuring shapes the text.
    // Looked up by the text as given, without a copy.
    struct TextHash {
        using is_transparent = void;
        // With the transparent equality this lets find() take a view. It works because the
        // standard gives a string and a view of the same characters the same hash.
        size_t operator()(std::wstring_view text) const { return std::hash<std::wstring_view>()(text); }
    };
    struct Widths {
        LOGFONT font{};
        std::unordered_map<std::wstring, int, TextHash, std::equal_to<>> widths;
    };
    constexpr size_t kMaxWidths = 20000;
    thread_local Widths known;
    // The table is shared by all DCs of the thread and holds one font at a time, so a different
    // font empties it. The check comes before the lookup, as clearing later would invalidate
    // `found`.
    if (!SameFont(known.font, cached.logFont) || known.widths.size() >= kMaxWidths) {
        known.font = cached.logFont;
        known.widths.clear();
    }
    auto found = known.widths.find(text);
    if (found == known.widths.end())
        found = known.widths
                    .emplace(std::wstring(text), int(std::lround(metrics.horizontalAdvance(ToQString(text)))))
                    .first;
    // As tall as the cell of GetTextMetrics.
    return CSize(found->second, int(std::lround(metrics.ascent()) + std::lround(metrics.descent())));
}

bool CQtDC::GetTextMetrics(TEXTMETRIC& tm) const
{
    // Called for its effect: it refreshes the cache and drops metrics of an earlier font, so what
    // is found below belongs to the selected one.
    CurrentFont(*m_impl);
    CQtDC::Impl::FontCache& cached = m_impl->fontCache;
    // DrawText asks on every call: a label's measuring and drawing.
    if (cached.textMetrics) {
        tm = *cached.textMetrics;
        return true;
    }
    const QFont& font = cached.font;
    const QFontMetricsF& m = *cached.metrics;
    tm = TEXTMETRIC();
    tm.tmAscent = int(std::lround(m.ascent()));
    tm.tmDescent = int(std::lround(m.descent()));
    // The sum of the rounded parts, not the rounded sum: 11.5 and 3.5 give 12 + 4 = 16.
    // GetTextExtent rounds the same way, so both report one height.
    tm.tmHeight = tm.tmAscent + tm.tmDescent;
    // What the cell has beyond the em size: a cell of 16 for a 14-pixel font leaves 2.
    tm.tmInternalLeading = std::max(0, tm.tmHeight - font.pixelSize());
    tm.tmExternalLeading = std::max(0, int(std::lround(m.leading())));
    tm.tmAveCharWidth = int(std::lround(m.averageCharWidth()));
    tm.tmMaxCharWidth = int(std::lround(m.maxWidth()));
    tm.tmWeight = m_impl->state.font->GetLogFont().lfWeight;
    tm.tmItalic = m_impl->state.font->GetLogFont().lfItalic;
    tm.tmUnderlined = m_impl->state.font->GetLogFont().lfUnderline;
    cached.textMetrics = tm;
    return true;
}

namespace {

// "&x" marks a mnemonic and "&&" is an ampersand.
std::wstring StripPrefix(std::wstring_view text)
{
    std::wstring out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Steps over the mark and lets the next character through even if it is another ampersand:
        // "&File" gives "File", "A && B" gives "A & B". A lone mark at the end is dropped.
        if (text[i] == L'&' && i + 1 < text.size())
            ++i;
        else if (text[i] == L'&')
            continue;
        out += text[i];
    }
    return out;
}

// Breaks a paragraph into lines no wider than `width`, at blanks where it can.
std::vector<std::wstring> WrapWords(const std::wstring& paragraph, double width, const CDC& dc)
{
    // Fills each line greedily, measuring the line with the next word added. An empty paragraph
    // still gives one empty line, so blank lines keep their height.
    std::vector<std::wstring> lines;
    std::wstring line;
    size_t i = 0;
    while (i < paragraph.size()) {
        size_t end = paragraph.find(L' ', i);
        if (end == std::wstring::npos)
            end = paragraph.size();
        const std::wstring word = paragraph.substr(i, end - i);
        const std::wstring candidate = line.empty() ? word : line + L' ' + word;
        // A word that starts a line is taken without measuring, so one wider than `width` stays
        // whole and sticks out.
        if (!line.empty() && dc.GetTextExtent(candidate).cx > width) {
            lines.push_back(line);
            line = word;
        } else {
            line = candidate;
        }
        i = end + 1;
    }
    lines.push_back(line);
    return lines;
}

// The line cut to fit `width` with "..." at its end.
std::wstring EndEllipsis(const std::wstring& line, int width, const CDC& dc)
{
    if (dc.GetTextExtent(line).cx <= width)
        return line;
    std::wstring cut = line;
    // Drops one character at a time and measures with the dots attached. If even the dots are too
    // wide they are returned anyway.
    while (!cut.empty()) {
        cut.pop_back();
        if (dc.GetTextExtent(cut + L"...").cx <= width)
            return cut + L"...";
    }
    return L"...";
}

} // namespace

// Prepares the text, splits it into lines, shortens them, and then either measures or draws.
// Returns the height of all lines in both cases.
int CQtDC::DrawText(std::wstring_view text, CRect& rect, unsigned format)
{
    std::wstring all = (format & DT_NOPREFIX) ? std::wstring(text) : StripPrefix(text);
    if (format & DT_EXPANDTABS) {
        // A tab becomes eight blanks wherever it stands; it is not aligned to a column.
        std::wstring expanded;
        for (wchar_t c : all)
            expanded += c == L'\t' ? std::wstring(8, L' ') : std::wstring(1, c);
        all = expanded;
    }
    std::vector<std::wstring> lines;
    if (format & DT_SINGLELINE) {
        std::wstring line;
        // Each break character becomes its own blank, so "\r\n" leaves two.
        for (wchar_t c : all)
            line += (c == L'\n' || c == L'\r') ? L' ' : c;
        lines.push_back(line);
    } else {
        size_t start = 0;
        while (true) {
            // The text after the last newline is a line too, even when empty: "a\n" gives two
            // lines and an empty text one.
            size_t end = all.find(L'\n', start);
            std::wstring paragraph =
                all.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
            if (!paragraph.empty() && paragraph.back() == L'\r')
                paragraph.pop_back();
            if (format & DT_WORDBREAK) {
                for (auto& l : WrapWords(paragraph, rect.Width(), *this))
                    lines.push_back(l);
            } else {
                lines.push_back(paragraph);
            }
            if (end == std::wstring::npos)
                break;
            start = end + 1;
        }
    }
    // After wrapping, so each line is shortened by itself, including a word too long to wrap.
    if (format & DT_END_ELLIPSIS) {
        for (auto& line : lines)
            line = EndEllipsis(line, rect.Width(), *this);
    }
    TEXTMETRIC tm;
    GetTextMetrics(tm);
    const int lineHeight = tm.tmHeight;
    const int height = lineHeight * int(lines.size());
    // Only right and bottom are changed, and the return comes before anything is drawn or the DC's
    // state is touched.
    if (format & DT_CALCRECT) {
        int widest = 0;
        for (const auto& line : lines)
            widest = std::max(widest, GetTextExtent(line).cx);
        rect.right = rect.left + widest;
        rect.bottom = rect.top + height;
        return height;
    }
    int y = rect.top;
    // Vertical placement applies to single lines only: a 16-pixel line centred in a height of 30
    // starts 7 below the top.
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            y = rect.top + (rect.Height() - lineHeight) / 2;
        else if (format & DT_BOTTOM)
            y = rect.bottom - lineHeight;
    }
    // The clip and alignment set below are for this call only; RestoreDC gives the caller's back.
    const int saved = SaveDC();
    if (!(format & DT_NOCLIP))
        IntersectClipRect(rect);
    // Also clears TA_UPDATECP, with which TextOut would ignore the x and y computed here.
    SetTextAlign(TA_LEFT | TA_TOP);
    for (const auto& line : lines) {
        // Left-aligned lines are drawn without measuring them.
        int x = rect.left;
        if (format & DT_CENTER)
            x = rect.left + (rect.Width() - GetTextExtent(line).cx) / 2;
        else if (format & DT_RIGHT)
            x = rect.right - GetTextExtent(line).cx;
        TextOut(x, y, line);
        y += lineHeight;
    }
    RestoreDC(saved);
    return height;
}
