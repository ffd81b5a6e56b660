#include "resources/UpdatePublicKey.h"

#include <algorithm>

namespace {

// The raw 32 bytes of the publisher's key (the last 32 bytes of
// `openssl pkey -pubout -outform DER`). All zero until the project has a key.
constexpr UpdatePublicKey kKey = {};

} // namespace

bool FindUpdatePublicKey(UpdatePublicKey& key)
{
    if (std::all_of(kKey.begin(), kKey.end(), [](uint8_t b) { return b == 0; }))
        return false;
    key = kKey;
    return true;
}
