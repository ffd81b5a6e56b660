#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>

#include <gtest/gtest.h>

#include "model/settings/IniFile.h"
#include "model/settings/SettingsStore.h"
#include "model/text/TextEncoding.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

struct Folders {
    lvtest::TempDir dir;
    fs::path program = dir / "bin";
    fs::path appData = dir / "config";
    Folders() { fs::create_directory(program); }
};

} // namespace

TEST(SettingsStoreChoice, WhereTheFileIs)
{
    Folders f;
    // A bare name: next to the program, whether it exists or not.
    EXPECT_EQ(FindSettingsStore(L"my.ini", f.program, f.appData).iniPath, f.program / "my.ini");
    // A path whose folder exists names the file.
    fs::path given = f.dir / "elsewhere.ini";
    EXPECT_EQ(FindSettingsStore(Utf8ToWide(given.string()), f.program, f.appData).iniPath, given);
    // A path whose folder does not exist is ignored, and its folder is not made.
    SettingsStoreLocation fallback =
        FindSettingsStore(Utf8ToWide((f.dir / "no/such.ini").string()), f.program, f.appData);
    EXPECT_FALSE(fs::exists(f.dir / "no"));
    EXPECT_EQ(fallback.iniPath, f.appData / "Lomvarendo" / "Lomvarendo.ini");
    EXPECT_TRUE(fs::is_directory(f.appData / "Lomvarendo"));
    // A file next to the program wins over the configuration folder.
    lvtest::WriteFileBytes(f.program / "Lomvarendo.ini", "");
    EXPECT_EQ(FindSettingsStore(L"", f.program, f.appData).iniPath, f.program / "Lomvarendo.ini");
    // No configuration folder, or one that cannot be made: the registry stand-in.
    fs::remove(f.program / "Lomvarendo.ini");
    EXPECT_TRUE(FindSettingsStore(L"", f.program, fs::path()).registry);
    lvtest::WriteFileBytes(f.dir / "file", "");
    EXPECT_TRUE(FindSettingsStore(L"", f.program, f.dir / "file").registry);
    EXPECT_TRUE(OpenSettingsStore({true, {}})->IsRegistry());
}

TEST(SettingsStoreChoice, OpeningPreparesTheFile)
{
    lvtest::TempDir dir;
    fs::path path = dir / "a.ini";
    // A missing file is made, holding only the byte-order mark.
    OpenSettingsStore({false, path});
    EXPECT_EQ(lvtest::ReadFileBytes(path), "\xFF\xFE");

    // An ANSI file is converted once.
    lvtest::WriteFileBytes(path, "[Settings]\r\nTop50Dir=C:\\Karten\\M\xFC nchen\r\n");
    OpenSettingsStore({false, path});
    std::string converted = lvtest::ReadFileBytes(path);
    EXPECT_EQ(converted, "\xFF\xFE" + WideToUtf16Le(L"[Settings]\r\nTop50Dir=C:\\Karten\\Mü nchen\r\n"));
    struct stat before {};
    ::stat(path.c_str(), &before);
    auto store = OpenSettingsStore({false, path});
    EXPECT_EQ(store->GetString(L"Settings", L"Top50Dir", L""), L"C:\\Karten\\Mü nchen");
    struct stat after {};
    ::stat(path.c_str(), &after);
    EXPECT_EQ(after.st_ino, before.st_ino); // not written again

    // UTF-16 without a byte-order mark is recognised and left alone.
    std::string bare = WideToUtf16Le(L"[S]\r\nk=v\r\n");
    lvtest::WriteFileBytes(path, bare);
    OpenSettingsStore({false, path});
    EXPECT_EQ(lvtest::ReadFileBytes(path), bare);
}

// A FIFO (or any file that is not a regular one) as the settings file: opening fails at
// once instead of waiting for a writer, and the FIFO is never replaced.
TEST(SettingsStoreChoice, FifoFailsAtOnce)
{
    lvtest::TempDir dir;
    const fs::path fifo = dir / "settings.ini";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    auto opened = std::async(std::launch::async, [&] {
        auto store = OpenSettingsStore({false, fifo});
        store->WriteString(L"Settings", L"k", L"v");
        return std::make_pair(dynamic_cast<IniFile&>(*store).FoundEncoding(), store->Flush());
    });
    if (opened.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        // A writer that comes and goes frees the reader stuck in the FIFO (its reads then
        // end), so that the test ends with its failure.
        ::close(::open(fifo.c_str(), O_RDWR));
        opened.wait();
        FAIL() << "opening the FIFO blocked";
    }
    const auto [encoding, flushed] = opened.get();
    EXPECT_EQ(encoding, IniFile::Encoding::Unreadable);
    EXPECT_FALSE(flushed);
    EXPECT_TRUE(fs::is_fifo(fifo));
}
