// One application packet of the Garmin device protocol: an id, up to 255 data bytes on
// the serial link (more on USB) and the serial link's checksum over both.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class GarminPacket {
public:
    GarminPacket() = default;
    explicit GarminPacket(int id) { SetId(id); }
    GarminPacket(int id, std::string_view data) { Set(id, data); }

    // Only the id: the data goes.
    void SetId(int id) { Set(id, {}); }
    void Set(int id, std::string_view data)
    {
        m_id = id;
        m_data.assign(data);
        m_checksum = Checksum(id, m_data);
    }

    int GetId() const { return m_id; }
    const std::string& GetData() const { return m_data; }
    size_t GetSize() const { return m_data.size(); }
    const uint8_t* Bytes() const { return reinterpret_cast<const uint8_t*>(m_data.data()); }
    uint8_t GetChecksum() const { return m_checksum; }

    // The two's complement of the 8-bit sum of the id's low byte, the size's low byte and
    // every data byte.
    static uint8_t Checksum(int id, std::string_view data);

private:
    int m_id = 0;
    std::string m_data;
    uint8_t m_checksum = 0;
};
