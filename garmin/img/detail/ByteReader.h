// A forward reader over [p, end): a read past the end yields 0 and marks the reader
// failed, so a decoder checks once per record instead of once per byte.
#pragma once

#include <cstdint>

namespace garmin::img::detail {

class ByteReader {
public:
    ByteReader(const uint8_t* p, const uint8_t* end) : m_p(p), m_end(end) {}

    uint8_t U8()
    {
        if (m_p >= m_end) {
            m_ok = false;
            return 0;
        }
        return *m_p++;
    }
    uint16_t U16()
    {
        uint16_t low = U8();
        return static_cast<uint16_t>(low | (U8() << 8));
    }
    uint32_t U24()
    {
        uint32_t low = U16();
        return low | (static_cast<uint32_t>(U8()) << 16);
    }
    void Skip(uint64_t n)
    {
        if (n > static_cast<uint64_t>(m_end - m_p)) {
            m_ok = false;
            m_p = m_end;
        } else {
            m_p += n;
        }
    }
    bool Ok() const { return m_ok; }
    const uint8_t* Position() const { return m_p; }
    const uint8_t* End() const { return m_end; }

private:
    const uint8_t* m_p;
    const uint8_t* m_end;
    bool m_ok = true;
};

} // namespace garmin::img::detail
