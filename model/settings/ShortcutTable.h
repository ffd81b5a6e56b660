// The user's keyboard shortcuts: accelerator entries, each with its key text, kept sorted
// by that text (ordinal order of UTF-16 code units; equal texts keep the order they were
// added in). A key may appear in several entries and a command may have several keys.
//
// Byte form (the setting "ShortcutsV2" and ".lvk" files), little-endian: version 1 and the
// entry count as 32-bit integers, then per entry the flags byte, the 16-bit key and the
// 16-bit command, in list order. Key texts are not stored; loading computes them again.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/AcceleratorTable.h"

// A menu of the GUI faces; only model/ui, which may include them, writes into one.
class CMenu;

struct ShortcutEntry {
    uint8_t fVirt;
    uint16_t key;
    uint16_t cmd;
    std::wstring text; // e.g. "Shift+Ctrl+Z"
};

class ShortcutTable {
public:
    ShortcutTable() = default;
    ShortcutTable(const ShortcutTable& other);
    ShortcutTable& operator=(const ShortcutTable& other);

    // Inserts after every entry whose text is not greater; the entry stays valid until it
    // is removed or the table is cleared.
    const ShortcutEntry* Add(const ACCEL& accel);
    bool Remove(const ShortcutEntry* entry);
    void Clear();
    // The first entry with the same key and the same Shift, Ctrl and Alt flags and, unless
    // `anyCommand`, the same command; null when there is none.
    const ShortcutEntry* Find(const ACCEL& accel, bool anyCommand) const;
    const ShortcutEntry* FindByCommand(unsigned cmd) const;
    // The non-empty key texts of the command joined by ";"; false, `text` unchanged, when
    // the command has none.
    bool GetCommandKeyText(unsigned cmd, std::wstring& text) const;

    size_t GetCount() const { return m_entries.size(); }
    const ShortcutEntry& GetAt(size_t index) const { return *m_entries[index]; }
    // The entries as accelerators, in list order (what an accelerator table is made from).
    std::vector<ACCEL> GetAccelerators() const;
    // The entries as the main window's accelerator table, in list order; null when the
    // table is empty.
    std::shared_ptr<AcceleratorTable> CreateAcceleratorTable() const;
    // Writes each command's joined key texts behind a tab into its menu caption. A command
    // without a binding loses the key text it showed: with shortcuts off or rebound, a menu
    // must not show keys that do nothing. Defined in model/ui, beside the menu walk.
    bool UpdateMenuTexts(CMenu& menu) const;

    bool Save(std::string& bytes) const;
    // Clears, then reads the byte form; false and an empty table when it is empty, of
    // another version, or shorter than its count says.
    bool Load(std::string_view bytes);
    // Clears, then adds the entries of a built-in accelerator table; false when there is
    // no table of that id.
    bool LoadDefault(int acceleratorId);

    // "Shift", "Ctrl", "Alt" and the key joined by "+", each name capitalised (first
    // letter upper case, the rest lower case); without FVIRTKEY the key is the character
    // of that code in the ANSI code page.
    static bool GetKeyText(uint16_t key, uint8_t fVirt, std::wstring& text);
    // The name of one virtual key; false when there is none.
    static bool GetVirtualKeyName(unsigned virtualKey, std::wstring& text);

private:
    std::vector<std::unique_ptr<ShortcutEntry>> m_entries;
};
