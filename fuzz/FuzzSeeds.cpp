// fuzz_seeds OUT-DIR [IMG...]: the image files that crashed FreeImage's readers or hid
// gigabytes (tests/support/ImageReproducers.h) for the image targets, answers of the image
// decoder for its protocol's target, and the seeds of the targets whose input is the packed
// sub-files of one map (see tests/garmin/img/SubFileFuzz.h), made from compiled maps:
// OUT-DIR/GarminTre/<n> (TRE alone), OUT-DIR/GarminObjects/<n> (TRE, RGN, LBL, NET) and
// OUT-DIR/GarminGraph/<n> (and NOD); from a container with a search index (a gmapsupp.img
// made with --index) only OUT-DIR/GarminMdr/<n> (MDR, MPS and the indexed map).
#include <cstdio>
#include <filesystem>
#include <string>

#include "formats/detail/ImageDecoderProtocol.h"
#include "garmin/img/SubFileFuzz.h"
#include "support/ImageReproducers.h"
#include "support/TestSupport.h"

namespace {

void WriteImageSeeds(const std::filesystem::path& out)
{
    const struct {
        const char* name;
        std::string bytes;
    } images[] = {
        {"rle-no-data.tga", lvtest::RleTargaWithoutData()},
        {"rle-damaged.psd", lvtest::DamagedRlePsd()},
        {"rle.tga", lvtest::images::Gradient(12, 8, 24, FIF_TARGA, TARGA_SAVE_RLE)},
        {"rle.psd", lvtest::RlePsd(12, 8)},
        {"subifd.tif", lvtest::TiffWithSubIfd(60000)},
        {"subifd-small.tif", lvtest::TiffWithSubIfd(16)},
        {"exif-thumbnail.jpg", lvtest::JpegWithExifThumbnail(16384)},
        {"exif-thumbnail-small.jpg", lvtest::JpegWithExifThumbnail(16)},
        {"thumbnail.psd", lvtest::PsdWithThumbnail(16384)},
        {"thumbnail-small.psd", lvtest::PsdWithThumbnail(16)},
        {"cap16.png", lvtest::Png16Announcing(16384)},
        {"rgb16.png", lvtest::Png16Announcing(1)},
    };
    for (const char* target : {"GarminTypImage", "MapImportImage", "MapTile", "Exif"}) {
        std::filesystem::create_directories(out / target);
        for (const auto& image : images)
            lvtest::WriteFileBytes(out / target / image.name, image.bytes);
    }
    // Answers to a decode request (the first byte; 1 for a header request): a 4 x 2 image of
    // 8 bits with its palette, and a header.
    using namespace formats::detail;
    DecoderAnswer answer;
    answer.sequence = 7;
    answer.status = static_cast<uint32_t>(DecoderStatus::kDecoded);
    answer.width = 4;
    answer.height = 2;
    answer.type = FIT_BITMAP;
    answer.bpp = 8;
    answer.paletteCount = 256;
    answer.pixelLength = 8;
    std::string decoded(1, '\0');
    AppendRecord(decoded, answer);
    decoded += std::string(256 * 4, '\x40') + std::string(8, '\1');
    answer.status = static_cast<uint32_t>(DecoderStatus::kHeader);
    answer.paletteCount = 0;
    answer.pixelLength = 0;
    std::string header(1, '\1');
    AppendRecord(header, answer);
    // A small image refused for the reader's working bytes (a progressive JPEG's coefficients).
    answer.status = static_cast<uint32_t>(DecoderStatus::kTooLarge);
    answer.workBytes = 256 * 256 * 14;
    std::string tooLarge(1, '\0');
    AppendRecord(tooLarge, answer);
    std::filesystem::create_directories(out / "ImageDecoderAnswer");
    lvtest::WriteFileBytes(out / "ImageDecoderAnswer" / "decoded", decoded);
    lvtest::WriteFileBytes(out / "ImageDecoderAnswer" / "header", header);
    lvtest::WriteFileBytes(out / "ImageDecoderAnswer" / "too-large", tooLarge);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: fuzz_seeds OUT-DIR [IMG...]\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    WriteImageSeeds(out);
    constexpr ImgSubFileType kObjects[] = {ImgSubFileType::Tre, ImgSubFileType::Rgn, ImgSubFileType::Lbl,
                                           ImgSubFileType::Net};
    constexpr ImgSubFileType kGraph[] = {ImgSubFileType::Tre, ImgSubFileType::Rgn, ImgSubFileType::Lbl,
                                         ImgSubFileType::Net, ImgSubFileType::Nod};
    int written = 0;
    for (int i = 2; i < argc; ++i) {
        lvtest::SubFiles files;
        const std::string name = std::to_string(i - 1);
        if (std::filesystem::path(argv[i]).filename() == "gmapsupp.img") {
            constexpr ImgMapName kIndexed{'1', '0', '0', '0', '0', '0', '0', '3'};
            if (lvtest::ReadIndexSubFiles(argv[i], kIndexed, files) && !files[2].empty()) {
                std::filesystem::create_directories(out / "GarminMdr");
                lvtest::WriteFileBytes(out / "GarminMdr" / name, lvtest::PackSubFiles(files));
                ++written;
            }
            continue;
        }
        if (lvtest::ReadSubFiles(argv[i], kObjects, files)) {
            std::filesystem::create_directories(out / "GarminTre");
            lvtest::WriteFileBytes(out / "GarminTre" / name, files[0]);
            std::filesystem::create_directories(out / "GarminObjects");
            lvtest::WriteFileBytes(out / "GarminObjects" / name, lvtest::PackSubFiles(files));
            ++written;
        }
        if (lvtest::ReadSubFiles(argv[i], kGraph, files) && !files[4].empty()) {
            std::filesystem::create_directories(out / "GarminGraph");
            lvtest::WriteFileBytes(out / "GarminGraph" / name, lvtest::PackSubFiles(files));
            ++written;
        }
    }
    std::printf("%d seeds\n", written);
    return 0;
}
