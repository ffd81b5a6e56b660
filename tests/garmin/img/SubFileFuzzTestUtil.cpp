#include "garmin/img/SubFileFuzz.h"

#include <algorithm>

#include "garmin/img/GarminImgFileComplete.h"

namespace lvtest {

bool ReadSubFiles(const std::filesystem::path& img, std::span<const ImgSubFileType> types, SubFiles& files)
{
    GarminImgFileComplete file;
    if (!file.Open(img))
        return false;
    auto image = file.CreateFactory()->CreateSubImage();
    files.clear();
    for (ImgSubFileType type : types) {
        const ByteRange r = image->GetSubFile(type);
        files.emplace_back(r ? std::string(reinterpret_cast<const char*>(r.data), r.size) : std::string());
    }
    return true;
}

void AttachExact(GarminSubImage& image, const SubFiles& files, std::span<const ImgSubFileType> types,
                 std::vector<std::vector<uint8_t>>& blocks)
{
    blocks.clear();
    for (size_t i = 0; i < files.size() && i < types.size(); ++i) {
        blocks.emplace_back(files[i].begin(), files[i].end());
        if (!blocks.back().empty())
            image.Attach(types[i], ByteRange{blocks.back().data(), static_cast<uint32_t>(blocks.back().size())});
    }
}

void MutateBytes(std::string& data, std::mt19937& random, std::span<const uint8_t> extremes)
{
    if (data.empty())
        return;
    const int changes = 1 + static_cast<int>(random() % 4);
    for (int k = 0; k < changes; ++k) {
        const size_t at = random() % data.size();
        switch (random() % 3) {
        case 0: data[at] = static_cast<char>(data[at] ^ (1u << (random() % 8))); break;
        case 1: data[at] = static_cast<char>(extremes[random() % extremes.size()]); break;
        default:
            for (size_t i = at; i < std::min(data.size(), at + 3); ++i)
                data[i] = static_cast<char>(random());
        }
    }
}

} // namespace lvtest
