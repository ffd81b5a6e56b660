#include "formats/detail/OvlFile.h"

#include "formats/Filter.h"
#include "model/items/ProjectData.h"
#include "model/text/FilePaths.h"
#include "platform/FileBytes.h"
#include "platform/NativePath.h"

namespace formats::detail {

namespace {

char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

int BeginOvlImport(const std::wstring& path, ProjectData& project)
{
    if (path.empty())
        return kFilterOpenError;
    project.Clear();
    project.m_name = ExtractFileTitle(path);
    return kFilterOk;
}

int ImportOvlFile(const std::wstring& path, ProjectData& project,
                  const std::function<bool(const char* begin, const char* end)>& parse)
{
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
    if (!file.Read(NativePath(path), magic.size() + 1) || file.GetSize() < magic.size() + 1)
        return false;
    const std::string_view bytes = file.GetBytes();
    for (size_t i = 0; i < magic.size(); ++i) {
        if (LowerAscii(bytes[i]) != LowerAscii(magic[i]))
            return false;
    }
    return bytes[magic.size()] == '\0';
}

bool MentionsWord(const std::filesystem::path& path, std::string_view word)
{
    FileBytes file;
    if (word.empty() || !file.Read(path))
        return false;
    const std::string_view bytes = file.GetBytes();
    // Each letter of the word, then (UTF-16) an optional zero byte before the next one.
    const char first = LowerAscii(word[0]);
    for (size_t at = 0; at < bytes.size(); ++at) {
        if (LowerAscii(bytes[at]) != first)
            continue;
        for (size_t step : {size_t{1}, size_t{2}}) {
            size_t i = 1;
            while (i < word.size() && at + i * step < bytes.size() &&
                   LowerAscii(bytes[at + i * step]) == LowerAscii(word[i]) &&
                   (step == 1 || bytes[at + i * step - 1] == '\0'))
                ++i;
            if (i == word.size())
                return true;
        }
    }
    return false;
}

} // namespace formats::detail
