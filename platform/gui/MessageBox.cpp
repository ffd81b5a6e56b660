/*
 * Routes each box to the first taker: the active script, then the window layer, then standard
 * error with the safe answer. Scripts form a chain through m_previous, whose head g_script is
 * guarded by g_scriptMutex; each script guards its own record with a second mutex, taken after the
 * first when a box is answered.
 */
#include "platform/gui/MessageBox.h"

#include <cstdio>
#include <string>

#include "platform/Utf8.h"
#include "platform/gui/WindowLayer.h"

namespace {

std::mutex g_scriptMutex;
ScriptedMessageBoxes* g_script = nullptr;

} // namespace

int SafeMessageBoxAnswer(unsigned type)
{
    // The mask strips icon and default button: 0x34 leaves 0x4, a Yes/No box, answered No.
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
        // Held while the script answers, so that its destructor cannot finish meanwhile. It is
        // released before the window layer is asked, so other boxes are not blocked while one is
        // shown.
        std::lock_guard lock(g_scriptMutex);
        if (g_script)
            return g_script->Answer({owner, std::wstring(text), std::wstring(caption), type});
    }
    if (std::shared_ptr<IWindowLayer> layer = GetWindowLayer())
        return layer->ShowMessageBox(owner, text, caption, type);
    std::fprintf(stderr, "%s: %s\n", EncodeUtf8(caption).c_str(), EncodeUtf8(text).c_str());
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
    // m_next stops at the number of answers, so this cannot wrap below zero.
    return m_answers.size() - m_next;
}
