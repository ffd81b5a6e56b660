// Decoding FIT files, held in memory or read a piece at a time from a byte source: the
// header test, the integrity test (header and file CRC, data size), and the run over the
// records that hands every data message, in file order, to a listener. Files chained one
// after another decode as one.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "formats/fit/Mesg.h"
#include "formats/fit/MesgFields.h"
#include "formats/fit/RecordFields.h"

class IByteSource;

namespace fit {

class MesgListener;
class MesgFieldsListener;
class RecordFieldsListener;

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
    // The same test over what the source gives until it ends, read a piece at a time.
    static bool CheckIntegrity(IByteSource& source);

    // Decodes from the start; CRCs are not checked here. Developer fields are skipped;
    // components of profile fields are expanded into the fields they give (unless the
    // message holds those itself); a compressed timestamp becomes a timestamp field.
    // Throws RuntimeException when the bytes cannot be decoded (no header, a message
    // running past the data, a data message with no definition, an unknown byte order),
    // after handing over the messages before the fault. With `records`, record messages
    // are decoded straight into their fields and go to it alone; with `fields`, so are the
    // messages of the kinds it takes.
    void Read(std::string_view bytes, MesgListener& listener, RecordFieldsListener* records = nullptr,
              MesgFieldsListener* fields = nullptr);
    // The same over what the source gives until it ends, through a window of a few hundred
    // kilobytes that refills as the records are read: a long recording's file is never
    // held whole. A source that ends inside a file's data throws once the messages before
    // that point were handed over.
    void Read(IByteSource& source, MesgListener& listener, RecordFieldsListener* records = nullptr,
              MesgFieldsListener* fields = nullptr);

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
        bool isSigned;
        uint64_t invalid; // the invalid value of an element
        const FieldInfo* info;
        uint16_t index;
        uint16_t firstTarget;            // its components' targets in Definition::targets
        FieldValue RecordFields::*place; // where a record decoded into fields keeps it
    };
    // The field a component gives its value to.
    struct ComponentTarget {
        const FieldInfo* info; // null outside the profile subset
        uint16_t index;
        FieldValue RecordFields::*place;
    };
    // How the data messages of a definition are decoded.
    enum class Plan : uint8_t { Mesg, Record, Fields };
    struct Definition {
        bool defined = false;
        bool bigEndian = false;
        Plan plan = Plan::Mesg;
        uint16_t mesgNum = 0;
        const MesgInfo* info = nullptr;
        std::vector<FieldDef> fields;
        std::vector<ComponentTarget> targets;
        uint32_t developerSize = 0; // bytes of developer fields after the fields
        uint32_t size = 0;          // bytes of a data message, developer fields included
    };
    // A field with components, its bits taken while its bytes were at hand.
    struct Expansion {
        const FieldDef* def;
        uint64_t bits;
        uint8_t available; // bytes in `bits`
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
    void ReadRecordFields(const Definition& definition, const char* bytes, bool compressed,
                          uint8_t timeOffset);
    void ReadMesgFields(const Definition& definition, const char* bytes, bool compressed, uint8_t timeOffset);
    static void ReadFirstElement(const FieldDef& def, std::string_view le, FieldValue& out);
    uint32_t CompressedTime(uint8_t timeOffset);
    void ExpandComponents(const Definition& definition, const Expansion& expansion);
    void ExpandRecordComponents(const Definition& definition, const Expansion& expansion);
    void ExpandFieldsComponents(const Definition& definition, const Expansion& expansion);
    template <class Reader> void ForEachField(const Definition& definition, const char* bytes, Reader read);
    template <class Held, class Give>
    void ForEachComponent(const Definition& definition, const Expansion& expansion, Held held, Give give);
    uint64_t Accumulate(uint16_t mesgNum, uint8_t field, uint64_t raw, uint8_t bits);

    std::array<Definition, 16> m_definitions;
    std::vector<char> m_window; // of a source read in pieces
    // Of the message being read: the fields with components.
    std::vector<Expansion> m_expanding;
    std::vector<Accumulator> m_accumulators;
    uint32_t m_lastTimestamp = 0;
    Mesg m_mesg;
    RecordFieldsListener* m_records = nullptr;
    RecordFields m_record;
    MesgFieldsListener* m_fields = nullptr;
    MesgFields m_fieldsMesg;
};

} // namespace fit
