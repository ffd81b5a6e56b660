/*
 * Keeps an ini file in memory as sections of entries and writes it back whole. Loading takes a
 * stamp of the file, detects the encoding, then decodes and parses the bytes in pieces. Each
 * setter applies its change to the contents in memory and also queues it. A flush compares the
 * file's present stamp with the remembered one; when they differ, it loads the file afresh and
 * replays the queue before writing. Reads, changes and writes of the shared contents take one
 * mutex, while the static helpers work on what they are handed.
 */
#include "model/settings/IniFile.h"

#include <cstdio>

#include "model/text/TextEncoding.h"
#include "model/text/WideChars.h"
#include "platform/AtomicFile.h"
#include "platform/FileBytes.h"
#include "platform/FileSystem.h"

namespace {

// Larger files are not settings files; they are left alone rather than read whole.
constexpr uintmax_t kMaxFileSize = 64u << 20;
// Searching a section's keys in turn is cheaper than a map up to this many keys.
constexpr size_t kIndexFrom = 16;

bool IsBlank(wchar_t c)
{
    // The line feed is absent because Parse has already cut the text there; the carriage return is
    // present so that CR LF line ends leave nothing behind.
    return c == L' ' || c == L'\t' || c == L'\r' || c == L'\v' || c == L'\f';
}

std::wstring_view Trim(std::wstring_view s)
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

bool EnclosedInQuotes(std::wstring_view s)
{
    // Two characters are needed, or a lone quote would count as both ends of a pair.
    return s.size() >= 2 && (s.front() == L'"' || s.front() == L'\'') && s.back() == s.front();
}

std::wstring_view Unquote(std::wstring_view s)
{
    return EnclosedInQuotes(s) ? s.substr(1, s.size() - 2) : s;
}

// The form to put in the file so that trimming and unquoting give `value` back.
std::wstring Quote(std::wstring_view value)
{
    std::wstring v(value.substr(0, value.find(L'\0')));
    for (wchar_t& c : v) {
        if (c == L'\r' || c == L'\n')
            c = L' ';
    }
    // Reading takes one pair of quotes off, so a value that already begins and ends with the same
    // quote needs a second pair: "a" is stored as ""a"".
    if (!v.empty() && (IsBlank(v.front()) || IsBlank(v.back()) || EnclosedInQuotes(v)))
        return L'"' + v + L'"';
    return v;
}

// The decimal (or "0x" hexadecimal) number at the start of the text, as the platform's
// profile integer reads it: blanks and a sign before it, anything after it ignored, 0 when
// there are no digits, and 32-bit wrap-around.
int ParseProfileInt(std::wstring_view s)
{
    size_t i = 0;
    while (i < s.size() && IsBlank(s[i]))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == L'-' || s[i] == L'+'))
        negative = s[i++] == L'-';
    unsigned base = 10;
    if (i + 1 < s.size() && s[i] == L'0' && (s[i + 1] == L'x' || s[i + 1] == L'X')) {
        base = 16;
        i += 2;
    }
    uint32_t value = 0;
    for (; i < s.size(); ++i) {
        wchar_t c = s[i];
        unsigned digit;
        if (c >= L'0' && c <= L'9')
            digit = c - L'0';
        else if (base == 16 && c >= L'a' && c <= L'f')
            digit = c - L'a' + 10;
        else if (base == 16 && c >= L'A' && c <= L'F')
            digit = c - L'A' + 10;
        else
            break;
        // Unsigned arithmetic makes the overflow wrap around instead of being undefined:
        // 4294967295 comes back as -1 and 4294967297 as 1.
        value = value * base + digit;
    }
    return static_cast<int>(negative ? 0u - value : value);
}

std::wstring DecodeUtf16Be(std::string_view bytes)
{
    // An odd last byte has no partner to swap with and is dropped: 5 bytes become 4.
    std::string swapped(bytes.substr(0, bytes.size() & ~size_t{1}));
    for (size_t i = 0; i + 1 < swapped.size(); i += 2)
        std::swap(swapped[i], swapped[i + 1]);
    return Utf16LeToWide(swapped);
}

