// fuzz_seeds OUT-DIR IMG...: the seeds of the targets whose input is the packed sub-files
// of one map (see tests/garmin/img/SubFileFuzz.h), made from compiled maps:
// OUT-DIR/GarminTre/<n> (TRE alone), OUT-DIR/GarminObjects/<n> (TRE, RGN, LBL, NET) and
// OUT-DIR/GarminGraph/<n> (and NOD); from a container with a search index (a gmapsupp.img
// made with --index) only OUT-DIR/GarminMdr/<n> (MDR, MPS and the indexed map).
#include <cstdio>
#include <filesystem>
#include <string>

#include "garmin/img/SubFileFuzz.h"
#include "support/TestSupport.h"

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: fuzz_seeds OUT-DIR IMG...\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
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
