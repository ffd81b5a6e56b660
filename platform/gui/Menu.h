// Menus as data: a tree of items (commands, separators, pop-ups) with the by-position
// operations of the platform's menu handles. platform/qt turns a tree into QMenus; the tree
// itself is what menu texts, command names and the shortcut texts are worked on.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Item flags, as Windows numbers them (only those the program uses).
constexpr unsigned MF_STRING = 0x0;
constexpr unsigned MF_BYCOMMAND = 0x0;
constexpr unsigned MF_ENABLED = 0x0;
constexpr unsigned MF_UNCHECKED = 0x0;
constexpr unsigned MF_GRAYED = 0x1;
constexpr unsigned MF_DISABLED = 0x2;
constexpr unsigned MF_CHECKED = 0x8;
constexpr unsigned MF_POPUP = 0x10;
constexpr unsigned MF_BYPOSITION = 0x400;
constexpr unsigned MF_SEPARATOR = 0x800;

class CMenu;
using MenuPtr = std::shared_ptr<CMenu>;

class CMenu {
public:
    struct Item {
        unsigned id = 0;    // 0 for separators and pop-ups
        std::wstring text;  // caption, "&" marks and a tab before the key text included
        unsigned state = 0; // MF_GRAYED, MF_DISABLED, MF_CHECKED
        bool separator = false;
        MenuPtr popup; // shared: one pop-up may hang in several menus, as handles do
    };

    static MenuPtr Create() { return std::make_shared<CMenu>(); }

    int GetMenuItemCount() const { return static_cast<int>(m_items.size()); }
    // -1 for a pop-up or a position out of range, 0 for a separator.
    int GetMenuItemID(int pos) const;
    // Null unless the item at `pos` opens a pop-up.
    CMenu* GetSubMenu(int pos) const;
    MenuPtr GetSubMenuPtr(int pos) const;
    // The caption at `pos`; empty for separators and out of range.
    std::wstring GetMenuString(int pos) const;
    // MF_* state bits of the item at `pos` (MF_POPUP for pop-ups); 0xFFFFFFFF out of range.
    unsigned GetMenuState(int pos) const;
    const Item* GetItem(int pos) const;

    bool AppendMenu(unsigned flags, unsigned id = 0, std::wstring_view text = {});
    bool AppendPopup(MenuPtr popup, std::wstring_view text);
    // Inserts before `pos`; a position past the end (or -1) appends.
    bool InsertMenu(int pos, unsigned flags, unsigned id = 0, std::wstring_view text = {});
    bool InsertPopup(int pos, MenuPtr popup, std::wstring_view text);
    // Replaces the item at `pos` with a command or a separator, keeping nothing of it.
    bool ModifyMenu(int pos, unsigned flags, unsigned id, std::wstring_view text);
    bool DeleteMenu(int pos);
    // By position; the previous state bits, or 0xFFFFFFFF out of range.
    unsigned EnableMenuItem(int pos, bool enable);
    unsigned CheckMenuItem(int pos, bool check);

    // A deep copy: what loading a menu resource gives, so that changes stay in the copy.
    MenuPtr Clone() const;

private:
    static Item MakeItem(unsigned flags, unsigned id, std::wstring_view text);
    int InsertPosition(int pos) const;

    std::vector<Item> m_items;
};