// Where the text of the file starts, and how it is encoded.
size_t DetectEncoding(std::string_view bytes, IniFile::Encoding& encoding)
{
    using E = IniFile::Encoding;
    if (bytes.size() < 2) {
        encoding = E::Empty;
        // The offset is the size itself, so a lone byte is skipped and no text is left to parse.
        return bytes.size();
    }
    if (bytes.substr(0, 2) == "\xFF\xFE") {
        encoding = E::Utf16Le;
        return 2;
    }
    if (bytes.substr(0, 2) == "\xFE\xFF") {
        encoding = E::Utf16Be;
        return 2;
    }
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        encoding = E::Utf8;
        return 3;
    }
    // Without a byte-order mark, UTF-16 shows itself by an "=" beside a zero byte; the
    // first such "=" on an even offset is little-endian.
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '=')
            continue;
        bool zeroAfter = i + 1 < bytes.size() && bytes[i + 1] == '\0';
        bool zeroBefore = i > 0 && bytes[i - 1] == '\0';
        if (!zeroAfter && !zeroBefore)
            continue;
        // In big-endian "a=1", 00 61 00 3D 00 31, the "=" has a zero on both sides, and its odd
        // offset 3 decides. In little-endian, 61 00 3D 00 31 00, it stands at offset 2.
        encoding = zeroAfter && i % 2 == 0 ? E::Utf16LeNoBom : E::Utf16Be;
        return 0;
    }
    encoding = E::Ansi;
    return 0;
}

bool IsUtf16(IniFile::Encoding encoding)
{
    using E = IniFile::Encoding;
    return encoding == E::Utf16Le || encoding == E::Utf16LeNoBom || encoding == E::Utf16Be;
}

std::wstring DecodePiece(std::string_view piece, IniFile::Encoding encoding)
{
    using E = IniFile::Encoding;
    switch (encoding) {
    case E::Utf16Le:
    case E::Utf16LeNoBom:
        return Utf16LeToWide(piece.substr(0, piece.size() & ~size_t{1}));
    case E::Utf16Be:
        return DecodeUtf16Be(piece);
    case E::Utf8:
        return Utf8ToWide(piece);
    default:
        return AnsiToWideString(piece);
    }
}

// The end of a piece of about `size` bytes from `start`: just after a line feed, so that
// no line and no character is split between two pieces.
size_t PieceEnd(std::string_view text, size_t start, size_t size, bool utf16, bool bigEndian)
{
    size_t at = start + size;
    if (at >= text.size())
        return text.size();
    if (!utf16) {
        const size_t feed = text.find('\n', at);
        return feed == std::string_view::npos ? text.size() : feed + 1;
    }
    // Kept at an even distance from the start, so that the scan compares whole two-byte units and
    // not halves of two neighbours.
    at = start + ((at - start) & ~size_t{1});
    for (; at + 1 < text.size(); at += 2) {
        const char low = bigEndian ? text[at + 1] : text[at];
        const char high = bigEndian ? text[at] : text[at + 1];
        // The high byte must be checked as well: U+010A has the same low byte as a line feed.
        if (low == '\n' && high == '\0')
            return at + 2;
    }
    return text.size();
}

} // namespace

IniFile::IniFile(std::filesystem::path path) : m_path(std::move(path))
{
    // After a failed read the contents are empty and m_readable is false, which makes WriteLocked
    // read the file successfully before it may replace it.
    m_readable = Read(m_path, m_contents, m_foundEncoding, m_foundSize, m_stamp);
}

IniFile::~IniFile()
{
    Flush();
}

