/*
 * Hands out the built-in gesture set as an uncopied view; another id or an empty set leaves `data`
 * untouched.
 */
#include "resources/BinaryData.h"

#include "resources/detail/DefaultGestureSet.h"

bool FindBinaryData(int id, std::string_view& data)
{
    using namespace resources::detail;
    if (id != kDefaultGestureSet || kDefaultGestureSetSize == 0)
        return false;
    data = std::string_view(reinterpret_cast<const char*>(kDefaultGestureSetBytes), kDefaultGestureSetSize);
    return true;
}
