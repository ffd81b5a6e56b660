/*
 * Walks the menu with a stack holding one level per open menu, the top one giving the current
 * item. Next has to succeed once before an item is current. The stack is empty again at the end,
 * so a further call starts over. Item counts are taken on entering a menu, so items should not be
 * added or removed during the walk.
 */
#include "platform/gui/MenuIterator.h"

bool CMenuIterator::Next()
{
    if (m_stack.empty()) {
        if (m_menu->GetMenuItemCount() == 0)
            return false;
        m_stack.push_back({m_menu, 0, m_menu->GetMenuItemCount()});
        return true;
    }
    const Level& top = m_stack.back();
    // The pop-up itself was visited by the previous call, so its items come next. An empty pop-up
    // is passed over like a command.
    if (CMenu* sub = top.menu->GetSubMenu(top.pos); sub && sub->GetMenuItemCount() > 0) {
        m_stack.push_back({sub, 0, sub->GetMenuItemCount()});
        return true;
    }
    while (!m_stack.empty()) {
        Level& level = m_stack.back();
        // After the last item of a pop-up its level is popped, and the parent moves on from the
        // pop-up's own position.
        if (++level.pos < level.count)
            return true;
        m_stack.pop_back();
    }
    return false;
}

int CMenuIterator::GetItemID() const
{
    if (m_stack.empty())
        return -1;
    return m_stack.back().menu->GetMenuItemID(m_stack.back().pos);
}

bool CMenuIterator::IsCommand() const
{
    int id = GetItemID();
    return id != 0 && id != -1;
}

std::wstring CMenuIterator::CleanCaption(const std::wstring& caption)
{
    std::wstring text = caption;
    // "Sa&ve\tCtrl+S" becomes "Save", while "A&&B" keeps both marks.
    if (size_t amp = text.find(L'&');
        amp != std::wstring::npos && (amp + 1 >= text.size() || text[amp + 1] != L'&'))
        text.erase(amp, 1);
    if (size_t tab = text.find(L'\t'); tab != std::wstring::npos)
        text.resize(tab);
    return text;
}

bool CMenuIterator::GetItemText(std::wstring& text) const
{
    if (m_stack.empty())
        return false;
    text = CleanCaption(m_stack.back().menu->GetMenuString(m_stack.back().pos));
    return true;
}

bool CMenuIterator::GetItemPath(std::wstring& text, const wchar_t* separator) const
{
    if (m_stack.empty())
        return false;
    std::wstring path;
    for (size_t i = 0; i < m_stack.size(); ++i) {
        if (i > 0 && separator)
            path += separator;
        path += CleanCaption(m_stack[i].menu->GetMenuString(m_stack[i].pos));
    }
    text = std::move(path);
    return true;
}

bool CMenuIterator::SetItemShortcutText(const std::wstring& keyText)
{
    if (!IsCommand())
        return false;
    const Level& top = m_stack.back();
    const CMenu::Item* item = top.menu->GetItem(top.pos);
    // Without a tab, find gives npos and substr takes the whole caption.
    std::wstring caption = item->text.substr(0, item->text.find(L'\t'));
    if (!keyText.empty())
        caption += L'\t' + keyText;
    // ModifyMenu rebuilds the item from its arguments, so the old state and id are passed back to
    // keep a tick or greying.
    return top.menu->ModifyMenu(top.pos, MF_BYPOSITION | MF_STRING | item->state, item->id, caption);
}
