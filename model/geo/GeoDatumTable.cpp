/*
 * Keeps the named datums in a fixed table and addresses them by position, which is the index that
 * lists and callers pass around. Find turns a name into an index, GetListText turns an index into
 * display text, and GetDatum turns it into full parameters. For the last, the row supplies the
 * translation and its ellipsoid name is looked up in the ellipsoid table, which supplies the size
 * and shape. The user-defined entry has no row: it is the index just past the table, so it has a
 * text but no datum here.
 */
#include "model/geo/GeoDatumTable.h"

#include <cwctype>
#include <iterator>

#include "model/geo/EllipsoidTable.h"

namespace {

// An index is a position in this array, so inserting or removing a row shifts the index of each
// row after it, and that of "User". The second column must equal a name in the ellipsoid table
// apart from ASCII case, otherwise GetDatum returns false for the row: "ETRS89" needs "GRS80"
// while "North America '83" needs "GRS 80", with the space. The first column is both the text
// shown and the key that Find compares, so respelling a name makes a search for the old spelling
// return -1.
constexpr GeoDatumRow kRows[] = {
    {L"Adindan", L"Clarke 1880", -166, -15, 204},
    {L"Afgooye", L"Krassovsky", -43, -163, 45},
    {L"Ain El Abd 1970", L"International", -150, -251, -2},
    {L"Alaska (NAD-27)", L"Clarke 1866", -5, 135, 172},
    {L"Alaska/Canada NAD-27", L"Clarke 1866", -9, 151, 185},
    {L"Anna 1 Astro 1965", L"Australian National", -491, -22, 435},
    {L"ARC-1950 mean", L"Clarke 1880", -143, -90, -294},
    {L"ARC-1960 mean", L"Clarke 1880", -160, -8, -300},
    {L"Ascension Island '58", L"International", -207, 107, 52},
    {L"Astro B4 Sor.Atoll", L"International", 114, -116, -333},
    {L"Astro Beacon \"E\"", L"International", 145, 75, -272},
    {L"Astro Pos 71/4", L"International", -320, 550, -494},
    {L"Astronomic Stn. '52", L"International", 124, -234, -25},
    {L"Australian Geodetic 1984", L"Australian National", -134, -48, 149},
    {L"Austria", L"Bessel 1841", 577.326, 90.129, 463.919},
    {L"Bahamas (NAD-27)", L"Clarke 1866", -4, 154, 178},
    {L"Bellevue (IGN)", L"International", -127, -769, 472},
    {L"Bermuda 1957", L"Clarke 1866", -73, 213, 296},
    {L"Bogota Observatory", L"International", 307, 304, -318},
    {L"Bukit Rimpah", L"Bessel 1841", -384, 664, -48},
    {L"Camp Area Astro", L"International", -104, -129, 239},
    {L"Campo Inchauspe", L"International", -148, 136, 90},
    {L"Canada Mean (NAD27)", L"Clarke 1866", -10, 158, 187},
    {L"Canal Zone (NAD27)", L"Clarke 1866", 0, 125, 201},
    {L"Canton Island 1966", L"International", 298, -304, -375},
    {L"Cape", L"Clarke 1880", -136, -108, -292},
    {L"Cape Canaveral mean", L"Clarke 1866", -2, 150, 181},
    {L"Carribean (NAD27)", L"Clarke 1866", -7, 152, 178},
    {L"Carthage", L"Clarke 1880", -263, 6, 431},
    {L"Central America (NAD27)", L"Clarke 1866", 0, 125, 194},
    {L"Chatham 1971", L"International", 175, -38, 113},
    {L"Chua Astro", L"International", -134, 229, -29},
    {L"Corrego Alegre", L"International", -206, 172, -6},
    {L"Corrego Alegre (Provisional)", L"International", -206, 172, -6},
    {L"Cuba (NAD27)", L"Clarke 1866", -9, 152, 178},
    {L"Cyprus", L"International", -104, -101, -140},
    {L"Djakarta(Batavia)", L"Bessel 1841", -377, 681, -50},
    {L"DOS 1968", L"International", 230, -199, -752},
    {L"Easter lsland 1967", L"International", 211, 147, 111},
    {L"Egypt", L"International", -130, -117, -151},
    {L"European 1950", L"International", -87, -96, -120},
    {L"European 1950 mean", L"International", -87, -98, -121},
    {L"European 1979 mean", L"International", -86, -98, -119},
    {L"ETRS89", L"GRS80", 0, 0, 0},
    {L"Finnish Nautical Chart", L"International", -78, -231, -97},
    {L"France (NTF)", L"Clarke 1880", -168, -60, 320},
    {L"Gandajika Base", L"International", -133, -321, 50},
    {L"Geodetic Datum '49", L"International", 84, -22, 209},
    {L"Ghana", L"WGS-84", 0, 0, 0},
    {L"Greenland (NAD27)", L"Clarke 1866", 11, 114, 195},
    {L"Guam 1963", L"Clarke 1866", -100, -248, 259},
    {L"Gunung Segara", L"Bessel 1841", -403, 684, 41},
    {L"Gunung Serindung 1962", L"WGS-84", 0, 0, 0},
    {L"GUX 1 Astro", L"International", 252, -209, -751},
    {L"Herat North", L"International", -333, -222, 114},
    {L"Hjorsey 1955", L"International", -73, 46, -86},
    {L"Hong Kong 1963", L"International", -156, -271, -189},
    {L"Hu-Tzu-Shan", L"International", -634, -549, -201},
    {L"Indian", L"Everest", 289, 734, 257},
    {L"Iran", L"International", -117, -132, -164},
    {L"Ireland 1965", L"Modified Airy", 506, -122, 611},
    {L"ISTS 073 Astro '69", L"International", 208, -435, -229},
    {L"Johnston Island '61", L"International", 191, -77, -204},
    {L"Kandawala", L"Everest", -97, 787, 86},
    {L"Kerguelen Island", L"International", 145, -187, 103},
    {L"Kertau '48", L"Modified Everest", -11, 851, 5},
    {L"L.C. 5 Astro", L"Clarke 1866", 42, 124, 147},
    {L"La Reunion", L"International", 94, -948, -1262},
    {L"Liberia 1964", L"Clarke 1880", -90, 40, 88},
    {L"Luzon", L"Clarke 1866", -133, -77, -51},
    {L"Mahe 1971", L"Clarke 1880", 41, -220, -134},
    {L"Marco Astro", L"International", -289, -124, 60},
    {L"Masirah Is. (Nahrwan)", L"Clarke 1880", -247, -148, 369},
    {L"Massawa", L"Bessel 1841", 639, 405, 60},
    {L"Merchich", L"Clarke 1880", 31, 146, 47},
    {L"Mexico (NAD27)", L"Clarke 1866", -12, 130, 190},
    {L"Midway Astro '61", L"International", 912, -58, 1227},
    {L"Mindanao", L"Clarke 1866", -133, -79, -72},
    {L"Minna", L"Clarke 1880", -92, -93, 122},
    {L"Montjong Lowe", L"WGS-84", 0, 0, 0},
    {L"Nahrwan", L"Clarke 1880", -231, -196, 482},
    {L"Naparima BWI", L"International", -2, 374, 172},
    {L"North America '83", L"GRS 80", 0, 0, 0},
    {L"North America 1927 mean", L"Clarke 1866", -8, 160, 176},
    {L"Observatorio 1966", L"International", -425, -169, 81},
    {L"Old Egyptian", L"Helmert 1906", -130, 110, -13},
    {L"Old Hawaiian mean", L"Clarke 1866", 89, -279, -183},
    {L"Old Hawaiian Kauai", L"Clarke 1866", 45, -290, -172},
    {L"Old Hawaiian Maui", L"Clarke 1866", 65, -290, -190},
    {L"Old Hawaiian Oahu", L"Clarke 1866", 56, -284, -181},
    {L"Oman", L"Clarke 1880", -346, -1, 224},
    {L"Ordnance Survey of Great Britain '36", L"Airy", 375, -111, 431},
    {L"Pico De Las Nieves", L"International", -307, -92, 127},
    {L"Pitcairn Astro '67", L"International", 185, 165, 42},
    {L"Potsdam Rauenberg DHDN", L"Bessel 1841", 606, 23, 413},
    {L"Provisional South American 1956 mean", L"International", -288, 175, -376},
    {L"Provisional South Chilean 1963", L"International", 16, 196, 93},
    {L"Puerto Rico", L"Clarke 1866", 11, 72, -101},
    {L"Pulkovo 1942", L"Krassovsky", 28, -130, -95},
    {L"Qornoq", L"International", 164, 138, -189},
    {L"Quatar National", L"International", -128, -283, 22},
    {L"Rome 1940", L"International", -225, -65, 9},
    {L"S 42", L"Krassovsky", 28, -121, -77},
    {L"S.E.Asia (Indian)", L"Everest", 173, 750, 264},
    {L"SAD-69/Brazil", L"South American 1969", -60, -2, -41},
    {L"Santa Braz", L"International", -203, 141, 53},
    {L"Santo (DOS)", L"International", 170, 42, 84},
    {L"Sapper Hill '43", L"International", -355, 16, 74},
    {L"Schwarzeck", L"Bessel 1841 (Namibia)", 616, 97, -251},
    {L"Sicily", L"International", -97, -88, -135},
    {L"Sierra Leone 1960", L"WGS-84", 0, 0, 0},
    {L"South American 1969 mean", L"South American 1969", -57, 1, -41},
    {L"South Asia", L"Modified Fischer 1960", 7, -10, -26},
    {L"Southeast Base", L"International", -499, -249, 314},
    {L"Southwest Base", L"International", -104, 167, -38},
    {L"Sweden (RT90)", L"Bessel 1841", 498, -36, 568},
    {L"Swiss (CH1903)", L"Bessel 1841", 674.374, 15.056, 405.346},
    {L"Tananarive Observatory '25", L"International", -189, -242, -91},
    {L"Thai/Viet (Indian)", L"Everest", 214, 836, 303},
    {L"Timbalai 1948", L"Everest", -689, 691, -45},
    {L"Tokyo mean", L"Bessel 1841", -128, 481, 664},
    {L"Tristan Astro 1968", L"International", -632, 438, -609},
    {L"Unites Arab Emirates (Nahrwan)", L"Clarke 1880", -249, -156, 381},
    {L"Viti Levu 1916", L"Clarke 1880", 51, 391, -36},
    {L"Wake-Eniwetok '60", L"Hough", 101, 52, -39},
    {L"WGS-72", L"WGS-72", 0, 0, 5},
    {L"WGS-84", L"WGS-84", 0, 0, 0},
    {L"Yacare", L"International", -155, 171, 37},
    {L"Zanderij", L"International", -265, 120, -358},
};

// Compares whole names, with no prefix match and no trimming: "European 1950" does not match
// "European 1950 mean". The length test also keeps b[i] within bounds, since the loop runs over
// the length of a.
bool EqualNoCase(std::wstring_view a, std::wstring_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // Only characters below 128 are folded, so that accented and other letters must match
        // exactly and do not depend on how the current locale maps them to lower case.
        const wchar_t x = a[i] < 128 ? static_cast<wchar_t>(std::towlower(a[i])) : a[i];
        const wchar_t y = b[i] < 128 ? static_cast<wchar_t>(std::towlower(b[i])) : b[i];
        if (x != y)
            return false;
    }
    return true;
}

} // namespace

