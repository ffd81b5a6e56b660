// The INI-like text form of the Top50 header, as found in map products.
#include "raster/top50/Top50Header.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <map>
#include <string>

namespace {

// Applied after trimming and counted in bytes: a longer value loses its tail and is not trimmed a
// second time.
constexpr std::size_t kMaxValueLength = 255;

// A fixed ASCII set, so the result doesn't depend on the locale. A zero byte is not a blank;
// SplitSections handles it separately.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// Returns a view into the same characters, so it is valid only as long as the text it was taken
// from.
std::string_view Trim(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// Folds A to Z only; bytes above ASCII pass unchanged, so an accented letter in a key matches only
// in the same case.
std::string Lower(std::string_view s)
{
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

using Section = std::map<std::string, std::string>; // lower-case key -> value

// Sections by lower-case name. The first of equal names, and within a section the
// first of equal keys, wins.
std::map<std::string, Section> SplitSections(std::string_view text)
{
    std::map<std::string, Section> sections;
    // Null means that key lines are dropped: before the first heading, after a malformed heading
    // and after the heading of a repeated section.
    Section* current = nullptr;
    while (!text.empty()) {
        const std::size_t eol = text.find('\n');
        std::string_view line = text.substr(0, eol);
        // A last line without a line break gives npos: the line is then the whole rest, and the
        // empty text ends the loop.
        text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
        line = Trim(line);
        if (line.empty())
            continue;
        if (line.front() == '[') {
            // Cleared before the heading is checked, so keys below a malformed heading don't end
            // up in the section before it.
            current = nullptr;
            const std::size_t close = line.find(']');
            // Only blanks may follow the bracket. The name itself isn't trimmed: "[ Pixel ]" is
            // stored as " pixel " and a lookup of "pixel" misses it.
            if (close != std::string_view::npos && Trim(line.substr(close + 1)).empty()) {
                // The pointer into the map stays valid because later insertions don't move
                // existing map nodes. A repeated section is ignored as a whole, not merged into
                // the first.
                auto [it, added] = sections.try_emplace(Lower(line.substr(1, close - 1)));
                current = added ? &it->second : nullptr;
            }
            continue;
        }
        // The first '=' splits the line, so a value may itself contain '='.
        const std::size_t eq = line.find('=');
        if (!current || eq == std::string_view::npos)
            continue;
        std::string_view value = line.substr(eq + 1);
        // Cuts at a zero byte, then trims, since blanks ahead of that byte were inside the line
        // when it was trimmed.
        value = Trim(value.substr(0, value.find('\0')));
        // An empty first value also wins: it hides a later line with the same key, and Value then
        // reports none.
        current->try_emplace(Lower(Trim(line.substr(0, eq))), std::string(value.substr(0, kMaxValueLength)));
    }
    return sections;
}

// Reads a decimal integer after optional blanks; false when no digit is read. Values
// beyond 32 bits are held at the limit.
bool ReadInt(std::string_view& s, int& out)
{
    // Works on an index and shortens `s` only on success, so a failed read leaves both `s` and
    // `out` as they were. After a success the next call continues behind the last digit.
    std::size_t i = 0;
    while (i < s.size() && IsBlank(s[i]))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        negative = s[i++] == '-';
    const std::size_t digits = i;
    long long v = 0;
    // Holding the value at 2^32 in each step keeps the multiplication far from overflow however
    // many digits follow. "99999999999" stays at 4294967296 and the clamp below makes it
    // 2147483647, or -2147483648 with a minus sign.
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i)
        v = std::min<long long>(v * 10 + (s[i] - '0'), 1LL << 32);
    if (i == digits)
        return false;
    v = negative ? -v : v;
    out = static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
    s.remove_prefix(i);
    return true;
}

// Reads a decimal number after optional blanks, independent of the locale.
bool ReadDouble(std::string_view& s, double& out)
{
    std::size_t i = 0;
    while (i < s.size() && IsBlank(s[i]))
        ++i;
    // std::from_chars takes a minus sign but no plus, so a plus is skipped here. It stays in front
    // of a minus, which makes "+-5" fail instead of reading as -5.
    if (i < s.size() && s[i] == '+' && i + 1 < s.size() && s[i + 1] != '-')
        ++i;
    double v = 0;
    const auto [ptr, ec] = std::from_chars(s.data() + i, s.data() + s.size(), v);
    // Covers a number outside the range of double as well as text that is no number; `s` and `out`
    // are untouched in both cases.
    if (ec != std::errc())
        return false;
    out = v;
    s.remove_prefix(static_cast<std::size_t>(ptr - s.data()));
    return true;
}

// Pads with zeros but doesn't cut: ("RGB", 7, 3) gives "RGB007", ("RGB", 1000, 3) gives "RGB1000".
std::string Numbered(const char* prefix, int i, int digits)
{
    std::string number = std::to_string(i);
    if (number.size() < static_cast<std::size_t>(digits))
        number.insert(0, static_cast<std::size_t>(digits) - number.size(), '0');
    return prefix + number;
}

// Splits the text once into its own strings and answers lookups from them, so the text need not
// outlive the constructor. The field readers go through Value and leave their target alone when it
// finds nothing, which lets a caller set defaults first.
class TextHeaderReader {
public:
    explicit TextHeaderReader(std::string_view text) : m_sections(SplitSections(text)) {}

    // The value of a key, or none when the key is missing or its value is empty.
    const std::string* Value(const char* section, const std::string& key) const
    {
        // The section name is compared as given, so callers must pass it in lower case; only the
        // key is folded.
        const auto s = m_sections.find(section);
        if (s == m_sections.end())
            return nullptr;
        const auto k = s->second.find(Lower(key));
        // The pointer refers into m_sections and lives as long as the reader.
        return k == s->second.end() || k->second.empty() ? nullptr : &k->second;
    }

    // Single numbers: read from the start of the value, 0 when nothing is read.
    template <typename T> void Int(const char* section, const std::string& key, T& field) const
    {
        if (const std::string* v = Value(section, key)) {
            std::string_view s = *v;
            int n = 0;
            ReadInt(s, n);
            field = static_cast<T>(n);
        }
    }

    void Double(const char* section, const std::string& key, double& field) const
    {
        if (const std::string* v = Value(section, key)) {
            std::string_view s = *v;
            double d = 0;
            ReadDouble(s, d);
            field = d;
        }
    }

    // Pairs and triples count only when all their numbers are read.
    template <std::size_t N> bool Ints(const char* section, const std::string& key, int (&out)[N]) const
    {
        // The numbers go straight into `out`, so after false it may be partly filled and must not
        // be used. Only blanks may separate them: "256 256" is read, "256,256" fails at the second
        // number.
        const std::string* v = Value(section, key);
        if (!v)
            return false;
        std::string_view s = *v;
        for (int& n : out) {
            if (!ReadInt(s, n))
                return false;
        }
        return true;
    }

    bool Doubles(const char* section, const std::string& key, double& a, double& b) const
    {
        const std::string* v = Value(section, key);
        if (!v)
            return false;
        std::string_view s = *v;
        // Reads into locals first, so `a` and `b` change together or not at all.
        double x = 0, y = 0;
        if (!ReadDouble(s, x) || !ReadDouble(s, y))
            return false;
        a = x, b = y;
        return true;
    }

    // The numbers n below `limit`, ascending, whose key `prefix` + n (at least `digits`
    // digits, `prefix` in lower case) has a value. Walks the keys there are, not the
    // numbers a file claims: a count of two thousand million costs nothing.
    std::vector<int> NumberedKeys(const char* section, std::string_view prefix, int digits, int limit) const
    {
        std::vector<int> numbers;
        const auto s = m_sections.find(section);
        if (s == m_sections.end())
            return numbers;
        for (const auto& [key, value] : s->second) {
            std::string_view rest(key);
            if (value.empty() || !rest.starts_with(prefix))
                continue;
            rest.remove_prefix(prefix.size());
            int n = -1;
            const auto [ptr, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), n);
            // Writing the number back and comparing rejects other spellings: with three digits
            // "rgb007" counts, "rgb7" and "rgb0007" don't. Each number thus appears at most once,
            // and a caller who builds the key with Numbered finds the same entry.
            if (ec == std::errc() && ptr == rest.data() + rest.size() && n >= 0 && n < limit &&
                Numbered("", n, digits) == rest)
                numbers.push_back(n);
        }
        // The map orders keys as text, where "rgb1000" comes before "rgb101", so the numbers need
        // their own sort.
        std::sort(numbers.begin(), numbers.end());
        return numbers;
    }

private:
    std::map<std::string, Section> m_sections;
};

void ReadReferencePoints(const TextHeaderReader& r, Top50Header& h)
{
    int count = 0;
    r.Int("referenz", "AnzRefPunkte", count);
    // Must come before the cast to unsigned, which would turn -1 into 4294967295, and it bounds
    // the index into refPoints below.
    count = std::clamp(count, 0, static_cast<int>(Top50Header::kMaxRefPoints));
    h.refPointCount = static_cast<std::uint32_t>(count);
    // Keys count from 1, the array from 0: "RefKoord01" fills refPoints[0]. A missing key leaves
    // that field as it was and doesn't lower the count.
    for (int i = 1; i <= count; ++i) {
        Top50RefPoint& p = h.refPoints[i - 1];
        r.Doubles("referenz", Numbered("RefKoord", i, 2), p.first, p.second);
        if (const std::string* type = r.Value("referenz", Numbered("KoordTyp", i, 2))) {
            // The comparison is case-sensitive, and any other text gives LATLON; a missing key
            // leaves the type unchanged.
            p.type = *type == "GK"    ? Top50RefPoint::GK_EN
                     : *type == "UTM" ? Top50RefPoint::UTM_RH
                     : *type == "BMN" ? Top50RefPoint::BMN_EN
                                      : Top50RefPoint::LATLON;
        }
        if (const std::string* datum = r.Value("referenz", Numbered("GeoDatum", i, 2)))
            p.datum = static_cast<std::int32_t>(Top50DatumFromText(*datum, 0));
        int pixel[2];
        if (r.Ints("referenz", Numbered("RefPixXY", i, 2), pixel))
            p.pixelX = pixel[0], p.pixelY = pixel[1];
    }
}

void ReadPalette(const TextHeaderReader& r, Top50Header& h)
{
    // The stated count serves only as the exclusive upper limit of key numbers: with 3, the keys
    // RGB000 to RGB002 are considered.
    int count = 0;
    r.Int("colorrgb", "AnzahlFarben", count);
    // Keys may be missing in between: the entries are the numbered keys there are.
    for (int i : r.NumberedKeys("colorrgb", "rgb", 3, count)) {
        // h.colours is both the fill level and the next free slot, so the entries are packed:
        // RGB000 and RGB002 alone land in slots 0 and 1.
        if (h.colours >= static_cast<int>(Top50Header::kMaxColours))
            break;
        int rgb[3];
        if (r.Ints("colorrgb", Numbered("RGB", i, 3), rgb)) {
            // The text gives red, green, blue; the palette stores blue, green, red and a zero.
            // "255 128 0" becomes {0, 128, 255, 0}. An incomplete triple uses no slot.
            h.palette[h.colours++] = {static_cast<std::uint8_t>(rgb[2]), static_cast<std::uint8_t>(rgb[1]),
                                      static_cast<std::uint8_t>(rgb[0]), 0};
        }
    }
}

} // namespace

