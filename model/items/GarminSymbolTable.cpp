/*
 * Translates between the row index that waypoints store and the symbol numbers and names used
 * outside. The rows sit in a constant table whose order is neither by number nor by name, so the
 * constructor builds two sorted lists of (key, row) pairs, and the searches by number and by name
 * run a binary search on them. The way back, from row to number or name, reads the table directly
 * after a range check. After construction the lists are only read. Because waypoints store the
 * row, moving or inserting rows changes the meaning of stored indexes.
 */
#include "model/items/GarminSymbolTable.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace {

// One table row. Both texts are string literals, which live as long as the program, so the
// pointers handed out by the getters and the string views in m_byName stay valid without anybody
// owning them.
struct Symbol {
    // Wide copy of the text in gpxName; the macro below builds both from one literal, so the two
    // cannot drift apart.
    const wchar_t* displayName;
    // The key of the search by name, compared byte for byte, so a changed letter or space makes a
    // name unknown.
    const char* gpxName;
    // The key of the search by number. Numbers have gaps and do not follow the row order: row 20
    // holds 21, and 16402 is followed by 8255.
    int number;
};

// Display name and GPX name are the same text, once wide and once narrow.
// clang-format off
#define SYMBOL(name, number) Symbol{L"" name, name, number}
// clang-format on

