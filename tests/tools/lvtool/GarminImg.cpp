// img-ls and img-tre: what the Garmin IMG readers see in a container.
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GarminImgText.h"
#include "Lvtool.h"
#include "garmin/img/GarminImgFileComplete.h"
#include "garmin/img/GarminImgFileTiled.h"
#include "model/text/TextEncoding.h"

namespace {

using lvtool::img::Fixed;

// Opens FILE with the whole-file reader, or with --mapped the reader that maps sub-files.
std::unique_ptr<GarminImgFile> OpenContainer(const lvtool::Args& args, const char* usage, int& status)
{
    bool mapped = args.size() == 2 && args[0] == "--mapped";
    if (args.size() != 1 && !mapped) {
        status = lvtool::Usage(usage);
        return nullptr;
    }
    std::unique_ptr<GarminImgFile> file;
    if (mapped)
        file = std::make_unique<GarminImgFileTiled>();
    else
        file = std::make_unique<GarminImgFileComplete>();
    const std::string& path = args.back();
    if (!file->Open(path)) {
        std::string reason = WideToUtf8(GetImgErrorText(file->GetError()));
        if (file->GetSystemError() != 0)
            reason += std::string(" (") + std::strerror(file->GetSystemError()) + ")";
        status = lvtool::Fail(path + ": " + reason);
        return nullptr;
    }
    return file;
}

// description TEXT / blocksize N / then per map: map NAME, and one line per sub-file:
// subfile NAME TYPE SIZE PARTS, in table order.
int ImgLs(const lvtool::Args& args)
{
    int status = 0;
    auto file = OpenContainer(args, "img-ls [--mapped] FILE", status);
    if (!file)
        return status;
    std::printf("description\t%s\n", WideToUtf8(file->GetDescription()).c_str());
    std::printf("blocksize\t%u\n", file->GetBlockSize());
    std::vector<std::string> order;
    std::map<std::string, std::vector<const ImgSubFileInfo*>> byMap;
    for (const ImgSubFileInfo& info : file->GetSubFiles()) {
        std::string name(info.name.data(), info.name.size());
        if (byMap.find(name) == byMap.end())
            order.push_back(name);
        byMap[name].push_back(&info);
    }
    for (const std::string& name : order) {
        std::printf("map\t%s\n", name.c_str());
        for (const ImgSubFileInfo* info : byMap[name])
            std::printf("subfile\t%s\t%.3s\t%u\t%u\n", name.c_str(), info->type.data(), info->size,
                        info->parts);
    }
    return lvtool::img::DamageStatus(args.back(), lvtool::img::PrintDamage(file->GetDamage()));
}

// Per map with a tile directory: map NAME / bounds NAME NORTH EAST SOUTH WEST (degrees) /
// level NAME LEVEL BITS SUBDIVISIONS for each level of the map, least detailed first /
// firstused NAME LEVEL.
int ImgTre(const lvtool::Args& args)
{
    int status = 0;
    auto file = OpenContainer(args, "img-tre [--mapped] FILE", status);
    if (!file)
        return status;
    ImgDamageList damage = file->GetDamage();
    for (auto factory = file->CreateFactory(); factory->HasCurrent(); factory->Next()) {
        auto image = factory->CreateSubImage();
        if (image)
            damage.insert(damage.end(), image->GetDamage().begin(), image->GetDamage().end());
        if (!image || !image->GetTre())
            continue;
        const GarminTre& tre = *image->GetTre();
        std::string name = image->GetNameText();
        std::printf("map\t%s\n", name.c_str());
        std::printf("bounds\t%s\t%s\t%s\t%s\t%s\n", name.c_str(), Fixed(tre.GetNorth(), 7).c_str(),
                    Fixed(tre.GetEast(), 7).c_str(), Fixed(tre.GetSouth(), 7).c_str(),
                    Fixed(tre.GetWest(), 7).c_str());
        for (int level = GarminTre::kLevels - 1; level >= 0; --level) {
            if (tre.IsLevelPresent(level))
                std::printf("level\t%s\t%d\t%u\t%u\n", name.c_str(), level, tre.GetLevelBits(level),
                            tre.GetSubdivisionCount(level));
        }
        std::printf("firstused\t%s\t%u\n", name.c_str(), tre.GetFirstUsedLevel());
    }
    return lvtool::img::DamageStatus(args.back(), lvtool::img::PrintDamage(damage));
}

} // namespace

LV_TOOL_COMMAND("img-ls", "img-ls [--mapped] FILE", ImgLs);
LV_TOOL_COMMAND("img-tre", "img-tre [--mapped] FILE", ImgTre);
