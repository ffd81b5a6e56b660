/*
 * Turns a fixture name into map files on disk. A recipe gives the source, the options and the
 * expected output; a hash of it and of its inputs names a cache folder, and mkgmap runs only when
 * that folder is absent, in a temporary folder that is then renamed into place. A mutex orders the
 * threads of one process, a file lock orders the processes. Compile errors travel as text in the
 * result, so callers look at error before they use the paths.
 */
#include "garmin/img/MkgmapFixture.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <mutex>
#include <system_error>

#include <gtest/gtest.h>

#include "platform/FileDescriptor.h"
#include "support/TestSupport.h"

namespace lvtest {
namespace {

namespace fs = std::filesystem;

// The key names the cache folder, the lock file and the temporary folder, so it must be usable as
// a file name and differ between recipes. The options are pasted into a shell command as they
// stand, which is why values with spaces bring their own quotes.
struct Recipe {
    const char* key;
    const char* osm;
    // Each name must turn up as name.img in the output. The first one stands for the map when
    // there is no container, so the list must not be empty.
    std::vector<std::string> mapNames;
    const char* container; // "" = the single tile
    std::string options;
    bool split;
};

// What each fixture is made of. Changing a line here or any input file makes a new map.
const Recipe& RecipeOf(GarminFixture which)
{
    static const std::string common = std::string("--levels=") + kFixtureLevels + " --lower-case";
    static const std::string oneLevel = std::string("--levels=") + kOneLevelFixtureLevels + " --lower-case";
    // Built on the first call and kept until the process ends, so the returned reference can be
    // held. An enum value without an entry here makes at() throw std::out_of_range.
    static const std::map<GarminFixture, Recipe> recipes = {
        {GarminFixture::Plain,
         {"plain",
          "town.osm",
          {"10000001"},
          "",
          common + " --mapname=10000001 --description='Lom plain'",
          false}},
        {GarminFixture::Routable,
         {"routable",
          "town.osm",
          {"10000002"},
          "",
          common + " --route --mapname=10000002 --description='Lom routable'",
          false}},
        {GarminFixture::Indexed,
         {"indexed",
          "town.osm",
          {"10000003"},
          "gmapsupp.img",
          common + " --route --index --gmapsupp --tdbfile --location-autofill=is_in,nearest"
                   " --country-name=Testland --country-abbr=TL --region-name=Lomtal"
                   " --family-id=4711 --product-id=1 --family-name=Lomtest --series-name=Lomtest"
                   " --mapname=10000003 --description='Lom index'",
          false}},
        {GarminFixture::TwoTiles,
         {"twotiles",
          "twotiles.osm",
          {"10000011", "10000012"},
          "gmapsupp.img",
          common + " --route --gmapsupp --family-id=4712 --description='Lom tiles'",
          true}},
        {GarminFixture::HouseNumbers,
         {"housenumbers",
          "town.osm",
          {"10000008"},
          "",
          common + " --route --housenumbers --mapname=10000008 --description='Lom numbers'",
          false}},
        {GarminFixture::Latin1,
         {"latin1",
          "town.osm",
          {"10000004"},
          "",
          common + " --latin1 --mapname=10000004 --description='Lom latin1'",
          false}},
        {GarminFixture::Unicode,
         {"unicode",
          "town.osm",
          {"10000005"},
          "",
          common + " --unicode --mapname=10000005 --description='Lom unicode'",
          false}},
        {GarminFixture::Cyrillic,
         {"cyrillic",
          "town.osm",
          {"10000006"},
          "",
          common + " --code-page=1251 --mapname=10000006 --description='Lom 1251'",
          false}},
        {GarminFixture::OneLevel,
         {"onelevel",
          "town.osm",
          {"10000007"},
          "",
          oneLevel + " --mapname=10000007 --description='Lom one level'",
          false}},
    };
    return recipes.at(which);
}

// The quotes keep spaces and other shell characters in a path from being interpreted.
std::string Quote(const fs::path& p)
{
    return "'" + p.string() + "'";
}

// FNV-1a over the recipe and every input file, so that the cache follows the inputs.
std::string InputHash(const Recipe& r)
{
    uint64_t h = 0xcbf29ce484222325ull;
    auto add = [&h](const std::string& bytes) {
        // Unsigned, because a signed char above 0x7f would be sign-extended and flip the upper
        // bits of the hash too.
        for (unsigned char c : bytes) {
            h ^= c;
            h *= 0x100000001b3ull;
        }
        // One more round closes each string, so that "ab" then "c" does not hash like "a" then
        // "bc".
        h ^= 0xff;
        h *= 0x100000001b3ull;
    };
    add(r.key);
    add(r.options);
    add(ReadFileBytes(DataPath(std::string("garmin/") + r.osm)));
    // Only split maps depend on the areas; a change of them leaves the other fixtures cached.
    if (r.split)
        add(ReadFileBytes(DataPath("garmin/areas.list")));
    std::map<std::string, std::string> style; // sorted, whatever order the folder lists
    for (const auto& entry : fs::directory_iterator(DataPath("garmin/style")))
        style[entry.path().filename().string()] = ReadFileBytes(entry.path());
    for (const auto& [name, bytes] : style) {
        // The name counts as well as the content, so renaming a style file also gives a new map.
        add(name);
        add(bytes);
    }
    // 64 bits make 16 hex digits, padded with zeros, and one place is for the closing NUL.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

// Runs mkgmap (after the splitter for split maps) in `work`; returns the error or "".
std::string Compile(const Recipe& r, const fs::path& work)
{
    fs::path osm = DataPath(std::string("garmin/") + r.osm);
    std::string mkgmap = "mkgmap --style-file=" + Quote(DataPath("garmin/style")) + " " + r.options;
    std::string command;
    // Output and logs land in the work folder through the cd, so the input paths must still hold
    // from there. A split recipe has no --mapname: the tiles come from the template.args that the
    // splitter writes, and && keeps mkgmap from starting when the splitter fails.
    if (r.split) {
        command = "cd " + Quote(work) +
                  " && mkgmap-splitter --split-file=" + Quote(DataPath("garmin/areas.list")) +
                  " --output=xml --output-dir=split " + Quote(osm) + " >splitter.log 2>&1 && " + mkgmap +
                  " -c split/template.args >mkgmap.log 2>&1";
    } else {
        command = "cd " + Quote(work) + " && " + mkgmap + " " + Quote(osm) + " >mkgmap.log 2>&1";
    }
    if (RunCommand(command) != 0) {
        // The shell creates mkgmap.log just before mkgmap starts. If it is absent in a split run,
        // the splitter was the step that failed and its log is the one to show.
        std::string log = ReadFileBytes(
            work / (r.split && !fs::exists(work / "mkgmap.log") ? "splitter.log" : "mkgmap.log"));
        return "compiling the " + std::string(r.key) + " fixture failed: " + command + "\n" + log;
    }
    // A zero exit status is not taken as proof of a map: each expected file is looked for, so a
    // missing one is reported here and not later as a file that cannot be opened.
    for (const std::string& name : r.mapNames) {
        if (!fs::exists(work / (name + ".img")))
            return "mkgmap made no " + name + ".img for the " + std::string(r.key) + " fixture";
    }
    if (*r.container && !fs::exists(work / r.container))
        return "mkgmap made no " + std::string(r.container) + " for the " + std::string(r.key) + " fixture";
    return "";
}

// The returned paths are filled in even after a failure, when nothing may exist at them; error
// tells the two cases apart.
GarminFixtureFiles Make(GarminFixture which)
{
    const Recipe& r = RecipeOf(which);
    GarminFixtureFiles files;
    files.osm = DataPath(std::string("garmin/") + r.osm);
    fs::path cache = lvtest::BinaryDir() / "tests" / "garmin-fixtures";
    std::error_code ec;
    fs::create_directories(cache, ec);
    files.dir = cache / (std::string(r.key) + "-" + InputHash(r));

    // One process compiles, the others wait for it and read its result.
    const fs::path lockPath = cache / (std::string(r.key) + ".lock");
    // The lock is per key, so different fixtures can compile at the same time. The system drops it
    // when a process dies, and a lock file left behind blocks nobody.
    FileDescriptor lock(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644));
    if (lock.IsOpen())
        ::flock(lock.Get(), LOCK_EX);
    // Looked up after the lock is taken: a process that waited finds the folder the first one made
    // and skips the compile.
    if (!fs::exists(files.dir)) {
        // The process id keeps work folders apart, and the remove_all clears what an earlier
        // process with the same id may have left.
        fs::path work = cache / (std::string(r.key) + ".tmp." + std::to_string(::getpid()));
        fs::remove_all(work, ec);
        fs::create_directories(work, ec);
        files.error = Compile(r, work);
        // Both folders lie in the cache folder, so this is a plain rename on one file system, with
        // no moment at which a half-filled folder has the final name.
        if (files.error.empty())
            fs::rename(work, files.dir, ec); // complete folders only ever appear
        // ec still holds the result of the rename here; the next remove_all overwrites it.
        if (files.error.empty() && ec)
            files.error = "cannot keep the compiled fixture: " + ec.message();
        // After a successful rename there is nothing left to remove. After a failure the logs go
        // too, which is why Compile copies the log into its error text. No failed result stays on
        // disk, so the next process tries again.
        fs::remove_all(work, ec);
    }
    lock.Reset();

    for (const std::string& name : r.mapNames)
        files.tiles.push_back(files.dir / (name + ".img"));
    files.img = *r.container ? files.dir / r.container : files.tiles.front();
    return files;
}

} // namespace

const GarminFixtureFiles& GetGarminFixture(GarminFixture which)
{
    // Held during the whole compile, so a second thread asking for the same fixture waits and then
    // finds it in the map.
    static std::mutex mutex;
    // References to std::map elements survive later insertions, so callers may keep theirs. A
    // failed result is stored too and is not tried again in this process.
    static std::map<GarminFixture, GarminFixtureFiles> made;
    std::lock_guard<std::mutex> guard(mutex);
    auto it = made.find(which);
    if (it == made.end())
        it = made.emplace(which, Make(which)).first;
    return it->second;
}

std::vector<std::string> GarminFixtureTools(GarminFixture which)
{
    if (RecipeOf(which).split)
        return {"mkgmap", "mkgmap-splitter"};
    return {"mkgmap"};
}

std::vector<const GarminFixtureFiles*> InstalledGarminFixtures(std::initializer_list<GarminFixture> which)
{
    std::vector<const GarminFixtureFiles*> fixtures;
    for (GarminFixture fixture : which) {
        const std::vector<std::string> tools = GarminFixtureTools(fixture);
        // A missing tool is no failure: the fixture is passed over without a word.
        if (!std::all_of(tools.begin(), tools.end(), HaveTool))
            continue;
        const GarminFixtureFiles& files = GetGarminFixture(fixture);
        // EXPECT and not ASSERT, because ASSERT returns without a value and this function has one
        // to return; the loop goes on with the next fixture.
        EXPECT_TRUE(files.error.empty()) << files.error;
        if (files.error.empty())
            fixtures.push_back(&files);
    }
    return fixtures;
}

GarminFixtureMap OpenGarminFixtureMap(const std::filesystem::path& img)
{
    // The struct declares file before image, so the image is destroyed first and the file outlives
    // it.
    GarminFixtureMap map{std::make_unique<GarminImgFileComplete>(), nullptr};
    if (!map.file->Open(img)) {
        // Returning here leaves it at one failure; the check for a missing map below would add a
        // second for the same cause.
        ADD_FAILURE() << img << ": " << GetImgErrorText(map.file->GetError());
        return map;
    }
    if (auto factory = map.file->CreateFactory(); factory->HasCurrent())
        map.image = factory->CreateSubImage();
    EXPECT_NE(map.image, nullptr) << img << " holds no map";
    return map;
}

} // namespace lvtest
