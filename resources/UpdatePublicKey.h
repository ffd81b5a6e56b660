// The publisher's Ed25519 public key, against which a downloaded program update must verify.
#pragma once

#include <array>
#include <cstdint>

using UpdatePublicKey = std::array<uint8_t, 32>;

// False while the program carries no key of its own (the placeholder): then no update
// verifies.
bool FindUpdatePublicKey(UpdatePublicKey& key);
