// One printf-like conversion in a format the user wrote (coordinate and label patterns),
// read and applied by our own code: such text never reaches printf, so "%*d" or "%n" in a
// setting cannot read arguments that were never passed.
#pragma once

#include <string>
#include <string_view>

struct UserFormatConversion {
    static constexpr int kMaxWidth = 64;
    static constexpr int kMaxPrecision = 20;

    // Reads the characters between '%' and the conversion letter: flags from "-+ 0#", a
    // decimal width, '.' and a decimal precision, and at most one length letter 'l', 'L' or
    // 'h' (which changes nothing). Larger widths and precisions are cut to the caps. False
    // for anything else ('*' included); the conv then keeps what it had read.
    bool Parse(std::wstring_view text);

    // printf's %d, %f, %g and %s with these flags, width and precision, in the C locale.
    void AppendInteger(std::wstring& out, long long value) const;
    // %d of a number given as sign and magnitude, so that a negative 0 keeps its sign.
    void AppendSignedMagnitude(std::wstring& out, unsigned long long magnitude, bool negative) const;
    void AppendFixed(std::wstring& out, double value) const;
    void AppendGeneral(std::wstring& out, double value) const;
    void AppendText(std::wstring& out, std::wstring_view text) const;

    bool m_leftAlign = false; // '-'
    bool m_plusSign = false;  // '+'
    bool m_spaceSign = false; // ' '
    bool m_zeroPad = false;   // '0'
    bool m_alternate = false; // '#'
    int m_width = 0;
    int m_precision = -1; // none given
};
