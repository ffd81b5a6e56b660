// MD5 (RFC 1321), fed in pieces of any size. Asking for the digest does not end the
// computation: more data may follow and a later digest covers all of it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

class Md5 {
public:
    using Digest = std::array<uint8_t, 16>;

    Md5();

    void Update(const void* data, size_t size);
    // The digest of everything fed so far; 16 zero bytes when nothing was fed at all (an
    // empty piece counts as fed: it gives the digest of the empty message).
    Digest GetDigest() const;
    // The digest as 32 lower-case hex digits.
    std::string GetHexDigest() const;

private:
    void Transform(const uint8_t* block);

    std::array<uint32_t, 4> m_state;
    uint64_t m_length = 0; // bytes fed
    std::array<uint8_t, 64> m_buffer{};
    bool m_fed = false;
};
