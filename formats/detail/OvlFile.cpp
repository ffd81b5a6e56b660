/*
 * Opens overlay files for import and recognises them by their leading bytes or by a bracketed
 * section header. An import first resets the project, then loads the file and hands its byte range
 * to the caller's parser, whose answer becomes a filter code. The two probes load the file on
 * their own, touch no project and answer false when it cannot be read.
 */
#include "formats/detail/OvlFile.h"

#include "formats/Filter.h"
#include "model/items/ProjectData.h"
#include "model/text/FilePaths.h"
#include "platform/FileBytes.h"
#include "platform/NativePath.h"

namespace formats::detail {

namespace {

// Changes only A to Z, whatever the locale; other bytes compare as they are.
char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

int BeginOvlImport(const std::wstring& path, ProjectData& project)
{
    if (path.empty())
        return kFilterOpenError;
    // This happens before the file is opened, so a failed read or parse still costs the project
    // its old content.
    project.Clear();
    project.m_name = ExtractFileTitle(path);
    return kFilterOk;
}

int ImportOvlFile(const std::wstring& path, ProjectData& project,
                  const std::function<bool(const char* begin, const char* end)>& parse)
{
    // Needs kFilterOk to be 0, as any other value returns here.
    if (const int error = BeginOvlImport(path, project))
        return error;
    FileBytes file;
    if (!file.Read(NativePath(path)))
        return kFilterOpenError;
    const std::string_view bytes = file.GetBytes();
    return parse(bytes.data(), bytes.data() + bytes.size()) ? kFilterOk : kFilterParseError;
}

bool StartsWithOvlMagic(const std::wstring& path, std::string_view magic)
{
    if (path.empty())
        return false;
    FileBytes file;
    // One byte beyond the magic is needed for the closing zero: a 4-byte magic takes a file of at
    // least 5.
    if (!file.Read(NativePath(path), magic.size() + 1) || file.GetSize() < magic.size() + 1)
        return false;
    const std::string_view bytes = file.GetBytes();
    for (size_t i = 0; i < magic.size(); ++i) {
        if (LowerAscii(bytes[i]) != LowerAscii(magic[i]))
            return false;
    }
    return bytes[magic.size()] == '\0';
}

// One pass with a state per line. For "foo", "[ Foo ]" matches: the blank is skipped, three
// letters match, the next blank leads to AfterName and ']' answers true. "[foobar]" falls to
// SkipLine at 'b'.
bool HasSectionHeader(const std::filesystem::path& path, std::string_view name)
{
    FileBytes file;
    if (name.empty() || !file.Read(path))
        return false;
    const std::string_view bytes = file.GetBytes();
    // Zero bytes are passed over, so that UTF-16 text of either order reads as 8-bit; a
    // byte-order mark is no blank, but harmless before the first line's '['.
    auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; };
    enum class State { LineStart, Name, AfterName, SkipLine } state = State::LineStart;
    size_t matched = 0;
    for (size_t at = 0; at < bytes.size(); ++at) {
        const char c = bytes[at];
        if (c == '\0')
            continue;
        if (c == '\n') {
            if (state == State::AfterName || (state == State::Name && matched == name.size()))
                return true; // "[name" with no ']' names the section too
            state = State::LineStart;
            continue;
        }
        switch (state) {
        case State::LineStart:
            if (c == '[') {
                state = State::Name;
                matched = 0;
            } else if (!isBlank(c) && static_cast<unsigned char>(c) < 0x80) {
                // Bytes from 0x80 up do not end the line's chance, which lets a byte-order mark
                // precede the '['.
                state = State::SkipLine;
            }
            break;
        case State::Name:
            if (matched == 0 && isBlank(c))
                break;
            // Compared before the test for a closing blank, so a name may itself contain spaces.
            if (matched < name.size() && LowerAscii(c) == LowerAscii(name[matched])) {
                ++matched;
                break;
            }
            if (matched == name.size() && (c == ']' || isBlank(c))) {
                if (c == ']')
                    return true;
                state = State::AfterName;
                break;
            }
            state = State::SkipLine;
            break;
        case State::AfterName:
            if (c == ']')
                return true;
            if (!isBlank(c))
                state = State::SkipLine;
            break;
        case State::SkipLine:
            break;
        }
    }
    // The end of the bytes counts as a line end.
    return state == State::AfterName || (state == State::Name && matched == name.size());
}

} // namespace formats::detail