IniFile::Stamp IniFile::StampOf(const std::filesystem::path& path)
{
    Stamp stamp;
    FileStatus status;
    if (!GetFileStatus(path, status))
        return stamp;
    stamp.exists = true;
    stamp.device = status.device;
    stamp.inode = status.inode;
    stamp.size = status.size;
    stamp.mtime = status.modifiedNs;
    return stamp;
}

bool IniFile::Read(const std::filesystem::path& path, Contents& contents, Encoding& encoding, uintmax_t& size,
                   Stamp& stamp)
{
    contents = Contents{};
    size = 0;
    stamp = StampOf(path);
    std::error_code ec;
    // A missing file is a success with empty contents, so that a flush can create it. The path
    // itself is examined, not what a link points to: a link that leads nowhere still exists and
    // ends as Unreadable.
    if (!stamp.exists && !std::filesystem::exists(std::filesystem::symlink_status(path, ec))) {
        encoding = Encoding::Missing;
        return true;
    }
    encoding = Encoding::Unreadable;
    // A FIFO, a device or a folder is refused at once, never waited on; so is a file too
    // large to be settings. A file that changes after the stamp was taken no longer
    // matches it, so the next flush reads it again.
    FileBytes file;
    if (!stamp.exists || !file.Read(path, kMaxFileSize + 1) || file.GetSize() > kMaxFileSize)
        return false;
    size = file.GetSize();
    Encoding found;
    if (!ParseBytes(file.GetBytes(), contents, found)) {
        // Parsing stopped at the section limit with part of the file taken in; that part is
        // dropped so that it cannot pass for the whole.
        contents = Contents{};
        return false;
    }
    encoding = found;
    return true;
}

bool IniFile::ParseBytes(std::string_view bytes, Contents& contents, Encoding& encoding)
{
    // Pieces of this size keep the decoded text small beside the contents it becomes.
    constexpr size_t kPiece = 64 * 1024;
    const size_t start = DetectEncoding(bytes, encoding);
    const std::string_view text = bytes.substr(start);
    const bool utf16 = IsUtf16(encoding);
    // Parsing nothing still creates the headerless first section, so the contents begin with it
    // even when the file has no text.
    if (!Parse({}, contents))
        return false;
    // Each piece ends after a line feed or at the end of the text, so it can be decoded and parsed
    // by itself. A section cut by a piece boundary goes on in the next piece, because Parse adds
    // lines to the last section.
    for (size_t at = 0; at < text.size();) {
        const size_t end = PieceEnd(text, at, kPiece, utf16, encoding == Encoding::Utf16Be);
        if (!Parse(DecodePiece(text.substr(at, end - at), encoding), contents))
            return false;
        at = end;
    }
    return true;
}

bool IniFile::Parse(std::wstring_view text, Contents& contents)
{
    // Settings files hold tens of sections and overlays one per symbol; a file of
    // hundreds of thousands is no such file, and each section costs memory.
    constexpr size_t kMaxSections = 1u << 18;
    // This section takes the lines before the first header. It is not entered in the name map, so
    // lookups by name do not reach it.
    if (contents.sections.empty())
        contents.sections.push_back(Section{L"", {}, nullptr, false});
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(L'\n', start);
        if (end == std::wstring_view::npos)
            end = text.size();
        std::wstring_view line = Trim(text.substr(start, end - start));
        start = end + 1;
        if (line.empty())
            continue;
        if (line.front() == L'[') {
            // Without a closing bracket the rest of the line is the name: "[abc" and "[abc]" both
            // give abc.
            size_t close = line.find(L']');
            std::wstring_view name =
                Trim(line.substr(1, close == std::wstring_view::npos ? std::wstring_view::npos : close - 1));
            if (contents.sections.size() >= kMaxSections)
                return false;
            // The size before the push is the index the new section will get. An existing name is
            // not replaced in the map, so a repeated section stays in the file while lookups find
            // the first one.
            contents.names.emplace(FoldCase(name), contents.sections.size());
            contents.sections.push_back(Section{std::wstring(name), {}, nullptr, true});
            continue;
        }
        Section& section = contents.sections.back();
        size_t eq = line.find(L'=');
        if (eq == std::wstring_view::npos) {
            // Such a line bypasses Append because it has no key to index. Added at the end, it
            // leaves the positions already in the index valid.
            section.entries.push_back(Entry{std::wstring(line), {}, false});
            continue;
        }
        std::wstring_view key = Trim(line.substr(0, eq));
        // Only the first "=" divides the line: "a=b=c" gives the key a and the value b=c. Quotes
        // stay in the value, so an untouched entry is written back with them.
        section.Append(Entry{std::wstring(key), std::wstring(Trim(line.substr(eq + 1))), true});
    }
    return true;
}

