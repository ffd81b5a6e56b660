/*
 * Moves sub-files between containers, packed fuzz inputs and sub-images, and builds the damage and
 * cuts done to them. A sub-file is known only by its index, so the list read, the types it is
 * attached with and the weights must share one order. Damage and cuts unpack the input, change one
 * entry and pack it again, which writes fresh lengths and leaves the borders between sub-files
 * right.
 */
#include "garmin/img/SubFileFuzz.h"

#include <algorithm>
#include <iterator>

#include "garmin/img/GarminImgFileComplete.h"
#include "model/binary/Endian.h"

namespace lvtest {
namespace {

SubFiles Unpack(const std::string& packed)
{
    return UnpackSubFiles(reinterpret_cast<const uint8_t*>(packed.data()), packed.size());
}

} // namespace

bool ReadSubFiles(const std::filesystem::path& img, std::span<const ImgSubFileType> types, SubFiles& files)
{
    GarminImgFileComplete file;
    if (!file.Open(img))
        return false;
    auto image = file.CreateFactory()->CreateSubImage();
    files.clear();
    for (ImgSubFileType type : types) {
        const ByteRange r = image->GetSubFile(type);
        // A missing sub-file becomes an empty string, so the later ones keep their index. The
        // bytes are copied because the file object ends with this function.
        files.emplace_back(r ? std::string(reinterpret_cast<const char*>(r.data), r.size) : std::string());
    }
    return true;
}

bool ReadIndexSubFiles(const std::filesystem::path& img, const ImgMapName& map, SubFiles& files)
{
    GarminImgFileComplete file;
    if (!file.Open(img))
        return false;
    // Slots 0 and 1 are for the product types, 2 to 5 for the map types. What is not found stays
    // empty.
    files.assign(std::size(kIndexProductTypes) + std::size(kIndexMapTypes), std::string());
    auto take = [&files](const GarminSubImage& image, ImgSubFileType type, size_t slot) {
        const ByteRange r = image.GetSubFile(type);
        // The first non-empty hit stays; later sub-images cannot replace it.
        if (r && files[slot].empty())
            files[slot].assign(reinterpret_cast<const char*>(r.data), r.size);
    };
    for (auto factory = file.CreateFactory(); factory->HasCurrent(); factory->Next()) {
        const auto image = factory->CreateSubImage();
        if (!image)
            continue;
        for (size_t i = 0; i < std::size(kIndexProductTypes); ++i)
            take(*image, kIndexProductTypes[i], i);
        if (image->GetName() == map)
            for (size_t i = 0; i < std::size(kIndexMapTypes); ++i)
                take(*image, kIndexMapTypes[i], std::size(kIndexProductTypes) + i);
    }
    // Slot 0 is the MDR. The other slots may be empty and the result is still true.
    return !files[0].empty();
}

void AttachExact(GarminSubImage& image, const SubFiles& files, std::span<const ImgSubFileType> types,
                 std::vector<std::vector<uint8_t>>& blocks)
{
    blocks.clear();
    // Entries beyond the shorter of the two lists are ignored.
    for (size_t i = 0; i < files.size() && i < types.size(); ++i) {
        // Growing the outer vector moves the inner ones but not their heap blocks, so ranges
        // attached earlier stay valid.
        blocks.emplace_back(files[i].begin(), files[i].end());
        if (!blocks.back().empty())
            image.Attach(types[i],
                         ByteRange{blocks.back().data(), static_cast<uint32_t>(blocks.back().size())});
    }
}

std::string PackSubFiles(const SubFiles& files)
{
    std::string packed;
    for (const std::string& file : files) {
        // An empty sub-file still gets its length word: "ab" and "" pack to 02 00 00 00 61 62 00
        // 00 00 00. Without it the later indexes would shift.
        model::binary::AppendLe(packed, static_cast<uint32_t>(file.size()), 4);
        packed += file;
    }
    return packed;
}

SubFiles UnpackSubFiles(const uint8_t* data, size_t size)
{
    SubFiles files;
    size_t at = 0;
    // at never passes size, because take is capped, so the subtraction cannot wrap. One to three
    // bytes left at the end are dropped.
    while (size - at >= 4) {
        const uint32_t length = model::binary::LoadU32Le(data + at);
        at += 4;
        // With 10 bytes in all and a first length of 100, the sub-file gets the remaining 6.
        const size_t take = std::min<size_t>(length, size - at);
        files.emplace_back(reinterpret_cast<const char*>(data + at), take);
        at += take;
    }
    return files;
}

// There are two layers of mutation settings here: damage applies inside the chosen sub-file, while
// the returned options have no kinds of their own and just the function that makes this choice.
FuzzOptions SubFileDamage(uint32_t randomSeed, unsigned mutantsPerSeed, std::vector<unsigned> weights,
                          std::vector<uint8_t> extremes)
{
    FuzzMutations damage;
    damage.kinds = {FuzzChange::FlipBit, FuzzChange::ExtremeByte, FuzzChange::RandomRun};
    damage.maxSteps = 4;
    damage.extremeBytes = std::move(extremes);
    damage.runLength = 3;
    auto one = [weights = std::move(weights), damage = std::move(damage)](std::string& packed,
                                                                          std::mt19937& random) {
        SubFiles files = Unpack(packed);
        unsigned total = 0;
        for (unsigned w : weights)
            total += w;
        // Guards the modulo below against a division by zero.
        if (total == 0)
            return;
        unsigned pick = static_cast<unsigned>(random() % total);
        size_t which = 0;
        // Walks the weights until pick falls inside one. With weights 1 and 3 a pick of 0 takes
        // sub-file 0, and 1 to 3 take sub-file 1. It ends within the list because pick is below
        // the sum.
        while (pick >= weights[which])
            pick -= weights[which++];
        // There may be more weights than sub-files; such a pick leaves the input unchanged.
        if (which >= files.size() || files[which].empty())
            return;
        Mutate(files[which], random, damage);
        packed = PackSubFiles(files);
    };
    FuzzOptions options;
    options.randomSeed = randomSeed;
    options.mutantsPerSeed = mutantsPerSeed;
    options.mutations.kinds = {};
    options.mutations.maxSteps = 1;
    options.mutations.extra = {one};
    return options;
}

// The divisor must not be zero. Small ones thin out the cuts sooner: with 4 the lengths run 0, 1,
// 2, 3, 4, 6, 8, 11.
FuzzDerive SubFileCuts(std::vector<size_t> which, size_t divisor)
{
    return [which = std::move(which), divisor](const std::string& packed, const FuzzSink& run) {
        const SubFiles files = Unpack(packed);
        for (size_t i : which) {
            // The index check sits in the loop condition, so an index past the packed sub-files
            // gives no cuts.
            for (size_t cut = 0; i < files.size() && cut < files[i].size(); cut += 1 + cut / divisor) {
                SubFiles bytes = files;
                bytes[i].resize(cut);
                // A false from the sink ends the whole run, including the sub-files not yet cut.
                if (!run(PackSubFiles(bytes)))
                    return;
            }
        }
    };
}

} // namespace lvtest
