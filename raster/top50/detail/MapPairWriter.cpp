/*
 * Replaces a map's header and raster in one atomic step and translates the position of the file
 * that failed into a MapPairFailure.
 */
#include "raster/top50/detail/MapPairWriter.h"

#include <cstddef>

#include "platform/AtomicFile.h"
#include "platform/FileDescriptor.h"
#include "platform/NativePath.h"
#include "platform/RegularFile.h"

namespace raster::detail {

MapPairFailure ReplaceMapPair(const std::wstring& mph, const std::vector<std::uint8_t>& header,
                              const std::wstring& mpr,
                              const std::function<bool(const std::filesystem::path& raster)>& writeRaster)
{
    const auto writeHeader = [&header](const std::filesystem::path& path) {
        FileDescriptor file = OpenForWriting(path, WriteOpen::Truncate);
        // The close counts as part of the write, so an error it reports also fails the header.
        return file.IsOpen() && file.WriteAll(header.data(), header.size()) && file.Close();
    };
    std::size_t failed = 0;
    if (WriteFilesAtomically({{NativePath(mph), writeHeader}, {NativePath(mpr), writeRaster}}, &failed))
        return MapPairFailure::None;
    // Positions follow the list above: 0 is the header, 1 the raster.
    return failed == 0 ? MapPairFailure::Header : MapPairFailure::Raster;
}

} // namespace raster::detail