// The argument must already be folded. The index and the scan both give the first match, so
// growing past the threshold does not change which of several equal keys is found.
size_t IniFile::Section::Find(const std::wstring& folded) const
{
    if (keys) {
        auto k = keys->find(folded);
        return k == keys->end() ? std::wstring::npos : k->second;
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].hasValue && FoldCase(entries[i].key) == folded)
            return i;
    }
    return std::wstring::npos;
}

// The entry must have a value, since its key goes into an existing index without a check. The
// index is built once an append leaves at least 17 entries, and lines without "=" count towards
// that number.
void IniFile::Section::Append(Entry entry)
{
    entries.push_back(std::move(entry));
    if (keys)
        keys->emplace(FoldCase(entries.back().key), entries.size() - 1); // keeps the first
    else if (entries.size() > kIndexFrom)
        Reindex();
}

void IniFile::Section::Reindex()
{
    // After a removal the later positions have moved down, so the old index is useless as a whole.
    // A section that has shrunk to 16 entries goes back to being scanned.
    keys.reset();
    if (entries.size() <= kIndexFrom)
        return;
    keys = std::make_unique<std::unordered_map<std::wstring, size_t>>();
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].hasValue)
            keys->emplace(FoldCase(entries[i].key), i); // keeps the first
    }
}

std::wstring IniFile::Serialize(const Contents& contents)
{
    std::wstring text;
    bool first = true;
    for (const Section& section : contents.sections) {
        if (section.hasHeader) {
            // Parse skips blank lines, so these separators do not pile up when the file is read
            // and written repeatedly.
            if (!first)
                text += L"\r\n";
            text += L'[' + section.name + L"]\r\n";
        }
        for (const Entry& entry : section.entries) {
            text += entry.key;
            if (entry.hasValue)
                text += L'=' + entry.value;
            text += L"\r\n";
        }
        // Stays true while nothing has been written, so that the file does not begin with a blank
        // line.
        first = first && !section.hasHeader && section.entries.empty();
    }
    return text;
}

// The pointer leads into the contents and is good only until they change, so the caller must hold
// the mutex for as long as it uses the entry.
const IniFile::Entry* IniFile::Lookup(const Contents& contents, std::wstring_view section,
                                      std::wstring_view key)
{
    auto s = contents.names.find(FoldCase(section));
    if (s == contents.names.end())
        return nullptr;
    const Section& sec = contents.sections[s->second];
    const size_t k = sec.Find(FoldCase(key));
    return k == std::wstring::npos ? nullptr : &sec.entries[k];
}

