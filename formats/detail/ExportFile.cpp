#include "formats/detail/ExportFile.h"

#include "formats/Filter.h"
#include "formats/detail/FileTarget.h"
#include "platform/AtomicFile.h"
#include "platform/NativePath.h"

namespace formats::detail {

int WriteExportFile(const std::wstring& path, std::string_view bytes)
{
    if (path.empty())
        return kFilterOpenError;
    const std::filesystem::path target = NativePath(path);
    if (WriteFileAtomically(target, bytes))
        return kFilterOk;
    return CannotCreate(target) ? kFilterOpenError : kFilterWriteError;
}

} // namespace formats::detail
