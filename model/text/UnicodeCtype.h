// Character classes and case mapping of the C.UTF-8 locale, whatever the process locale
// is (ASCII only where C.UTF-8 is missing).
#pragma once

#include <locale>

const std::ctype<wchar_t>& UnicodeCtype();