// Works on the contents in memory when a change is recorded, and on freshly read ones when it is
// replayed. Deleting what is not there does nothing, which matters in a replay: another process
// may have removed it already.
void IniFile::Apply(Contents& contents, const struct Change& change)
{
    std::wstring name = FoldCase(change.section);
    auto s = contents.names.find(name);
    if (change.kind == Change::kDeleteSection) {
        if (s == contents.names.end())
            return;
        contents.sections.erase(contents.sections.begin() + static_cast<ptrdiff_t>(s->second));
        // The erase moved every later section down by one, so the map is rebuilt. If another
        // section has the deleted name, the first of those left is now the one found.
        contents.names.clear();
        for (size_t i = 0; i < contents.sections.size(); ++i) {
            if (contents.sections[i].hasHeader)
                contents.names.emplace(FoldCase(contents.sections[i].name), i);
        }
        return;
    }
    if (s == contents.names.end()) {
        if (change.kind == Change::kDeleteKey)
            return;
        // Only setting a value creates a section. The index stored here is the place that the push
        // below fills, so the two steps must keep their order.
        s = contents.names.emplace(name, contents.sections.size()).first;
        contents.sections.push_back(Section{change.section, {}, nullptr, true});
    }
    Section& section = contents.sections[s->second];
    const size_t k = section.Find(FoldCase(change.key));
    if (change.kind == Change::kSet) {
        if (k != std::wstring::npos)
            section.entries[k].value = change.value;
        else
            section.Append(Entry{change.key, change.value, true});
        return;
    }
    if (k == std::wstring::npos)
        return;
    // Only the first of equal keys is removed; the next one, if there is one, is found from then
    // on.
    section.entries.erase(section.entries.begin() + static_cast<ptrdiff_t>(k));
    section.Reindex();
}

bool IniFile::Record(struct Change change)
{
    std::lock_guard lock(m_mutex);
    // Applied at once so that readers see the change, and queued because a flush may have to
    // repeat it on newer contents. Applying comes first, since the move empties the change.
    // Nothing touches the disk here, so a write failure shows only in Flush or Rewrite.
    Apply(m_contents, change);
    m_pending.push_back(std::move(change));
    return true;
}

std::optional<std::wstring> IniFile::GetValue(std::wstring_view section, std::wstring_view key) const
{
    std::lock_guard lock(m_mutex);
    const Entry* entry = Lookup(m_contents, section, key);
    if (!entry)
        return std::nullopt;
    // The unquoted text is a view into the entry, so it is copied while the lock is still held.
    return std::wstring(Unquote(entry->value));
}

std::vector<std::wstring> IniFile::GetSectionNames() const
{
    std::lock_guard lock(m_mutex);
    std::vector<std::wstring> names;
    for (const Section& section : m_contents.sections) {
        if (section.hasHeader)
            names.push_back(section.name);
    }
    return names;
}

std::vector<std::wstring> IniFile::GetSection(std::wstring_view section) const
{
    std::lock_guard lock(m_mutex);
    std::vector<std::wstring> lines;
    // Of several sections with the same name, only the first is listed.
    auto s = m_contents.names.find(FoldCase(section));
    if (s == m_contents.names.end())
        return lines;
    for (const Entry& entry : m_contents.sections[s->second].entries) {
        if (entry.hasValue)
            lines.push_back(entry.key + L'=' + entry.value);
    }
    return lines;
}

bool IniFile::SetValue(std::wstring_view section, std::wstring_view key, std::wstring_view value)
{
    // The names are trimmed just as Parse trims them; otherwise a name with outer blanks would be
    // one key in memory and another once the file is read again.
    return Record({Change::kSet, std::wstring(Trim(section)), std::wstring(Trim(key)), Quote(value)});
}

int IniFile::GetInt(std::wstring_view section, std::wstring_view key, int def) const
{
    std::optional<std::wstring> text = GetValue(section, key);
    // An empty value gives the default like a missing key, while text without digits goes on to
    // ParseProfileInt and gives 0.
    if (!text || text->empty())
        return def;
    return ParseProfileInt(*text);
}

bool IniFile::WriteInt(std::wstring_view section, std::wstring_view key, int value)
{
    return SetValue(section, key, std::to_wstring(value));
}

std::wstring IniFile::GetString(std::wstring_view section, std::wstring_view key, std::wstring_view def) const
{
    std::optional<std::wstring> text = GetValue(section, key);
    // Unlike in GetInt, an empty value is returned as it is; the default stands in only for a
    // missing key.
    return text ? std::move(*text) : std::wstring(def);
}

