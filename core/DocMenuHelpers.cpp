/*
 * Decides what the link in a point's comment may open, and holds two small helpers for dialogs and
 * views. ResolvePointLink sorts a link into web address, image file or refused, and replaces
 * `target` by the final address or path. OpenLinkInBrowser shows that same target to the user and
 * hands it to the desktop only after a Yes. The file tests open nothing for the user; they read
 * just the first bytes of a candidate.
 */
#include "core/DocMenuHelpers.h"

#include <algorithm>
#include <cwctype>
#include <filesystem>

#include "core/CAppDoc.h"
#include "core/ToolValidators.h"
#include "model/text/Format.h"
#include "model/text/TextEncoding.h"
#include "model/text/TimeTexts.h"
#include "model/text/VersionInfo.h"
#include "platform/FileBytes.h"
#include "platform/NativePath.h"
#include "platform/ShellOpen.h"

namespace {

bool StartsWithNoCase(std::wstring_view text, std::wstring_view prefix)
{
    // The length test must come first, because std::equal reads as many characters of `text` as
    // the prefix has.
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(),
                      [](wchar_t a, wchar_t b) { return std::towlower(a) == std::towlower(b); });
}

bool HasControlOrBlank(std::wstring_view text)
{
    return std::any_of(text.begin(), text.end(), [](wchar_t c) { return c <= L' ' || c == 0x7F; });
}

// An image by its first bytes: JPEG, PNG, GIF, BMP, TIFF or WebP.
bool LooksLikeImage(const std::filesystem::path& path)
{
    // Twelve bytes are enough for the longest test: WebP has its second mark at offset 8, four
    // bytes long.
    FileBytes head;
    if (!head.Read(path, 12))
        return false;
    const uint8_t* b = head.GetData();
    const auto starts = [&](std::initializer_list<unsigned char> magic, size_t at = 0) {
        // The size test keeps short files within bounds: with 3 bytes, FF D8 FF still counts as
        // JPEG, while the WebP mark would need 8 + 4 = 12.
        return head.GetSize() >= at + magic.size() && std::equal(magic.begin(), magic.end(), b + at);
    };
    return starts({0xFF, 0xD8, 0xFF}) || starts({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}) ||
           starts({'G', 'I', 'F', '8'}) || starts({'B', 'M'}) || starts({'I', 'I', 0x2A, 0x00}) ||
           starts({'M', 'M', 0x00, 0x2A}) ||
           (starts({'R', 'I', 'F', 'F'}) && starts({'W', 'E', 'B', 'P'}, 8));
}

bool IsImageName(const std::filesystem::path& path)
{
    static constexpr const wchar_t* kEndings[] = {L".jpg", L".jpeg", L".jpe",  L".png", L".gif",
                                                  L".bmp", L".tif",  L".tiff", L".webp"};
    const std::wstring ending = WidePath(path.extension());
    return std::any_of(std::begin(kEndings), std::end(kEndings), [&](const wchar_t* e) {
        // Equal length plus a matching prefix makes this a whole comparison without case: ".JPG"
        // passes, ".jpgx" does not.
        return ending.size() == std::wcslen(e) && StartsWithNoCase(ending, e);
    });
}

} // namespace

LinkKind ResolvePointLink(const MetaItem& item, const std::wstring& documentPath, std::wstring& target)
{
    std::wstring link;
    if (!item.GetPhotoPath(link) || link.empty())
        return LinkKind::None;
    target = link;
    if (StartsWithNoCase(link, L"www."))
        link = L"http://" + link;
    if (StartsWithNoCase(link, L"http://") || StartsWithNoCase(link, L"https://")) {
        target = link;
        return HasControlOrBlank(link) ? LinkKind::Refused : LinkKind::Web;
    }
    // A scheme of any other kind ("file:", "javascript:", "smb:"), or a share path, is
    // not followed; a drive letter is no local path here either.
    if (link.find(L':') != std::wstring::npos || StartsWithNoCase(link, L"\\\\") ||
        StartsWithNoCase(link, L"//"))
        return LinkKind::Refused;
    std::error_code ec;
    std::filesystem::path path = NativePath(link);
    // With the document at /trips/alps.gdb, the link "img/a.jpg" becomes /trips/img/a.jpg.
    if (path.is_relative()) {
        const std::filesystem::path folder =
            documentPath.empty() ? std::filesystem::current_path(ec) : NativePath(documentPath).parent_path();
        path = folder / path;
    }
    // Resolves ".." and symbolic links first, so the tests below judge the file that would really
    // open: a link named a.jpg that leads to run.sh is tested as run.sh.
    path = std::filesystem::weakly_canonical(path, ec);
    // The order matters: the name is tested first, then that it is a regular file, and only then
    // is it opened for its first bytes.
    if (ec || !IsImageName(path) || !std::filesystem::is_regular_file(path, ec) || !LooksLikeImage(path))
        return LinkKind::Refused;
    target = WidePath(path);
    return LinkKind::ImageFile;
}

bool OpenLinkInBrowser(CAppDoc& doc, const MetaItem& item)
{
    std::wstring target;
    switch (ResolvePointLink(item, doc.GetPathName(), target)) {
    case LinkKind::None:
        return false;
    case LinkKind::Refused:
        doc.MessageBox(
            StrFormat(L"The link was not opened:\n%s\n\nOnly web addresses (http, https) and image "
                      L"files are opened.",
                      target.c_str()),
            BoxIcon::Warning);
        return false;
    case LinkKind::Web:
    case LinkKind::ImageFile:
        break;
    }
    if (doc.MessageBox(StrFormat(L"Open this link?\n%s", target.c_str()), BoxIcon::Question,
                       BoxButtons::YesNo) != BoxAnswer::Yes)
        return false;
    return ShellOpen(WideToUtf8(target));
}

bool ValidateTimeOffset(IMainFrame* owner, int64_t& offset, std::wstring_view text)
{
    // Parsed into a local, so `offset` keeps its old value when the text is not accepted.
    int64_t seconds = 0;
    if (ParseTimeOffset(text, seconds)) {
        offset = seconds;
        return true;
    }
    if (owner)
        owner->MessageBox(kTimeOffsetFormatHint, GetAppName(), BoxIcon::Warning, BoxButtons::Ok);
    return false;
}

bool GetCommandButtonImage(const IMenuDialogs* dialogs, unsigned commandId, std::string& text)
{
    return dialogs && dialogs->GetCommandButtonImage(commandId, text);
}
