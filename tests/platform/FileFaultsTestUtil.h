// Faults of the file layer for tests: while a FileFault lives, a chosen rename, link or
// flush fails as a full or failing disk makes it fail. The test binary's own definitions of
// those calls stand in front of the C library's, so the code under test is unchanged.
#pragma once

#include <cerrno>
#include <string>

namespace lvtest {

enum class FileCall { Rename, Link, Sync };

class FileFault {
public:
    // The `nth` call (from 1) of `call` whose new name holds `part` fails with `error`;
    // for Sync, whose calls name no file, the nth flush of any file.
    FileFault(FileCall call, std::string part, int nth = 1, int error = EIO);
    ~FileFault();
    FileFault(const FileFault&) = delete;
    FileFault& operator=(const FileFault&) = delete;

    // Whether the fault has struck.
    bool Hit() const;
};

} // namespace lvtest
