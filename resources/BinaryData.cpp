#include "resources/BinaryData.h"

// No binary resource is built in yet: the gesture set arrives with the gesture recogniser.
bool FindBinaryData(int, std::string_view&)
{
    return false;
}
