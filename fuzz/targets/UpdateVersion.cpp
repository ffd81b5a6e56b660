// The reader of the update server's version file ("%u.%u.%u.%u"): a text it refuses
// leaves the version alone.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzSupport.h"
#include "online/Update.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    uint32_t version = 0x5A5A5A5Au;
    const bool ok =
        Update::ParseRemoteVersion(std::string_view(reinterpret_cast<const char*>(data), size), version);
    return lvfuzz::Check(!ok && version != 0x5A5A5A5Au ? 1 : 0, "Update::ParseRemoteVersion");
}
