// Type-ahead over the item texts of a list: each typed character extends a lower-case
// search text, and the first item (from the current one on, wrapping around) whose text
// begins with it is chosen. A single character steps past the current item, so a letter
// typed again goes to the next item with that initial. No time-out: the text grows until
// nothing matches, or the owner resets it (focus lost, selection changed elsewhere).
#pragma once

#include <string>
#include <vector>

class TypeAhead {
public:
    // The item to select, or -1 when nothing matched; then the text is empty again and
    // the character should go on to the default handling.
    int OnChar(wchar_t c, const std::vector<std::wstring>& items, int current);
    void Reset() { m_text.clear(); }
    const std::wstring& GetText() const { return m_text; }

    // Item texts are compared on at most this many characters.
    static constexpr size_t kMaxItemText = 512;

private:
    int Find(const std::vector<std::wstring>& items, int current) const;
    std::wstring m_text;
};
