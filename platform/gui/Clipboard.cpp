/*
 * Numbers clipboard formats by name, derives their MIME types and holds clipboard content in
 * memory. Names sit in one process-wide registry under a mutex, and a format number is the name's
 * index plus kFirstRegisteredFormat. The memory clipboard keeps text, image and byte formats
 * apart; its setters need a preceding Open, its getters do not check for one. The two free
 * functions run the whole sequence of Open, Empty, set and Close.
 */
#include "platform/gui/Clipboard.h"

#include <mutex>

namespace {

struct Registry {
    std::mutex mutex;
    // Names are only ever appended, so a number once given out keeps its meaning.
    std::vector<std::wstring> names; // format kFirstRegisteredFormat + i
};

Registry& GetRegistry()
{
    // Built on first use, so registering also works while other static objects are being
    // initialised.
    static Registry registry;
    return registry;
}

} // namespace

unsigned RegisterClipboardFormat(std::wstring_view name)
{
    if (name.empty())
        return 0;
    Registry& r = GetRegistry();
    // Search and append share one lock, so two threads registering the same name get the same
    // number.
    std::lock_guard lock(r.mutex);
    for (size_t i = 0; i < r.names.size(); ++i)
        if (r.names[i] == name)
            return kFirstRegisteredFormat + static_cast<unsigned>(i);
    r.names.emplace_back(name);
    return kFirstRegisteredFormat + static_cast<unsigned>(r.names.size() - 1);
}

std::wstring GetClipboardFormatName(unsigned format)
{
    Registry& r = GetRegistry();
    std::lock_guard lock(r.mutex);
    if (format < kFirstRegisteredFormat || format - kFirstRegisteredFormat >= r.names.size())
        return {};
    // Returned as a copy made under the lock, since a later registration may move the strings.
    return r.names[format - kFirstRegisteredFormat];
}

std::string ClipboardMimeType(unsigned format)
{
    if (format == CF_TEXT || format == CF_UNICODETEXT)
        return "text/plain";
    if (format == CF_BITMAP)
        return "image/png";
    std::wstring name = GetClipboardFormatName(format);
    if (name.empty())
        return {};
    std::string mime = "application/x-lomvarendo-";
    // The underscore is itself written as a code: "A_b" ends up as "a_95b".
    for (wchar_t c : name) {
        if (c == L' ')
            mime += '-';
        else if (c >= L'A' && c <= L'Z')
            mime += static_cast<char>(c - L'A' + 'a');
        else if ((c >= L'a' && c <= L'z') || (c >= L'0' && c <= L'9') || c == L'-' || c == L'.')
            mime += static_cast<char>(c);
        else // outside the MIME token characters: its code, so names stay distinct
            mime += "_" + std::to_string(static_cast<uint32_t>(c));
    }
    return mime;
}

bool MemoryClipboard::Open(HWND)
{
    // Openings do not nest: a second Open fails, and one Close ends the first.
    if (m_open)
        return false;
    m_open = true;
    return true;
}

bool MemoryClipboard::Empty()
{
    if (!m_open)
        return false;
    m_data.clear();
    m_text.clear();
    m_hasText = false;
    m_image = {};
    return true;
}

bool MemoryClipboard::SetData(unsigned format, std::string_view bytes)
{
    // CF_TEXT has no registered name and is let through separately; Unicode text and bitmaps are
    // refused here and go through their own setters.
    if (!m_open || (format != CF_TEXT && GetClipboardFormatName(format).empty()))
        return false;
    m_data[format] = std::string(bytes);
    return true;
}

bool MemoryClipboard::GetData(unsigned format, std::string& bytes) const
{
    auto it = m_data.find(format);
    if (it == m_data.end())
        return false;
    bytes = it->second;
    return true;
}

bool MemoryClipboard::IsFormatAvailable(unsigned format) const
{
    if (format == CF_UNICODETEXT)
        return m_hasText;
    if (format == CF_BITMAP)
        return !m_image.IsEmpty();
    // CF_TEXT counts only when its bytes were set; Unicode text does not supply it.
    return m_data.count(format) > 0;
}

bool MemoryClipboard::SetUnicodeText(std::wstring_view text)
{
    if (!m_open)
        return false;
    m_text = text;
    // Lets an empty string count as text that is present, which m_text alone could not show.
    m_hasText = true;
    return true;
}

bool MemoryClipboard::GetUnicodeText(std::wstring& text) const
{
    if (!m_hasText)
        return false;
    text = m_text;
    return true;
}

bool MemoryClipboard::SetImage(const ClipboardImage& image)
{
    if (!m_open || image.IsEmpty())
        return false;
    m_image = image;
    return true;
}

bool MemoryClipboard::GetImage(ClipboardImage& image) const
{
    if (m_image.IsEmpty())
        return false;
    image = m_image;
    return true;
}

bool SetClipboardText(IClipboard& clipboard, HWND owner, std::wstring_view text)
{
    if (text.empty() || !clipboard.Open(owner))
        return false;
    // If emptying fails nothing is placed, but Close still runs because Open succeeded.
    bool ok = clipboard.Empty() && clipboard.SetUnicodeText(text);
    clipboard.Close();
    return ok;
}

bool SetClipboardImage(IClipboard& clipboard, HWND owner, const ClipboardImage& image)
{
    if (image.IsEmpty() || !clipboard.Open(owner))
        return false;
    bool ok = clipboard.Empty() && clipboard.SetImage(image);
    clipboard.Close();
    return ok;
}
