/*
 * Holds the texts of the map writers' error codes, indexed by the code itself, so their order must
 * follow the enum.
 */
#include "raster/MapCreator.h"

#include <iterator>

namespace {

constexpr const wchar_t* kErrorTexts[] = {
    L"No error.",
    L"Internal error (invalid parameter).",
    L"Invalid image size.",
    L"Invalid geo reference.",
    L"Unsupported image color depth.",
    L"Invalid image palette size.",
    L"Error on write map header file (.mph).",
    L"Error on write map file (.mpr).",
    L"Process stopped by user request.",
};
// Compares only the number of texts with the last code; a swapped pair would still compile.
static_assert(std::size(kErrorTexts) == MapCreator::kStopped + 1);

} // namespace

const wchar_t* MapCreator::ErrorText(int code)
{
    if (code < 0 || code >= static_cast<int>(std::size(kErrorTexts)))
        return kErrorTexts[kInvalidParameter];
    return kErrorTexts[code];
}
