#include "garmin/img/GarminCodePage.h"

#include <cerrno>
#include <cstdio>
#include <iconv.h>

#include "model/text/TextEncoding.h"

namespace {

constexpr wchar_t kReplacement = 0xFFFD;

// One open converter per thread, kept for the code page used last: a map set uses one
// code page, and opening a converter costs more than decoding a label.
class Converter {
public:
    ~Converter() { Close(); }

    iconv_t Get(uint16_t codePage)
    {
        if (m_open && m_codePage == codePage)
            return m_handle;
        Close();
        char name[16];
        if (codePage == 65001)
            std::snprintf(name, sizeof name, "UTF-8");
        else
            std::snprintf(name, sizeof name, "CP%u", static_cast<unsigned>(codePage));
        m_handle = iconv_open("WCHAR_T", name);
        m_open = m_handle != reinterpret_cast<iconv_t>(-1);
        m_codePage = codePage;
        return m_open ? m_handle : reinterpret_cast<iconv_t>(-1);
    }

private:
    void Close()
    {
        if (m_open)
            iconv_close(m_handle);
        m_open = false;
    }

    iconv_t m_handle = reinterpret_cast<iconv_t>(-1);
    uint16_t m_codePage = 0;
    bool m_open = false;
};

} // namespace

bool CodePageToWide(const char* bytes, size_t count, uint16_t codePage, std::wstring& out)
{
    out.clear();
    if (codePage == 0 || codePage == 1252)
        return AnsiToWide(std::string_view(bytes, count), out);

    thread_local Converter converter;
    iconv_t cd = converter.Get(codePage);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    iconv(cd, nullptr, nullptr, nullptr, nullptr); // back to the initial shift state

    wchar_t buffer[256];
    char* in = const_cast<char*>(bytes);
    size_t inLeft = count;
    while (inLeft > 0) {
        char* outPtr = reinterpret_cast<char*>(buffer);
        size_t outLeft = sizeof buffer;
        size_t result = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, (sizeof buffer - outLeft) / sizeof(wchar_t));
        if (result != static_cast<size_t>(-1))
            continue;
        if (errno == E2BIG)
            continue;
        // An invalid or cut-off sequence: one replacement per byte skipped.
        out.push_back(kReplacement);
        if (errno == EINVAL)
            break;
        ++in;
        --inLeft;
    }
    return true;
}
