// The name a keyboard layout gives a key, as the key-name lookup of the platform would
// return it for a US layout. Keys a layout names by their symbol (letters, digits,
// punctuation, function keys) are covered; navigation and modifier keys are named by the
// shortcut code's own table and are not asked here.
#pragma once

#include <string>

// Empty when the layout has no name for the key.
std::wstring LayoutKeyName(unsigned virtualKey);
