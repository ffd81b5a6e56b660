/*
 * Checks the shortcut table: the text made for a key, the order of the entries, searching by key
 * or command, and the bytes that Save writes and Load reads. Entries are kept sorted by key text,
 * and this order shows in GetAt, in the joined text of a command and in the saved bytes. The
 * hand-written list of the built-in set serves as the reference, from which the first test builds
 * the expected bytes itself. The later tests that start from LoadDefault rely on its 38 entries.
 */
#include <gtest/gtest.h>

#include "model/settings/ShortcutTable.h"
#include "resources/Accelerators.h"

using namespace std::string_literals;

namespace {

// The flags that all built-in entries share. FNOINVERT belongs to the saved byte although Find
// ignores it.
constexpr uint8_t V = FVIRTKEY | FNOINVERT;

// The text is only compared and never saved; the other three members make up the five bytes of an
// entry, in this order.
struct Row {
    const wchar_t* text;
    uint8_t fVirt;
    uint16_t key;
    uint16_t cmd;
};

// The built-in table sorted by key text, worked out by hand from the key names.
const Row kDefaultSorted[] = {
    {L"Alt+1", V | FALT, '1', 33500},
    {L"Alt+2", V | FALT, '2', 33502},
    {L"Alt+3", V | FALT, '3', 33503},
    {L"Alt+Backspace", V | FALT, VK_BACK, 57643},
    {L"Alt+Down arrow", V | FALT, VK_DOWN, 33005},
    {L"Alt+Up arrow", V | FALT, VK_UP, 33004},
    {L"Ctrl+A", V | FCONTROL, 'A', 57642},
    {L"Ctrl+Add", V | FCONTROL, VK_ADD, 33334},
    {L"Ctrl+C", V | FCONTROL, 'C', 57634},
    {L"Ctrl+F", V | FCONTROL, 'F', 33101},
    {L"Ctrl+F2", V | FCONTROL, VK_F1 + 1, 32920},
    {L"Ctrl+G", V | FCONTROL, 'G', 33340},
    {L"Ctrl+Ins", V | FCONTROL, VK_INSERT, 57634},
    {L"Ctrl+N", V | FCONTROL, 'N', 57600},
    {L"Ctrl+O", V | FCONTROL, 'O', 57601},
    {L"Ctrl+P", V | FCONTROL, 'P', 57607},
    {L"Ctrl+S", V | FCONTROL, 'S', 57603},
    {L"Ctrl+Subtract", V | FCONTROL, VK_SUBTRACT, 33335},
    {L"Ctrl+Tab", V | FCONTROL, VK_TAB, 33501},
    {L"Ctrl+V", V | FCONTROL, 'V', 57637},
    {L"Ctrl+X", V | FCONTROL, 'X', 57635},
    {L"Ctrl+Z", V | FCONTROL, 'Z', 57643},
    {L"Del", V, VK_DELETE, 32901},
    {L"Enter", V, VK_RETURN, 32902},
    {L"F11", V, VK_F1 + 10, 33505},
    {L"F2", V, VK_F1 + 1, 32922},
    {L"F3", V, VK_F1 + 2, 33357},
    {L"F4", V, VK_F1 + 3, 33358},
    {L"F5", V, VK_F1 + 4, 33336},
    {L"F6", V, VK_F1 + 5, 57680},
    {L"Home", V, VK_HOME, 33339},
    {L"Ins", V, VK_INSERT, 32900},
    {L"Shift+Ctrl+C", V | FSHIFT | FCONTROL, 'C', 32904},
    {L"Shift+Ctrl+Z", V | FSHIFT | FCONTROL, 'Z', 57644},
    {L"Shift+Del", V | FSHIFT, VK_DELETE, 57635},
    {L"Shift+F6", V | FSHIFT, VK_F1 + 5, 57681},
    {L"Shift+Home", V | FSHIFT, VK_HOME, 33333},
    {L"Shift+Ins", V | FSHIFT, VK_INSERT, 57637},
};

} // namespace

TEST(ShortcutTable, DefaultSetBytes)
{
    // Two little-endian 32-bit numbers: version 1 and the count 0x26, which is 38. The s suffix is
    // needed because the literal contains nulls.
    std::string expected = "\x01\x00\x00\x00\x26\x00\x00\x00"s;
    for (const Row& r : kDefaultSorted) {
        expected += static_cast<char>(r.fVirt);
        // Splitting by hand puts the low byte first on any machine: command 33500 is 0x82DC and
        // gives DC 82.
        expected += {static_cast<char>(r.key & 0xFF), static_cast<char>(r.key >> 8)};
        expected += {static_cast<char>(r.cmd & 0xFF), static_cast<char>(r.cmd >> 8)};
    }
    // 8 bytes of header and 38 entries of 5 bytes.
    ASSERT_EQ(expected.size(), 198u);
    ShortcutTable table;
    ASSERT_TRUE(table.LoadDefault(kMainAcceleratorTable));
    std::string bytes;
    ASSERT_TRUE(table.Save(bytes));
    EXPECT_EQ(bytes, expected);
    ASSERT_EQ(table.GetCount(), std::size(kDefaultSorted));
    for (size_t i = 0; i < table.GetCount(); ++i)
        EXPECT_EQ(table.GetAt(i).text, kDefaultSorted[i].text) << i;
    // A table number that is not found fails and leaves the table empty; the earlier entries do
    // not stay.
    EXPECT_FALSE(table.LoadDefault(999));
    EXPECT_EQ(table.GetCount(), 0u);
}

