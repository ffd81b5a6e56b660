#include "formats/detail/OvlFile.h"

#include "formats/Filter.h"
#include "formats/detail/CMemMapFile.h"
#include "model/items/ProjectData.h"
#include "model/text/FilePaths.h"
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
    CMemMapFile file;
    if (!file.Open(NativePath(path)))
        return kFilterOpenError;
    const char* begin = file.GetSize() ? file.Lock() : "";
    return parse(begin, begin + file.GetSize()) ? kFilterOk : kFilterParseError;
}

bool StartsWithOvlMagic(const std::wstring& path, std::string_view magic)
{
    if (path.empty())
        return false;
    CMemMapFile file;
    if (!file.Open(NativePath(path), magic.size() + 1) || file.GetSize() < magic.size() + 1)
        return false;
    const char* bytes = file.Lock();
    for (size_t i = 0; i < magic.size(); ++i) {
        if (LowerAscii(bytes[i]) != LowerAscii(magic[i]))
            return false;
    }
    return bytes[magic.size()] == '\0';
}

bool MentionsWord(const std::filesystem::path& path, std::string_view word)
{
    CMemMapFile file;
    if (word.empty() || !file.Open(path))
        return false;
    const std::string_view bytes(file.Lock(), static_cast<size_t>(file.GetSize()));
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
