// Names of the update codes the document broadcasts (core/services/UpdateCode.h).
#pragma once

#include "core/services/UpdateCode.h"

// Short English names of the codes, for logs and test output.
const char* UpdateCodeName(int code);
inline const char* UpdateCodeName(UpdateCode code)
{
    return UpdateCodeName(static_cast<int>(code));
}
