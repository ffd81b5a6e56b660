// Writing an exported file whole: to a temporary file beside the target, renamed over it
// only when complete, so that a failed export leaves the old file as it was.
#pragma once

#include <functional>
#include <string>
#include <string_view>

class FilePieces;

namespace formats::detail {

// Returns 0, or the filter error: 2 for an empty path or when the file cannot be created
// there (no such folder, no right to write in it, the name taken by something other than
// a file or by a write-protected one, which is never replaced), 5 when the write itself
// failed.
int WriteExportFile(const std::wstring& path, std::string_view bytes);
// The same for content made piece by piece: `produce` hands each piece to the sink and
// returns whether it made the whole content (a failure of its own is error 5 too).
int WriteExportFileInPieces(const std::wstring& path, const std::function<bool(FilePieces& sink)>& produce);

} // namespace formats::detail