constexpr std::array<Symbol, GarminSymbolTable::kCount> kSymbols = {{
    SYMBOL("Anchor", 0),
    SYMBOL("Bell", 1),
    SYMBOL("Diamond, Green", 2),
    SYMBOL("Diamond, Red", 3),
    SYMBOL("Diver Down Flag 1", 4),
    SYMBOL("Diver Down Flag 2", 5),
    SYMBOL("Bank", 6),
    SYMBOL("Fishing Area", 7),
    SYMBOL("Gas Station", 8),
    SYMBOL("Horn", 9),
    SYMBOL("Residence", 10),
    SYMBOL("Restaurant", 11),
    SYMBOL("Light", 12),
    SYMBOL("Bar", 13),
    SYMBOL("Skull and Crossbones", 14),
    SYMBOL("Square, Green", 15),
    SYMBOL("Square, Red", 16),
    SYMBOL("Buoy, White", 17),
    SYMBOL("Waypoint", 18),
    SYMBOL("Shipwreck", 19),
    SYMBOL("Man Overboard", 21),
    SYMBOL("Navaid, Amber", 22),
    SYMBOL("Navaid, Black", 23),
    SYMBOL("Navaid, Blue", 24),
    SYMBOL("Navaid, Green", 25),
    SYMBOL("Navaid, Green/Red", 26),
    SYMBOL("Navaid, Green/White", 27),
    SYMBOL("Navaid, Orange", 28),
    SYMBOL("Navaid, Red", 29),
    SYMBOL("Navaid, Red/Green", 30),
    SYMBOL("Navaid, Red/White", 31),
    SYMBOL("Navaid, Violet", 32),
    SYMBOL("Navaid, White", 33),
    SYMBOL("Navaid, White/Green", 34),
    SYMBOL("Navaid, White/Red", 35),
    SYMBOL("Dot, White", 36),
    SYMBOL("Radio Beacon", 37),
    SYMBOL("Boat Ramp", 150),
    SYMBOL("Campground", 151),
    SYMBOL("Restroom", 152),
    SYMBOL("Shower", 153),
    SYMBOL("Drinking Water", 154),
    SYMBOL("Telephone", 155),
    SYMBOL("Medical Facility", 156),
    SYMBOL("Information", 157),
    SYMBOL("Parking Area", 158),
    SYMBOL("Park", 159),
    SYMBOL("Picnic Area", 160),
    SYMBOL("Scenic Area", 161),
    SYMBOL("Skiing Area", 162),
    SYMBOL("Swimming Area", 163),
    SYMBOL("Dam", 164),
    SYMBOL("Controlled Area", 165),
    SYMBOL("Danger Area", 166),
    SYMBOL("Restricted Area", 167),
    SYMBOL("Ball Park", 169),
    SYMBOL("Car", 170),
    SYMBOL("Hunting Area", 171),
    SYMBOL("Shopping Center", 172),
    SYMBOL("Lodging", 173),
    SYMBOL("Mine", 174),
    SYMBOL("Trail Head", 175),
    SYMBOL("Truck Stop", 176),
    SYMBOL("Exit", 177),
    SYMBOL("Flag", 178),
    SYMBOL("Circle with X", 179),
    SYMBOL("Mile Marker", 8195),
    SYMBOL("TracBack Point", 8196),
    SYMBOL("Golf Course", 8197),
    SYMBOL("City (Small)", 8198),
    SYMBOL("City (Medium)", 8199),
    SYMBOL("City (Large)", 8200),
    SYMBOL("City (Capitol)", 8203),
    SYMBOL("Amusement Park", 8204),
    SYMBOL("Bowling", 8205),
    SYMBOL("Car Rental", 8206),
    SYMBOL("Car Repair", 8207),
    SYMBOL("Fast Food", 8208),
    SYMBOL("Fitness Center", 8209),
    SYMBOL("Movie Theater", 8210),
    SYMBOL("Museum", 8211),
    SYMBOL("Pharmacy", 8212),
    SYMBOL("Pizza", 8213),
    SYMBOL("Post Office", 8214),
    SYMBOL("RV Park", 8215),
    SYMBOL("School", 8216),
    SYMBOL("Stadium", 8217),
    SYMBOL("Department Store", 8218),
    SYMBOL("Zoo", 8219),
    SYMBOL("Convenience Store", 8220),
    SYMBOL("Live Theater", 8221),
    SYMBOL("Scales", 8222),
    SYMBOL("Toll Booth", 8227),
    SYMBOL("Bridge", 8233),
    SYMBOL("Building", 8234),
    SYMBOL("Cemetery", 8235),
    SYMBOL("Church", 8236),
    SYMBOL("Civil", 8237),
    SYMBOL("Crossing", 8238),
    SYMBOL("Ghost Town", 8239),
    SYMBOL("Levee", 8240),
    SYMBOL("Military", 8241),
    SYMBOL("Oil Field", 8242),
    SYMBOL("Tunnel", 8243),
    SYMBOL("Beach", 8244),
    SYMBOL("Forest", 8245),
    SYMBOL("Summit", 8246),
    SYMBOL("Airport", 16384),
    SYMBOL("Heliport", 16388),
    SYMBOL("Private Field", 16389),
    SYMBOL("Soft Field", 16390),
    SYMBOL("Tall Tower", 16391),
    SYMBOL("Short Tower", 16392),
    SYMBOL("Glider Area", 16393),
    SYMBOL("Ultralight Area", 16394),
    SYMBOL("Parachute Area", 16395),
    SYMBOL("Seaplane Base", 16402),
    SYMBOL("Geocache", 8255),
    SYMBOL("Geocache Found", 8256),
    SYMBOL("Contact, Afro", 8262),
    SYMBOL("Contact, Alien", 8272),
    SYMBOL("Contact, Ball Cap", 8258),
    SYMBOL("Contact, Big Ears", 8259),
    SYMBOL("Contact, Biker", 8271),
    SYMBOL("Contact, Bug", 8273),
    SYMBOL("Contact, Cat", 8274),
    SYMBOL("Contact, Dog", 8275),
    SYMBOL("Contact, Dreadlocks", 8263),
    SYMBOL("Contact, Female1", 8264),
    SYMBOL("Contact, Female2", 8265),
    SYMBOL("Contact, Female3", 8266),
    SYMBOL("Contact, Goatee", 8261),
    SYMBOL("Contact, Kung Fu", 8268),
    SYMBOL("Contact, Pig", 8276),
    SYMBOL("Contact, Pirate", 8270),
    SYMBOL("Contact, Ranger", 8267),
    SYMBOL("Contact, Smiley", 8257),
    SYMBOL("Contact, Spike", 8260),
    SYMBOL("Contact, Sumo", 8269),
    SYMBOL("Water Hydrant", 8282),
    SYMBOL("Flag, Red", 8286),
    SYMBOL("Flag, Blue", 8284),
    SYMBOL("Flag, Green", 8285),
    SYMBOL("Pin, Red", 8289),
    SYMBOL("Pin, Blue", 8287),
    SYMBOL("Pin, Green", 8288),
    SYMBOL("Block, Red", 8292),
    SYMBOL("Block, Blue", 8290),
    SYMBOL("Block, Green", 8291),
    SYMBOL("Bike Trail", 8293),
    SYMBOL("Fishing Hot Spot Facility", 181),
    SYMBOL("Police Station", 8249),
    SYMBOL("Ski Resort", 8251),
    SYMBOL("Ice Skating", 8252),
    SYMBOL("Wrecker", 8253),
    SYMBOL("Anchor Prohibited", 184),
    SYMBOL("Beacon", 185),
    SYMBOL("Coast Guard", 186),
    SYMBOL("Reef", 187),
    SYMBOL("Weedbed", 188),
    SYMBOL("Dropoff", 189),
    SYMBOL("Dock", 190),
    SYMBOL("Marina", 191),
    SYMBOL("Bait and Tackle", 192),
    SYMBOL("Stump", 193),
    SYMBOL("Circle, Red", 8294),
    SYMBOL("Circle, Green", 8295),
    SYMBOL("Circle, Blue", 8296),
    SYMBOL("Diamond, Blue", 8299),
    SYMBOL("Oval, Red", 8300),
    SYMBOL("Oval, Green", 8301),
    SYMBOL("Oval, Blue", 8302),
    SYMBOL("Rectangle, Red", 8303),
    SYMBOL("Rectangle, Green", 8304),
    SYMBOL("Rectangle, Blue", 8305),
    SYMBOL("Square, Blue", 8308),
    SYMBOL("Letter A, Red", 8309),
    SYMBOL("Letter A, Green", 8313),
    SYMBOL("Letter A, Blue", 8317),
    SYMBOL("Letter B, Red", 8310),
    SYMBOL("Letter B, Green", 8315),
    SYMBOL("Letter B, Blue", 8318),
    SYMBOL("Letter C, Red", 8311),
    SYMBOL("Letter C, Green", 8314),
    SYMBOL("Letter C, Blue", 8319),
    SYMBOL("Letter D, Red", 8312),
    SYMBOL("Letter D, Green", 8316),
    SYMBOL("Letter D, Blue", 8320),
    SYMBOL("Number 0, Red", 8321),
    SYMBOL("Number 0, Green", 8331),
    SYMBOL("Number 0, Blue", 8341),
    SYMBOL("Number 1, Red", 8322),
    SYMBOL("Number 1, Green", 8332),
    SYMBOL("Number 1, Blue", 8342),
    SYMBOL("Number 2, Red", 8323),
    SYMBOL("Number 2, Green", 8333),
    SYMBOL("Number 2, Blue", 8343),
    SYMBOL("Number 3, Red", 8324),
    SYMBOL("Number 3, Green", 8334),
    SYMBOL("Number 3, Blue", 8344),
    SYMBOL("Number 4, Red", 8325),
    SYMBOL("Number 4, Green", 8335),
    SYMBOL("Number 4, Blue", 8345),
    SYMBOL("Number 5, Red", 8326),
    SYMBOL("Number 5, Green", 8336),
    SYMBOL("Number 5, Blue", 8346),
    SYMBOL("Number 6, Red", 8327),
    SYMBOL("Number 6, Green", 8337),
    SYMBOL("Number 6, Blue", 8347),
    SYMBOL("Number 7, Red", 8328),
    SYMBOL("Number 7, Green", 8338),
    SYMBOL("Number 7, Blue", 8348),
    SYMBOL("Number 8, Red", 8329),
    SYMBOL("Number 8, Green", 8339),
    SYMBOL("Number 8, Blue", 8349),
    SYMBOL("Number 9, Red", 8330),
    SYMBOL("Number 9, Green", 8340),
    SYMBOL("Number 9, Blue", 8350),
    SYMBOL("Triangle, Blue", 8351),
    SYMBOL("Triangle, Green", 8352),
    SYMBOL("Triangle, Red", 8353),
}};

