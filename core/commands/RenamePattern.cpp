/*
 * Turns a renaming pattern into a list of tokens once, then builds the text of each point from
 * that list without parsing again. Compile splits the pattern into literals and placeholders,
 * SetTime fixes the instant for local dates, and Format walks the tokens and appends to the
 * caller's string. Format changes nothing in the object, so one compiled pattern serves any number
 * of points, but both other calls must come first if %d is to show a date.
 */
#include "core/commands/RenamePattern.h"

#include <cwchar>

#include "model/items/Route.h"
#include "model/items/Track.h"
#include "model/items/Waypoint.h"
#include "model/text/Format.h"
#include "model/geo/FormatLatLon.h"

namespace {

// Each letter here has its case in Format; one added without a case would compile to a placeholder
// that yields nothing.
constexpr std::wstring_view kLetters = L"igtGncpxyeEdD%";
constexpr std::wstring_view kFormatLetters = L"dDxy";
constexpr double kFeetPerMetre = 3.2808399;
// strftime's result at most, its terminating zero not counted.
constexpr size_t kMaxDateLength = 255;

bool IsDigit(wchar_t c)
{
    return c >= L'0' && c <= L'9';
}

// The date by strftime rules; nothing when it would pass kMaxDateLength characters.
void AppendDate(std::wstring& out, const std::wstring& format, const std::tm& time)
{
    // One element more than the limit, for the terminating zero. On overflow wcsftime returns 0
    // and leaves the buffer's content unspecified, so only the returned length decides what is
    // appended.
    wchar_t buffer[kMaxDateLength + 1];
    const size_t length = std::wcsftime(buffer, kMaxDateLength + 1, format.c_str(), &time);
    out.append(buffer, length);
}

// The name of the route that holds a list, or of the track that holds a segment.
std::wstring_view ItemName(const MetaItem& container)
{
    // The view points into the item's own name, so it must be used before that item changes. A
    // waypoint list gives an empty view.
    if (const Route* route = container.GetRoute())
        return route->m_name;
    if (container.GetKind() == MetaItem::kTrackSegment && container.GetParent())
        return container.GetParent()->m_name;
    return {};
}

} // namespace

void RenamePattern::Compile(std::wstring_view pattern)
{
    m_tokens.clear();
    const size_t n = pattern.size();
    size_t at = 0;
    // Adds the text from `start` up to the next "%" found at or after `from`, and moves `at`
    // there. A literal that itself begins with "%" must pass `from` one further, or it would be
    // empty and the loop would not advance.
    auto literalTo = [&](size_t start, size_t from) {
        const size_t end = std::min(pattern.find(L'%', from), n);
        m_tokens.push_back(
            {RenameToken::Kind::kLiteral, std::wstring(pattern.substr(start, end - start)), {}, 0});
        at = end;
    };
    while (at < n) {
        if (pattern[at] != L'%') {
            literalTo(at, at);
            continue;
        }
        size_t q = at + 1;
        int width = 0;
        // Cutting at every digit keeps the product small however long the run is: "%100i" goes 1,
        // 10, 64.
        for (; q < n && IsDigit(pattern[q]); ++q)
            width = std::min(width * 10 + (pattern[q] - L'0'), kMaxRenameWidth);
        if (q >= n || kLetters.find(pattern[q]) == std::wstring_view::npos) {
            // A lone "%" at the end, or no letter of ours after it: literal text.
            literalTo(at, at + 1);
            continue;
        }
        RenameToken token{RenameToken::Kind::kPlaceholder, std::wstring(1, pattern[q]), {}, width};
        if (kFormatLetters.find(pattern[q]) != std::wstring_view::npos) {
            // The search for the parenthesis runs over any "%" inside the format, so "%d(%H:%M)"
            // is one token with the format "%H:%M".
            const size_t close =
                q + 1 < n && pattern[q + 1] == L'(' ? pattern.find(L')', q + 2) : std::wstring_view::npos;
            if (close == std::wstring_view::npos) {
                literalTo(at, at + 1);
                continue;
            }
            token.m_format = pattern.substr(q + 2, close - q - 2);
            at = close + 1;
        } else {
            at = q + 1;
        }
        m_tokens.push_back(std::move(token));
    }
}

void RenamePattern::SetTime(int64_t time)
{
    m_time = time;
    const std::time_t t = static_cast<std::time_t>(time);
    // When the conversion fails, %d adds nothing.
    m_hasLocalTime = localtime_r(&t, &m_localTime) != nullptr;
}

void RenamePattern::Format(std::wstring& out, const RenamePointContext& context) const
{
    const Waypoint& point = *context.m_point;
    for (const RenameToken& token : m_tokens) {
        if (token.m_kind == RenameToken::Kind::kLiteral) {
            out += token.m_text;
            continue;
        }
        const int width = token.m_width;
        switch (token.m_text[0]) {
        case L'i':
            // Width 0 means no padding; with width 3, 7 gives "007".
            StrAppendFormat(out, L"%0*I64d", width, static_cast<long long>(context.m_index));
            break;
        case L'g':
            StrAppendFormat(out, L"%0*u", width, context.m_itemNumber);
            break;
        case L't':
            StrAppendFormat(out, L"%0*u", width, context.m_numberInList);
            break;
        case L'G':
            out += ItemName(context.m_container);
            break;
        case L'n':
            out += point.Name();
            break;
        case L'c':
            out += point.Comment();
            break;
        case L'p':
            out += context.m_prefix;
            break;
        case L'x':
            out += FormatLongitude(point.m_lat, point.m_lon, token.m_format);
            break;
        case L'y':
            out += FormatLatitude(point.m_lat, point.m_lon, token.m_format);
            break;
        case L'e':
        case L'E':
            // The "-" is not padded to the width. %g keeps six significant digits, so 1234.567 m
            // gives "1234.57".
            if (!point.HasElevation())
                out += L'-';
            else
                StrAppendFormat(out, L"%0*g", width,
                                token.m_text[0] == L'e' ? point.m_ele : point.m_ele * kFeetPerMetre);
            break;
        case L'd':
            if (m_hasLocalTime)
                AppendDate(out, token.m_format, m_localTime);
            break;
        case L'D':
            if (point.HasTime()) {
                const std::time_t t = static_cast<std::time_t>(point.m_time);
                std::tm utc{};
                if (gmtime_r(&t, &utc))
                    AppendDate(out, token.m_format, utc);
            }
            break;
        case L'%':
            out += L'%';
            break;
        default:
            break;
        }
    }
}
