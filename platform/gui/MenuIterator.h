// A depth-first walk of a menu: pop-ups are visited before their items, separators too;
// callers pick commands with IsCommand.
#pragma once

#include <string>
#include <vector>

#include "platform/gui/Menu.h"

class CMenuIterator {
public:
    explicit CMenuIterator(CMenu& menu) : m_menu(&menu) {}
    virtual ~CMenuIterator() = default;

    // Advances in pre-order; false at the end (and for an empty menu).
    bool Next();
    // -1 for a pop-up or no current item, 0 for a separator.
    int GetItemID() const;
    bool IsCommand() const;
    // The caption without its mnemonic mark and without the key text behind a tab; false
    // when no item is current.
    bool GetItemText(std::wstring& text) const;
    // The cleaned captions from the top-level pop-up down to the current item, joined with
    // `separator` (none: simply concatenated).
    bool GetItemPath(std::wstring& text, const wchar_t* separator) const;
    // Cuts the current command's caption at its tab and appends a tab and `keyText` unless
    // that is empty; false for separators, pop-ups or no current item.
    bool SetItemShortcutText(const std::wstring& keyText);
    // 1 for the items of the walked menu itself (the top-level pop-ups), 0 before the start.
    int GetDepth() const { return static_cast<int>(m_stack.size()); }

    // A caption as GetItemText gives it: the first "&" removed unless another follows it,
    // then cut at the first tab.
    static std::wstring CleanCaption(const std::wstring& caption);

private:
    struct Level {
        CMenu* menu;
        int pos;
        int count;
    };

    CMenu* m_menu;
    std::vector<Level> m_stack;
};
