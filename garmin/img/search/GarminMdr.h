// The search index of a Garmin map product (the MDR sub-file): its section descriptors,
// and the records the address and postal-code searches read. Every record is read
// through a cursor bounded by its record size and the sub-file.
#pragma once

#include <array>
#include <cstdint>

struct GarminMdrSection {
    uint32_t offset = 0;
    uint32_t size = 0;
    uint32_t recordSize = 0; // 0 for the sections without records
    uint32_t flags = 0;
    uint8_t width = 1; // bytes of a record number of this section
};

// A city (section 5).
struct GarminMdrCity {
    uint32_t map = 0;        // 1-based map index, 0 none
    uint32_t cityNumber = 0; // in the map's city table, 0 none
    uint32_t label = 0;      // label offset in the map's LBL
    bool groupStart = false; // the first of a run of equal names
    uint32_t streets = 0;    // first section-20 record, 1-based, 0 none
};

// A postal code (section 6).
struct GarminMdrZip {
    uint32_t map = 0;
    uint32_t zipNumber = 0;
};

// A street name (section 7, or a section-20 record that carries its own).
struct GarminMdrStreet {
    uint32_t map = 0;
    uint32_t label = 0;
};

// A country (section 24).
struct GarminMdrCountry {
    uint32_t map = 0;
    uint32_t countryNumber = 0;
    uint32_t label = 0;
};

// An entry of the country list (section 29).
struct GarminMdrCountryEntry {
    uint32_t country = 0;   // section-24 record, 1-based
    uint32_t firstCity = 0; // section-25 record, 1-based, 0 none
};

struct GarminMdr {
    static constexpr int kSections = 31;
    static constexpr uint32_t kLabelMask = 0x7FFFFF;
    static constexpr uint32_t kGroupFlag = 0x800000;

    std::array<GarminMdrSection, kSections> sections{};
    const uint8_t* data = nullptr;
    uint32_t size = 0;

    // Reads the descriptors that lie inside the header; false (and empty) without data.
    bool ReadHeader(const uint8_t* mdr, uint32_t mdrSize);
    bool HasData() const { return data != nullptr; }

    // Records of a section that start inside it and lie whole in the sub-file.
    uint32_t GetRecordCount(int section) const;
    // Record `number` (1-based) of a section; false when it does not exist.
    bool GetCity(uint32_t number, GarminMdrCity& out) const;
    bool GetZip(uint32_t number, GarminMdrZip& out) const;
    bool GetStreet(uint32_t number, GarminMdrStreet& out) const;
    // A section-20 record: the street it names (from section 7 when it refers there).
    bool GetCityStreet(uint32_t number, GarminMdrStreet& out) const;
    bool GetCountry(uint32_t number, GarminMdrCountry& out) const;
    // The section-5 record of a section-25 entry, 0 when there is none.
    uint32_t GetCountryCity(uint32_t number) const;
    bool GetCountryEntry(uint32_t number, GarminMdrCountryEntry& out) const;

    // The byte width of a record number of a section holding `count` records.
    static uint8_t WidthOf(uint64_t count);

private:
    // The bytes of record `number` (1-based), or null.
    const uint8_t* Record(int section, uint32_t number) const;
};