#undef SYMBOL

// Guards the three getters below. Valid rows are 0 to 220, so the -1 that a failed search returns
// is rejected here too and can be passed on to a getter without a check of its own.
bool InRange(int index)
{
    return index >= 0 && index < GarminSymbolTable::kCount;
}

} // namespace

// Builds both search lists from the table. kCount must match the number of rows: with more rows
// the array does not compile, and with fewer the rest would have null names, from which a string
// view must not be built.
GarminSymbolTable::GarminSymbolTable()
{
    // The final size is known, so both lists are allocated once instead of growing during the
    // loop.
    m_byNumber.reserve(kSymbols.size());
    m_byName.reserve(kSymbols.size());
    // Each pair keeps the row as its second part, since sorting destroys the link between position
    // and row.
    for (int i = 0; i < kCount; ++i) {
        m_byNumber.emplace_back(kSymbols[i].number, i);
        m_byName.emplace_back(kSymbols[i].gpxName, i);
    }
    // Pairs sort by number first and by row second, so if a number occurred twice the lower row
    // would come first and be the one found.
    std::sort(m_byNumber.begin(), m_byNumber.end());
    // The order is that of string_view, by bytes with a prefix before the longer text: "Flag"
    // precedes "Flag, Blue". IndexOfName relies on this same order.
    std::sort(m_byName.begin(), m_byName.end());
}

