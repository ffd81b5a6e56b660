// The data exchange of the preference pages: number fields read in the C form, whatever the
// user's locale, with the messages a page shows when a field does not hold its kind.
#pragma once

#include <string>
#include <string_view>

namespace shell {

// Each returns true with the value, or false with the message for the box. Blanks around
// the number are allowed; anything else after it is not.
bool ExchangeInt(std::wstring_view text, int& value, std::wstring& message);
bool ExchangeUnsigned(std::wstring_view text, unsigned& value, std::wstring& message);
bool ExchangeIntRange(std::wstring_view text, int minValue, int maxValue, int& value, std::wstring& message);
bool ExchangeUnsignedRange(std::wstring_view text, unsigned minValue, unsigned maxValue, unsigned& value,
                           std::wstring& message);
// Finite numbers only: "inf" and "nan" are refused as not numbers.
bool ExchangeDouble(std::wstring_view text, double& value, std::wstring& message);

// A number field's text in the C form, the shortest that reads back the same.
std::wstring DoubleText(double value);
std::wstring IntText(long long value);

} // namespace shell
