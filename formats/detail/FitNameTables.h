// The names of FIT manufacturers and Garmin products: the two long value tables of the
// FIT texts.
#pragma once

#include <cstdint>

namespace formats::detail {

// Capitals ("GARMIN"); "Unknown" for a value the table lacks.
const wchar_t* FitManufacturerName(uint16_t value);
// Capitals ("TRAINING CENTER"); an empty text for a value the table lacks.
const wchar_t* FitGarminProductName(uint16_t value);

} // namespace formats::detail
