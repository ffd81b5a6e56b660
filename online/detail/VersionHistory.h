// The version history the program carries and the update server offers: entries that start
// at a date line ("2021-03-01", "2021_03_01", at most one more character, then the line's
// end, CR LF or LF alone) and run to the next one.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace online::detail {

// Date as YYYYMMDD to the entry's text, white space trimmed at both ends. Entries shorter
// than 11 characters from the start of their date are left out; a later entry of the same
// date replaces an earlier one.
std::map<uint32_t, std::wstring> ParseVersionHistory(std::wstring_view text);

// The entries of `remote` that `builtIn` lacks, newest first, one "\n" after each. Lines
// are counted (those inside the texts and one per entry); once `maxLines` (0: no limit) is
// reached, the text stops there and a last line tells how many entries were left out.
// False when nothing is new.
bool FormatVersionNews(std::wstring& out, std::wstring_view remote, std::wstring_view builtIn,
                       unsigned maxLines);

} // namespace online::detail
