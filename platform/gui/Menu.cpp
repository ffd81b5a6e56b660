/*
 * Implements the menu tree as a vector of items addressed by position. GetItem does the range
 * check for readers and modifiers alike, MakeItem builds commands and separators from flags, and
 * InsertPosition settles where new items go. Pop-ups enter only through InsertPopup, because the
 * flag-based calls have no menu to attach.
 */
#include "platform/gui/Menu.h"

int CMenu::GetMenuItemID(int pos) const
{
    const Item* item = GetItem(pos);
    if (!item || item->popup)
        return -1;
    return item->separator ? 0 : static_cast<int>(item->id);
}

CMenu* CMenu::GetSubMenu(int pos) const
{
    const Item* item = GetItem(pos);
    return item ? item->popup.get() : nullptr;
}

MenuPtr CMenu::GetSubMenuPtr(int pos) const
{
    const Item* item = GetItem(pos);
    return item ? item->popup : nullptr;
}

std::wstring CMenu::GetMenuString(int pos) const
{
    const Item* item = GetItem(pos);
    return item ? item->text : std::wstring();
}

unsigned CMenu::GetMenuState(int pos) const
{
    const Item* item = GetItem(pos);
    if (!item)
        return 0xFFFFFFFF;
    // Pop-up and separator bits are derived from the item, not stored in its state: a checked
    // pop-up reports 0x8 | 0x10 = 0x18.
    return item->state | (item->popup ? MF_POPUP : 0) | (item->separator ? MF_SEPARATOR : 0);
}

const CMenu::Item* CMenu::GetItem(int pos) const
{
    if (pos < 0 || pos >= GetMenuItemCount())
        return nullptr;
    // Points into the vector, so inserting or deleting items can leave the pointer dangling.
    return &m_items[static_cast<size_t>(pos)];
}

CMenu::Item CMenu::MakeItem(unsigned flags, unsigned id, std::wstring_view text)
{
    Item item;
    item.separator = (flags & MF_SEPARATOR) != 0;
    item.id = item.separator ? 0 : id;
    item.text = item.separator ? std::wstring() : std::wstring(text);
    // Other flags are dropped, so 0x408 (by position, checked) is stored as 0x8.
    item.state = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
    return item;
}

int CMenu::InsertPosition(int pos) const
{
    // With 3 items, both -1 and 7 become 3, the end of the vector.
    return pos < 0 || pos > GetMenuItemCount() ? GetMenuItemCount() : pos;
}

bool CMenu::AppendMenu(unsigned flags, unsigned id, std::wstring_view text)
{
    return InsertMenu(-1, flags, id, text);
}

bool CMenu::AppendPopup(MenuPtr popup, std::wstring_view text)
{
    return InsertPopup(-1, std::move(popup), text);
}

bool CMenu::InsertMenu(int pos, unsigned flags, unsigned id, std::wstring_view text)
{
    if (flags & MF_POPUP)
        return false; // pop-ups go through InsertPopup
    m_items.insert(m_items.begin() + InsertPosition(pos), MakeItem(flags, id, text));
    return true;
}

bool CMenu::InsertPopup(int pos, MenuPtr popup, std::wstring_view text)
{
    // A menu inside itself would make every walk endless.
    if (!popup || popup.get() == this)
        return false;
    Item item;
    item.text = text;
    item.popup = std::move(popup);
    m_items.insert(m_items.begin() + InsertPosition(pos), std::move(item));
    return true;
}

bool CMenu::ModifyMenu(int pos, unsigned flags, unsigned id, std::wstring_view text)
{
    if (!GetItem(pos) || (flags & MF_POPUP))
        return false;
    // The whole item is overwritten, so a pop-up that hung here loses this reference, and state
    // bits not passed in again are lost.
    m_items[static_cast<size_t>(pos)] = MakeItem(flags, id, text);
    return true;
}

bool CMenu::DeleteMenu(int pos)
{
    if (!GetItem(pos))
        return false;
    m_items.erase(m_items.begin() + pos);
    return true;
}

unsigned CMenu::EnableMenuItem(int pos, bool enable)
{
    if (!GetItem(pos))
        return 0xFFFFFFFF;
    Item& item = m_items[static_cast<size_t>(pos)];
    unsigned old = item.state & (MF_GRAYED | MF_DISABLED);
    // Enabling clears both bits but disabling sets only the grey one: an item with 0x2 becomes 0x3
    // when disabled and 0 when enabled.
    item.state = enable ? item.state & ~(MF_GRAYED | MF_DISABLED) : item.state | MF_GRAYED;
    return old;
}

unsigned CMenu::CheckMenuItem(int pos, bool check)
{
    if (!GetItem(pos))
        return 0xFFFFFFFF;
    Item& item = m_items[static_cast<size_t>(pos)];
    unsigned old = item.state & MF_CHECKED;
    item.state = check ? item.state | MF_CHECKED : item.state & ~MF_CHECKED;
    return old;
}

MenuPtr CMenu::Clone() const
{
    auto copy = Create();
    // This copies the shared pointers, so both menus hold the same pop-ups until the loop replaces
    // each with its own clone. A pop-up hanging in two places becomes two separate copies.
    copy->m_items = m_items;
    for (Item& item : copy->m_items)
        if (item.popup)
            item.popup = item.popup->Clone();
    return copy;
}
