#include "raster/detail/FileIo.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace raster::detail {
namespace {

struct Fd {
    int fd = -1;
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

bool ReplaceFileWith(const std::filesystem::path& path,
                     const std::function<bool(const std::filesystem::path& temporary)>& write)
{
    std::string name = path.string() + ".tmp-XXXXXX";
    Fd temp{::mkstemp(name.data())};
    if (temp.fd < 0)
        return false;
    ::close(temp.fd);
    temp.fd = -1;
    const std::filesystem::path temporary(name);
    // mkstemp makes the file private; a replaced file keeps its mode, a new one is
    // readable by all as files normally are.
    struct stat old {};
    const mode_t mode = ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
    if (!write(temporary) || ::chmod(name.c_str(), mode) != 0 || ::rename(name.c_str(), path.c_str()) != 0) {
        ::unlink(name.c_str());
        return false;
    }
    return true;
}

} // namespace raster::detail
