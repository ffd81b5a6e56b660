// The program's string table: fixed texts by resource id (dialog titles, messages).
#pragma once

#include <string>
#include <string_view>

// False when the table holds no string of that id.
bool FindStringResource(int id, std::wstring_view& text);
// The string, or an empty text when there is none.
std::wstring LoadStringResource(int id);
