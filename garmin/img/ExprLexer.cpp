/*
 * Cuts a text into tokens for two small languages, one token per NextToken call, with m_cursor as
 * the only state that moves between calls. Blanks and closed block comments are skipped inside the
 * call; words, numbers, symbols and line comments are returned. The language decides which symbols
 * exist, what kinds they get and which of the two number readers runs. A sign is a token of its
 * own, so "-5" gives a symbol and then a number.
 */
#include "garmin/img/ExprLexer.h"

namespace {

bool IsDigit(wchar_t c)
{
    return c >= L'0' && c <= L'9';
}

bool IsLetter(wchar_t c)
{
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
}

int HexDigit(wchar_t c)
{
    if (IsDigit(c))
        return c - L'0';
    if (c >= L'a' && c <= L'f')
        return c - L'a' + 10;
    if (c >= L'A' && c <= L'F')
        return c - L'A' + 10;
    return -1;
}

// Limits the digits of a tile number to about what a double can hold.
constexpr int kMaxSignificantDigits = 16;
// Counts the "0x" too, which leaves eight hex digits, or 32 bits.
constexpr size_t kMaxHexChars = 10;
constexpr size_t kMaxDecimalChars = 12;

} // namespace

// Kinds depend on the language: a comma is 2 in Tile but 4 in the other. -1 means that the
// character is no symbol.
int ExprLexer::SymbolKind(wchar_t c) const
{
    if (m_language == Language::Tile) {
        switch (c) {
        case L',':
            return 2;
        case L'-':
            return 3;
        case L'+':
            return 4;
        case L':':
            return 5;
        default:
            return -1;
        }
    }
    switch (c) {
    case L'(':
        return 2;
    case L')':
        return 3;
    case L',':
        return 4;
    case L'-':
        return 5;
    case L':':
        return 6;
    default:
        return -1;
    }
}

// On a character or number it cannot read, the kind stays None and the cursor stays put, so a
// further call gives the same result; a caller's loop must stop at None as well as at the end of
// the text.
void ExprLexer::NextToken(ExprToken& token)
{
    const size_t end = m_text.size();
    for (;;) {
        // Reset on every pass, so that after skipped blanks or comments the position is that of
        // the token itself.
        token.kind = None();
        token.text.clear();
        token.number = 0;
        token.value = 0;
        token.position = m_cursor;
        if (m_cursor >= end) {
            token.kind = EndOfText();
            token.position = end;
            return;
        }
        const wchar_t c = m_text[m_cursor];
        // Line breaks count as blanks: a line comment ends at one, so a text may have lines.
        if (c == L'\t' || c == L' ' || c == L'\r' || c == L'\n') {
            ++m_cursor;
            continue;
        }
        // Zero at the last character, so a final '/' opens no comment.
        const wchar_t next = m_cursor + 1 < end ? m_text[m_cursor + 1] : 0;
        if (c == L'/' && next == L'/') {
            size_t stop = m_cursor;
            while (stop < end && m_text[stop] != L'\r' && m_text[stop] != L'\n')
                ++stop;
            token.text.assign(m_text.substr(m_cursor, stop - m_cursor));
            token.kind = LineComment();
            m_cursor = stop;
            return;
        }
        if (c == L'/' && next == L'*') {
            // Ends at the first '/' after a '*'; the opening star counts, so "/*/" is whole.
            size_t at = m_cursor + 2;
            while (at < end && !(m_text[at] == L'/' && m_text[at - 1] == L'*'))
                ++at;
            if (at >= end) {
                token.kind = OpenComment();
                m_cursor = end;
                return;
            }
            m_cursor = at + 1;
            continue;
        }
        if (IsLetter(c) || c == L'_') {
            size_t stop = m_cursor + 1;
            while (stop < end && (IsLetter(m_text[stop]) || IsDigit(m_text[stop]) || m_text[stop] == L'_'))
                ++stop;
            token.text.assign(m_text.substr(m_cursor, stop - m_cursor));
            token.kind = Word();
            m_cursor = stop;
            return;
        }
        if (IsDigit(c) || (m_language == Language::Tile && c == L'.')) {
            if (m_language == Language::Tile ? ReadTileNumber(token) : ReadTypNumber(token))
                token.kind = Number();
            return;
        }
        if (int kind = SymbolKind(c); kind >= 0) {
            token.text.assign(1, c);
            token.kind = kind;
            ++m_cursor;
        }
        return;
    }
}

// Reads digits with at most one dot; a second dot ends the number, so "1.2.3" gives "1.2" and then
// ".3". The cursor moves only on success.
bool ExprLexer::ReadTileNumber(ExprToken& token)
{
    const size_t end = m_text.size();
    size_t at = m_cursor;
    double value = 0;
    int significant = 0;
    int fractionDigits = 0;
    bool fraction = false;
    for (; at < end; ++at) {
        const wchar_t c = m_text[at];
        if (c == L'.') {
            if (fraction)
                break;
            fraction = true;
            continue;
        }
        if (!IsDigit(c))
            break;
        const int digit = c - L'0';
        if (!fraction) {
            // Leading zeros do not count: "007" has one significant digit.
            if (significant > 0 || digit != 0)
                ++significant;
            if (significant > kMaxSignificantDigits)
                return false;
            value = value * 10 + digit;
        } else {
            ++fractionDigits;
            if (digit != 0) {
                // Checked only at a nonzero digit, so trailing zeros are free however many follow.
                // Zeros before that digit do count: after "1." a nonzero digit may stand in place
                // 15 but not in place 16.
                if (fractionDigits + significant > kMaxSignificantDigits)
                    return false;
                // Each digit is divided by its own power of ten: "0.25" adds 2/10, then 5/100.
                double scale = 1;
                for (int k = 0; k < fractionDigits; ++k)
                    scale *= 10;
                value += digit / scale;
            }
        }
    }
    token.text.assign(m_text.substr(m_cursor, at - m_cursor));
    token.number = value;
    m_cursor = at;
    return true;
}

// Reads a decimal or "0x" number that must fit 32 bits; as above, a refusal leaves the cursor
// where it was.
bool ExprLexer::ReadTypNumber(ExprToken& token)
{
    const size_t end = m_text.size();
    size_t at = m_cursor;
    uint64_t value = 0;
    const bool hex = m_text[at] == L'0' && at + 1 < end && (m_text[at + 1] == L'x' || m_text[at + 1] == L'X');
    if (hex) {
        at += 2;
        const size_t digits = at;
        while (at < end && HexDigit(m_text[at]) >= 0)
            value = value * 16 + static_cast<uint64_t>(HexDigit(m_text[at++]));
        // A bare "0x" is refused. A long run of digits may wrap the value, but its length rules it
        // out here.
        if (at == digits || at - m_cursor > kMaxHexChars)
            return false;
    } else {
        while (at < end && IsDigit(m_text[at])) {
            value = value * 10 + static_cast<uint64_t>(m_text[at] - L'0');
            ++at;
            // Tested at each digit, so the value stays far below the 64-bit limit.
            if (at - m_cursor > kMaxDecimalChars)
                return false;
        }
    }
    // Twelve decimal digits fit the length limit but not 32 bits: such a number is refused.
    if (value > UINT32_MAX)
        return false;
    token.text.assign(m_text.substr(m_cursor, at - m_cursor));
    token.value = static_cast<uint32_t>(value);
    m_cursor = at;
    return true;
}