bool IniFile::WriteString(std::wstring_view section, std::wstring_view key, std::wstring_view value)
{
    return SetValue(section, key, value);
}

bool IniFile::GetBinary(std::wstring_view section, std::wstring_view key, std::string& bytes) const
{
    std::optional<std::wstring> text = GetValue(section, key);
    if (!text || text->empty())
        return false;
    // Halving leaves out an odd last letter.
    std::string out(text->size() / 2, '\0');
    for (size_t i = 0; i < out.size(); ++i) {
        // The text "PE" gives 15 and 4, hence the byte 4F. The mask holds other characters to four
        // bits, so they yield some byte and no error.
        unsigned low = static_cast<unsigned>((*text)[2 * i] - L'A') & 0x0F;
        unsigned high = static_cast<unsigned>((*text)[2 * i + 1] - L'A') & 0x0F;
        out[i] = static_cast<char>(low | (high << 4));
    }
    bytes = std::move(out);
    return true;
}

bool IniFile::WriteBinary(std::wstring_view section, std::wstring_view key, std::string_view bytes)
{
    std::wstring text(bytes.size() * 2, L'A');
    for (size_t i = 0; i < bytes.size(); ++i) {
        auto b = static_cast<unsigned char>(bytes[i]);
        text[2 * i] = static_cast<wchar_t>(L'A' + (b & 0x0F));
        text[2 * i + 1] = static_cast<wchar_t>(L'A' + (b >> 4));
    }
    // Quote is not needed here: the text holds only the letters A to P, which trimming and
    // unquoting leave alone.
    return Record({Change::kSet, std::wstring(Trim(section)), std::wstring(Trim(key)), std::move(text)});
}

bool IniFile::DeleteKey(std::wstring_view section, std::wstring_view key)
{
    return Record({Change::kDeleteKey, std::wstring(Trim(section)), std::wstring(Trim(key)), {}});
}

bool IniFile::DeleteSection(std::wstring_view section)
{
    return Record({Change::kDeleteSection, std::wstring(Trim(section)), {}, {}});
}

// The caller must hold the mutex, which is not recursive and so cannot be taken again here.
bool IniFile::WriteLocked()
{
    // Another process may have written the file since: take its content and put our own
    // changes on top again. A file that cannot be read is never replaced.
    if (!m_readable || StampOf(m_path) != m_stamp) {
        Contents fresh;
        Encoding encoding;
        uintmax_t size;
        Stamp stamp;
        // Memory and queue are still as they were, so readers go on seeing the changes and a later
        // flush can try again.
        if (!Read(m_path, fresh, encoding, size, stamp))
            return false;
        // The order of recording matters: the last of two values for a key must win, and a key set
        // after its section was deleted must survive.
        for (const struct Change& change : m_pending)
            Apply(fresh, change);
        m_contents = std::move(fresh);
        m_readable = true;
    }
    std::string bytes = "\xFF\xFE" + WideToUtf16Le(Serialize(m_contents));
    // When the write fails, the stamp and the queue keep their old state. If the file had changed,
    // the next attempt therefore reads it again and replays the same changes.
    if (!WriteFileAtomically(m_path, bytes))
        return false;
    // The replacement changes the file's stamp; without taking it anew, the next flush would
    // mistake our own write for another process's.
    m_stamp = StampOf(m_path);
    m_pending.clear();
    m_mustWrite = false;
    return true;
}

bool IniFile::Flush()
{
    std::lock_guard lock(m_mutex);
    if (m_pending.empty() && !m_mustWrite)
        return true;
    return WriteLocked();
}

bool IniFile::Rewrite()
{
    std::lock_guard lock(m_mutex);
    // Set before the attempt, so that after a failure a later Flush still writes even with no
    // change queued.
    m_mustWrite = true;
    return WriteLocked();
}
