// An ini file with the semantics of the platform's private-profile functions: sections
// "[name]" of "key=value" lines, section and key names compared without regard to case,
// values trimmed of surrounding blanks and of one pair of enclosing quotes when read.
//
// The file is read once when the object is made and held in memory; Flush writes it whole
// (UTF-16LE with a byte-order mark, CR LF line ends) to a temporary file that then
// replaces it. When another process changed the file since it was read, Flush first reads
// it again and replays this object's own changes on top, so neither side's keys are lost.
// Lines it does not understand (comments, lines without "=") are kept as they are.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/settings/ProfileStore.h"

class IniFile final : public ProfileStore {
public:
    // How the file was found when it was opened.
    enum class Encoding {
        Missing,      // no file
        Unreadable,   // exists but could not be read: it is never overwritten
        Empty,        // fewer than two bytes
        Utf16Le,      // with byte-order mark FF FE
        Utf16LeNoBom, // recognised by an "=" next to a zero byte
        Utf16Be,      // with byte-order mark FE FF
        Utf8,         // with byte-order mark EF BB BF
        Ansi,         // anything else: Windows-1252
    };

    explicit IniFile(std::filesystem::path path);
    ~IniFile() override; // flushes what is still unwritten
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    Encoding FoundEncoding() const { return m_foundEncoding; }
    uintmax_t FoundSize() const { return m_foundSize; }

    // The value as the private-profile functions return it; none when the key is missing.
    std::optional<std::wstring> GetValue(std::wstring_view section, std::wstring_view key) const;
    // Writes the value so that GetValue returns it unchanged: a value that reading would
    // trim is put in quotes. Line breaks become blanks (they would start a new line of the
    // file), and the value ends at a zero character as the platform's text would.
    bool SetValue(std::wstring_view section, std::wstring_view key, std::wstring_view value);
    // The names of the sections in file order, as in the file (equal names repeat).
    std::vector<std::wstring> GetSectionNames() const;
    // The lines "key=value" of the section in file order, keys and values as in the file,
    // as the platform's whole-section read gives them; lines without "=" are left out.
    std::vector<std::wstring> GetSection(std::wstring_view section) const;

    bool IsRegistry() const override { return false; }
    int GetInt(std::wstring_view section, std::wstring_view key, int def) const override;
    bool WriteInt(std::wstring_view section, std::wstring_view key, int value) override;
    std::wstring GetString(std::wstring_view section, std::wstring_view key,
                           std::wstring_view def) const override;
    bool WriteString(std::wstring_view section, std::wstring_view key, std::wstring_view value) override;
    // Binary values are text of two letters per byte: 'A' plus the low four bits, then
    // 'A' plus the high four bits.
    bool GetBinary(std::wstring_view section, std::wstring_view key, std::string& bytes) const override;
    bool WriteBinary(std::wstring_view section, std::wstring_view key, std::string_view bytes) override;
    bool DeleteKey(std::wstring_view section, std::wstring_view key) override;
    bool DeleteSection(std::wstring_view section) override;
    // Writes the file when anything changed since the last write.
    bool Flush() override;
    // Writes the file now, changed or not: creates a missing file (with only the
    // byte-order mark when it holds nothing) or converts it to UTF-16LE.
    bool Rewrite();

private:
    struct Entry {
        std::wstring key;   // as in the file, or the whole line when it has no "="
        std::wstring value; // as in the file: quotes are removed on reading
        bool hasValue;
    };
    // Most sections hold a few keys: they are searched in turn, and only a section that
    // grows large gets an index, so that a file of many small sections stays small.
    struct Section {
        std::wstring name;
        std::vector<Entry> entries;
        std::unique_ptr<std::unordered_map<std::wstring, size_t>> keys; // folded key -> first entry
        bool hasHeader = true; // false only for the lines before the first section

        // The first entry with a value whose key folds to `folded`; npos when none.
        size_t Find(const std::wstring& folded) const;
        void Append(Entry entry);
        // After entries were removed.
        void Reindex();
    };
    struct Contents {
        std::vector<Section> sections;
        std::unordered_map<std::wstring, size_t> names; // folded name -> first section
    };
    struct Change {
        enum Kind { kSet, kDeleteKey, kDeleteSection } kind;
        std::wstring section, key, value;
    };
    struct Stamp {
        bool exists = false;
        uint64_t device = 0, inode = 0, size = 0, mtime = 0;
        bool operator==(const Stamp&) const = default;
    };

    static bool Read(const std::filesystem::path& path, Contents& contents, Encoding& encoding,
                     uintmax_t& size, Stamp& stamp);
    static Stamp StampOf(const std::filesystem::path& path);
    // Appends the lines of the text; false past the section count of any real file.
    static bool Parse(std::wstring_view text, Contents& contents);
    // Decodes the file's bytes piece by piece into the contents (never the whole text at
    // once) and says how they were encoded.
    static bool ParseBytes(std::string_view bytes, Contents& contents, Encoding& encoding);
    static std::wstring Serialize(const Contents& contents);
    static void Apply(Contents& contents, const Change& change);
    static const Entry* Lookup(const Contents& contents, std::wstring_view section, std::wstring_view key);
    bool Record(Change change);
    bool WriteLocked();

    std::filesystem::path m_path;
    Encoding m_foundEncoding = Encoding::Missing;
    uintmax_t m_foundSize = 0;
    mutable std::mutex m_mutex;
    Contents m_contents;
    Stamp m_stamp;          // of the file as last read or written
    bool m_readable = true; // false until the file could be read once
    bool m_mustWrite = false;
    std::vector<Change> m_pending; // changes since the last write, for replaying
};
