// The texts of the agreement and of the licences of what the program ships: 8-bit text in
// the ANSI code page, lines ended by CR LF.
#pragma once

#include <string_view>

namespace resources::detail {

// The program's own licence notice, shown once before the first start.
std::string_view AgreementText();
// The licences of the libraries and data the program is built from, one section each.
std::string_view LicensingText();

} // namespace resources::detail