TEST(ShortcutTable, KeyTexts)
{
    // The modifiers come out as Shift, Ctrl, Alt, whatever the order of the flags. A key without a
    // name still gets its modifiers, and without FVIRTKEY the key is taken as a character code, so
    // 'a' stays in lower case.
    struct Case {
        uint16_t key;
        uint8_t fVirt;
        const wchar_t* text;
    } cases[] = {
        {VK_PRIOR, FVIRTKEY, L"Page up"},
        {162, FVIRTKEY | FSHIFT, L"Shift+Left control"},
        {VK_F24, FVIRTKEY | FALT | FCONTROL | FSHIFT, L"Shift+Ctrl+Alt+F24"},
        {0xBA, FVIRTKEY | FCONTROL, L"Ctrl+;"},
        {VK_NUMPAD0 + 7, FVIRTKEY, L"Numeric keypad 7"},
        {0xFF, FVIRTKEY | FCONTROL, L"Ctrl+"}, // a key without a name
        {0xFF, FVIRTKEY, L""},
        {'a', FCONTROL, L"Ctrl+a"}, // a character, not a virtual key
        {0xE4, 0, L"ä"},
    };
    for (const Case& c : cases) {
        // The preset text shows that GetKeyText overwrites its output even when the result is
        // empty, while GetVirtualKeyName below leaves it alone when it fails.
        std::wstring text = L"unchanged";
        EXPECT_TRUE(ShortcutTable::GetKeyText(c.key, c.fVirt, text));
        EXPECT_EQ(text, c.text) << c.key;
    }
    std::wstring name = L"unchanged";
    EXPECT_FALSE(ShortcutTable::GetVirtualKeyName(0xFF, name));
    EXPECT_EQ(name, L"unchanged");
    // The name itself is in capitals; GetKeyText turns the same key into "Page up".
    EXPECT_TRUE(ShortcutTable::GetVirtualKeyName(VK_PRIOR, name));
    EXPECT_EQ(name, L"PAGE UP");
}

TEST(ShortcutTable, CommandsAndConflicts)
{
    ShortcutTable table;
    table.LoadDefault(kMainAcceleratorTable);
    std::wstring text;
    // The command has two keys, joined by a semicolon in table order; FindByCommand returns the
    // first of them.
    ASSERT_TRUE(table.GetCommandKeyText(57634, text));
    EXPECT_EQ(text, L"Ctrl+C;Ctrl+Ins");
    EXPECT_EQ(table.FindByCommand(57634)->text, L"Ctrl+C");
    text = L"unchanged";
    EXPECT_FALSE(table.GetCommandKeyText(12345, text));
    EXPECT_EQ(text, L"unchanged");
    EXPECT_EQ(table.FindByCommand(12345), nullptr);

    // Ctrl+Z for another command: a conflict, found only with anyCommand.
    ACCEL ctrlZ{FVIRTKEY | FCONTROL, 'Z', 1}; // FNOINVERT is not compared
    // The key matches, but command 1 is not the table's 57643, so the exact search finds nothing.
    EXPECT_EQ(table.Find(ctrlZ, false), nullptr);
    const ShortcutEntry* conflict = table.Find(ctrlZ, true);
    ASSERT_NE(conflict, nullptr);
    EXPECT_EQ(conflict->cmd, 57643);

    // Remove takes the pointer that Find returned. Treat it as invalid afterwards; the test does
    // not use it again.
    ASSERT_TRUE(table.Remove(conflict));
    EXPECT_EQ(table.Find(ctrlZ, true), nullptr);
    EXPECT_EQ(table.GetCount(), 37u);
}

TEST(ShortcutTable, OrderOfEqualAndEmptyTexts)
{
    ShortcutTable table;
    // Two entries with the same text keep the order in which they were added, so command 1 stays
    // ahead of 2.
    table.Add({FVIRTKEY, 'B', 1});
    table.Add({FVIRTKEY, 'B', 2});
    table.Add({FVIRTKEY, 0xFF, 3}); // empty text sorts first
    table.Add({FVIRTKEY, 'A', 4});
    std::vector<int> order;
    for (size_t i = 0; i < table.GetCount(); ++i)
        order.push_back(table.GetAt(i).cmd);
    EXPECT_EQ(order, (std::vector<int>{3, 4, 1, 2}));

    ShortcutTable copy = table;
    std::string a, b;
    table.Save(a);
    copy.Save(b);
    EXPECT_EQ(a, b);
    // Loading must not reorder entries of equal text either, or the bytes saved again would
    // differ.
    ASSERT_TRUE(copy.Load(a));
    copy.Save(b);
    EXPECT_EQ(a, b);
}

TEST(ShortcutTable, LoadRejectsBrokenBytes)
{
    std::string good;
    ShortcutTable defaults;
    defaults.LoadDefault(kMainAcceleratorTable);
    defaults.Save(good);
    const std::string broken[] = {
        "",
        "\x02" + good.substr(1),             // another version
        good.substr(0, good.size() - 1),     // shorter than its count says
        "\x01\x00\x00\x00\xFF\xFF\xFF\xFF"s, // negative count
    };
    for (const std::string& bytes : broken) {
        ShortcutTable table;
        // Filled first, so that a count of 0 proves that a failed Load empties the table.
        table.LoadDefault(kMainAcceleratorTable);
        EXPECT_FALSE(table.Load(bytes));
        EXPECT_EQ(table.GetCount(), 0u);
    }
    ShortcutTable table;
    // Bytes after the counted entries are ignored; only too few of them make Load fail.
    EXPECT_TRUE(table.Load(good + "extra"));
    EXPECT_EQ(table.GetCount(), 38u);
}