std::span<const GeoDatumRow> GeoDatumTable::GetRows()
{
    // The span refers to the constant array itself, so it stays valid for the whole run and
    // callers may keep pointers to its rows.
    return kRows;
}

int GeoDatumTable::GetWgs84Index()
{
    // Searched on the first call only and then remembered; the language makes this initialisation
    // safe when several threads arrive together. Searching by name rather than writing a number
    // keeps the index right when rows are added before "WGS-84". If that row were renamed, the
    // result would be -1, which GetDatum refuses.
    static const int index = Find(L"wgs-84");
    return index;
}

int GeoDatumTable::Find(std::wstring_view name)
{
    // A plain scan from the top, so with two equal names the first would win and the second could
    // not be reached by name. The user entry is not a row, so searching for "User" gives -1, as
    // does an empty name.
    for (size_t i = 0; i < std::size(kRows); ++i) {
        if (EqualNoCase(kRows[i].m_name, name))
            return static_cast<int>(i);
    }
    return -1;
}

std::wstring GeoDatumTable::GetListText(int index)
{
    // The sign is tested before the cast, because a negative int turns into a huge size_t. Index 0
    // gives "Adindan [Clarke 1880]".
    if (index >= 0 && static_cast<size_t>(index) < std::size(kRows))
        return std::wstring(kRows[index].m_name) + L" [" + kRows[index].m_ellipsoid + L"]";
    // A negative index also reaches this line, but its cast value is far above the row count, so
    // it cannot be mistaken for the user entry and falls through to the empty text.
    if (static_cast<size_t>(index) == std::size(kRows))
        return kUserName;
    return {};
}

bool GeoDatumTable::GetDatum(int index, DatumParameters& out)
{
    // The index of the user entry equals the row count and is refused here as well; its parameters
    // have to come from the caller. On each false return out is left as it was, so a caller may
    // fill it with a default first.
    if (index < 0 || static_cast<size_t>(index) >= std::size(kRows))
        return false;
    const GeoDatumRow& row = kRows[index];
    const EllipsoidRow* ellipsoid = FindEllipsoid(row.m_ellipsoid);
    // With the table as it stands each row finds its ellipsoid; this catches a new row whose
    // ellipsoid name is misspelt.
    if (!ellipsoid)
        return false;
    // For "Adindan" this takes -112.145 m from "Clarke 1880" and the shifts -166, -15 and 204 from
    // the row, so GetA() of the result is 6378137 + 112.145 = 6378249.145.
    out = MakeDatum(*ellipsoid, row.m_dx, row.m_dy, row.m_dz);
    // Has to follow MakeDatum, which stores the ellipsoid's name: without this line "Adindan"
    // would be called "Clarke 1880", like the other datums on that ellipsoid.
    out.m_name = row.m_name;
    return true;
}
