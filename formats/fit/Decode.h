// Decoding FIT files held in memory: the header test, the integrity test (header and
// file CRC, data size), and the run over the records that hands every data message, in
// file order, to a listener. Files chained one after another decode as one.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "formats/fit/Mesg.h"

namespace fit {

class MesgListener;

class Decode {
public:
    Decode();

    // Whether the bytes start with a FIT file header: a header size of at least 12 and
    // ".FIT" at offset 8. Nothing beyond the header is looked at.
    static bool IsFIT(std::string_view bytes);
    // Whether every file of the chain is whole: a header CRC that is 0 or right, the data
    // size of the header within the bytes, the file CRC right, and nothing after the
    // last file.
    static bool CheckIntegrity(std::string_view bytes);

    // Decodes from the start; CRCs are not checked here. Developer fields are skipped;
    // components of profile fields are expanded into the fields they give (unless the
    // message holds those itself); a compressed timestamp becomes a timestamp field.
    // Throws RuntimeException when the bytes cannot be decoded (no header, a message
    // running past the data, a data message with no definition, an unknown byte order),
    // after handing over the messages before the fault.
    void Read(std::string_view bytes, MesgListener& listener);

private:
    // What a definition says of one field, and what the profile adds, worked out once
    // for all the data messages that follow it.
    struct FieldDef {
        uint8_t num;
        uint8_t size;
        uint8_t type;
        uint8_t elementSize;
        bool skip;    // a type or size that cannot be read
        bool swap;    // elements of more than one byte in big-endian order
        bool expands; // a profile field with components
        const FieldInfo* info;
        uint16_t index;
        uint16_t firstTarget; // its components' targets in Definition::targets
    };
    // The field a component gives its value to.
    struct ComponentTarget {
        const FieldInfo* info; // null outside the profile subset
        uint16_t index;
    };
    struct Definition {
        bool defined = false;
        bool bigEndian = false;
        uint16_t mesgNum = 0;
        const MesgInfo* info = nullptr;
        std::vector<FieldDef> fields;
        std::vector<ComponentTarget> targets;
        uint32_t developerSize = 0; // bytes of developer fields after the fields
    };
    struct Accumulator {
        uint16_t mesgNum;
        uint8_t field;
        uint64_t value;
    };

    class Cursor;
    void ReadFile(Cursor& data, MesgListener& listener);
    void ReadDefinition(Cursor& data, uint8_t header);
    void ReadData(Cursor& data, uint8_t localNum, bool compressed, uint8_t timeOffset,
                  MesgListener& listener);
    void ExpandComponents(int fieldIndex, const ComponentTarget* targets);
    uint64_t Accumulate(uint16_t mesgNum, uint8_t field, uint64_t raw, uint8_t bits);

    std::array<Definition, 16> m_definitions;
    // Of the message being read: the fields with components, with their definitions.
    std::vector<std::pair<int, const FieldDef*>> m_expanding;
    std::vector<Accumulator> m_accumulators;
    uint32_t m_lastTimestamp = 0;
    Mesg m_mesg;
};

} // namespace fit