// Clears the header, copies over what the text provides, then derives and validates. Keys that are
// missing leave the cleared state in place, and a header that fails validation is cleared again,
// so no half-read values remain after false.
bool Top50Header::ParseText(const std::uint8_t* begin, const std::uint8_t* end)
{
    Clear();
    // The very first byte must open a section; even a leading blank or a byte order mark is
    // refused.
    if (!begin || begin == end || *begin != '[')
        return false;
    const TextHeaderReader r(std::string_view(reinterpret_cast<const char*>(begin), end - begin));

    if (const std::string* v = r.Value("general", "Endian")) {
        if (*v == "II")
            bigEndian = 0;
        else if (*v == "MM")
            bigEndian = 1;
    }
    if (const std::string* v = r.Value("general", "KompMode")) {
        if (*v == "KOMP_LZW2")
            compression = LZW2;
        else if (*v == "KOMP_LZW3")
            compression = LZW3;
    }

    ReadReferencePoints(r, *this);

    int pair[2];
    if (r.Ints("pixel", "Klen_XY", pair))
        tileWidth = static_cast<std::uint32_t>(pair[0]), tileHeight = static_cast<std::uint32_t>(pair[1]);
    if (r.Ints("pixel", "Kacheln_XY", pair))
        tilesX = static_cast<std::uint32_t>(pair[0]), tilesY = static_cast<std::uint32_t>(pair[1]);
    r.Int("pixel", "BitsProPixel", bitsPerPixel);

    r.Int("projparameter", "Scale", scale);
    r.Double("projparameter", "ResLpmm", pxPerMm);
    if (const std::string* v = r.Value("projparameter", "GeoDatum"))
        datum = Top50DatumFromText(*v, datum);
    // The pixel sizes and the meridian are read only under this projection; with another one their
    // keys are ignored.
    if (const std::string* v = r.Value("projparameter", "Projektion"); v && *v == "GAUKRU") {
        projection = CYL_GK;
        r.Double("projparameter", "MeterPixRechts", metresPerPixelRight);
        r.Double("projparameter", "MeterPixHoch", metresPerPixelUp);
        r.Int("projparameter", "Merid", meridian);
    }

    r.Int("option", "Kartentyp", content);
    // Anything but the exact text "FALSE" counts as set, "false" included.
    if (const std::string* v = r.Value("option", "BlattInfo"))
        sheetInfo = *v == "FALSE" ? 0 : 1;
    if (const std::string* v = r.Value("option", "Name"))
        SetTitle(*v);

    ReadPalette(r, *this);

    // Runs after the last field is read and before Validate, so the check sees the finished
    // header.
    ComputeDerived();
    if (!Validate()) {
        Clear();
        return false;
    }
    return true;
}
