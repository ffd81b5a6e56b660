// While it lives, the image decoder cannot be started on this thread: it is looked for where
// nothing is, by a decoder session of its own (so that a decoder already running is not used).
#pragma once

#include <filesystem>

#include "formats/ImageGuard.h"

namespace lvtest {

class MissingDecoder {
public:
    MissingDecoder() { ImageGuard::SetDecoderPlacesForTest({Place()}); }
    ~MissingDecoder() { ImageGuard::SetDecoderPlacesForTest({}); }
    MissingDecoder(const MissingDecoder&) = delete;
    MissingDecoder& operator=(const MissingDecoder&) = delete;

    // Where the decoder is looked for; the user's message names it.
    static std::filesystem::path Place()
    {
        return std::filesystem::temp_directory_path() / "lv-no-image-decoder" / "lomvarendo-imagedecoder";
    }

private:
    ImageGuard::Session m_session;
};

} // namespace lvtest
