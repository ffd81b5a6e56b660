#include "platform/gui/MessageBox.h"

#include <cstdio>
#include <string>

#include "platform/gui/WindowLayer.h"

namespace {

std::mutex g_scriptMutex;
ScriptedMessageBoxes* g_script = nullptr;

// Enough UTF-8 for a diagnostic line; characters beyond Unicode become '?'.
std::string ToUtf8(std::wstring_view text)
{
    std::string out;
    for (wchar_t wc : text) {
        auto c = static_cast<uint32_t>(wc);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000 && (c < 0xD800 || c > 0xDFFF)) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c >= 0x10000 && c <= 0x10FFFF) {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += '?';
        }
    }
    return out;
}

} // namespace

int SafeMessageBoxAnswer(unsigned type)
{
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
    case MB_YESNOCANCEL:
        return IDCANCEL;
    case MB_YESNO:
        return IDNO;
    default:
        return IDOK;
    }
}

int MessageBox(HWND owner, std::wstring_view text, std::wstring_view caption, unsigned type)
{
    {
        std::lock_guard lock(g_scriptMutex);
        if (g_script)
            return g_script->Answer({owner, std::wstring(text), std::wstring(caption), type});
    }
    if (std::shared_ptr<IWindowLayer> layer = GetWindowLayer())
        return layer->ShowMessageBox(owner, text, caption, type);
    std::fprintf(stderr, "%s: %s\n", ToUtf8(caption).c_str(), ToUtf8(text).c_str());
    return SafeMessageBoxAnswer(type);
}

ScriptedMessageBoxes::ScriptedMessageBoxes(std::vector<int> answers) : m_answers(std::move(answers))
{
    std::lock_guard lock(g_scriptMutex);
    m_previous = g_script;
    g_script = this;
}

ScriptedMessageBoxes::~ScriptedMessageBoxes()
{
    std::lock_guard lock(g_scriptMutex);
    // Restores the one this replaced, even when scripts end out of order.
    if (g_script == this)
        g_script = m_previous;
}

int ScriptedMessageBoxes::Answer(Box box)
{
    std::lock_guard lock(m_mutex);
    unsigned type = box.type;
    m_boxes.push_back(std::move(box));
    return m_next < m_answers.size() ? m_answers[m_next++] : SafeMessageBoxAnswer(type);
}

std::vector<ScriptedMessageBoxes::Box> ScriptedMessageBoxes::Boxes() const
{
    std::lock_guard lock(m_mutex);
    return m_boxes;
}

size_t ScriptedMessageBoxes::Remaining() const
{
    std::lock_guard lock(m_mutex);
    return m_answers.size() - m_next;
}