// Binary search in m_byNumber. For 178 it lands on the pair (178, 64) and returns row 64, the
// "Flag" symbol.
int GarminSymbolTable::IndexOfNumber(int number) const
{
    // Row 0 is the smallest row, so the pair (number, 0) sorts no later than any entry with that
    // number and the search stops at the first of them.
    auto it = std::lower_bound(m_byNumber.begin(), m_byNumber.end(), std::make_pair(number, 0));
    // The search gives the first entry not below the key, which may be a larger number or the end.
    // For 20, which is absent, it stops at 21 and the comparison turns that into -1.
    return it != m_byNumber.end() && it->first == number ? it->second : -1;
}

// Binary search in m_byName, without building a string from the argument. An empty name stops at
// the first entry, does not equal it and gives -1.
int GarminSymbolTable::IndexOfName(std::string_view gpxName) const
{
    // The comparison looks at the name alone, since the key has no row. It must agree with the
    // order the constructor sorted by, or existing names would be missed.
    auto it = std::lower_bound(m_byName.begin(), m_byName.end(), gpxName,
                               [](const auto& entry, std::string_view name) { return entry.first < name; });
    // The hit has to be checked for equality: "Fla" stops at "Flag" and must still count as
    // absent.
    return it != m_byName.end() && it->first == gpxName ? it->second : -1;
}

// Inverse of IndexOfNumber: row 48 gives 161, and searching for 161 gives 48 again. The failure
// value cannot be mistaken for a symbol, as the table has no negative numbers.
int GarminSymbolTable::GetSymbolNumber(int index) const
{
    return InRange(index) ? kSymbols[static_cast<size_t>(index)].number : -1;
}

// Inverse of IndexOfName. The result must be tested for null before it is made into a string or
// string view.
const char* GarminSymbolTable::GetGpxName(int index) const
{
    return InRange(index) ? kSymbols[static_cast<size_t>(index)].gpxName : nullptr;
}

// Takes the same row as GetGpxName but returns the wide text. The pointer refers to the constant
// table, so the caller must not free it.
const wchar_t* GarminSymbolTable::GetDisplayName(int index) const
{
    return InRange(index) ? kSymbols[static_cast<size_t>(index)].displayName : nullptr;
}
