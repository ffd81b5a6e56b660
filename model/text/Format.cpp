#include "model/text/Format.h"

#include <clocale>
#include <cstdio>
#include <cwchar>
#include <locale.h>
#include <vector>

namespace {

// Switches the calling thread to C.UTF-8 for the lifetime of the object, so "%lf" writes
// a point under de_DE as under C, and narrow UTF-8 arguments of wide formats convert.
// uselocale is per thread and leaves other threads alone.
class CLocaleScope {
public:
    CLocaleScope() : m_previous(uselocale(CLocale())) {}
    ~CLocaleScope() { uselocale(m_previous); }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    static locale_t CLocale()
    {
        static locale_t c = [] {
            locale_t l = newlocale(LC_ALL_MASK, "C.UTF-8", static_cast<locale_t>(0));
            return l ? l : newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
        }();
        return c;
    }
    locale_t m_previous;
};

// Rewrites a Windows-style format into the glibc form. In a wide format Windows reads %s
// as wide text while glibc reads it as narrow, so text conversions are made explicit.
template <class Char> std::basic_string<Char> Translate(const Char* format, bool wide)
{
    std::basic_string<Char> out;
    for (const Char* p = format; *p; ++p) {
        out += *p;
        if (*p != '%')
            continue;
        ++p;
        if (*p == '%') {
            out += *p;
            continue;
        }
        // flags, width, precision
        while (*p && (*p == '-' || *p == '+' || *p == ' ' || *p == '#' || *p == '0' || *p == '*' ||
                      *p == '.' || (*p >= '1' && *p <= '9')))
            out += *p++;
        if (!*p)
            break;
        // length modifiers
        bool narrowText = false, wideText = false;
        if (*p == 'I') {
            if (p[1] == '6' && p[2] == '4') {
                out += 'l';
                out += 'l';
                p += 3;
            } else if (p[1] == '3' && p[2] == '2') {
                p += 3;
            } else {
                out += 'z';
                ++p;
            }
        } else if (*p == 'h' && (p[1] == 's' || p[1] == 'c' || p[1] == 'S' || p[1] == 'C')) {
            narrowText = true;
            ++p;
        } else if ((*p == 'l' || *p == 'w') && (p[1] == 's' || p[1] == 'c' || p[1] == 'S' || p[1] == 'C')) {
            wideText = true;
            ++p;
        } else {
            while (*p == 'h' || *p == 'l' || *p == 'L' || *p == 'z' || *p == 'j' || *p == 't' || *p == 'q')
                out += *p++;
        }
        if (!*p)
            break;
        Char conv = *p;
        bool isText = conv == 's' || conv == 'c' || conv == 'S' || conv == 'C';
        if (isText) {
            bool upper = conv == 'S' || conv == 'C';
            bool takesWide = wideText || (!narrowText && (wide ? !upper : upper));
            if (takesWide)
                out += 'l';
            out += (conv == 'S' || conv == 's') ? Char('s') : Char('c');
        } else {
            out += conv;
        }
    }
    return out;
}

} // namespace

std::wstring StrFormatV(const wchar_t* format, va_list args)
{
    if (!format)
        return {};
    std::wstring translated = Translate(format, true);
    CLocaleScope cLocale;
    std::vector<wchar_t> buffer(256);
    // vswprintf reports truncation and encoding errors alike with -1, so grow until it fits
    // and give up at a size no formatted line of ours reaches.
    for (;;) {
        va_list copy;
        va_copy(copy, args);
        int n = std::vswprintf(buffer.data(), buffer.size(), translated.c_str(), copy);
        va_end(copy);
        if (n >= 0)
            return std::wstring(buffer.data(), static_cast<size_t>(n));
        if (buffer.size() >= (1u << 20))
            return {};
        buffer.resize(buffer.size() * 4);
    }
}

std::wstring StrFormat(const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    std::wstring s = StrFormatV(format, args);
    va_end(args);
    return s;
}

void StrAppendFormat(std::wstring& out, const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    out += StrFormatV(format, args);
    va_end(args);
}

std::string StrFormatAV(const char* format, va_list args)
{
    if (!format)
        return {};
    std::string translated = Translate(format, false);
    CLocaleScope cLocale;
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, translated.c_str(), copy);
    va_end(copy);
    if (n <= 0)
        return {};
    std::string out(static_cast<size_t>(n), '\0');
    va_copy(copy, args);
    std::vsnprintf(out.data(), out.size() + 1, translated.c_str(), copy);
    va_end(copy);
    return out;
}

std::string StrFormatA(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string s = StrFormatAV(format, args);
    va_end(args);
    return s;
}
