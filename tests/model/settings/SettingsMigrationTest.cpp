/*
 * Checks how choosing a settings file carries over the values of the registry store that was
 * active before. Each test makes a filled registry the active store, calls ChooseSettingsStore
 * with a path and then looks at the resulting file through an IniFile of its own or through
 * Python, so what counts is what reached the disk. The registry has to be active before the
 * choice, since it is the source of the values. A new file takes them over, an existing file is
 * left as it was, and a path in a missing folder leads to the configuration folder.
 */
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "model/settings/IniFile.h"
#include "model/settings/ProfileStore.h"
#include "model/settings/RegistryStore.h"
#include "model/settings/SettingsStore.h"
#include "model/text/TextEncoding.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// The active store for the test's life; the empty registry stand-in comes back after it.
struct ActiveStore {
    // The active store is global to the process, so it must not outlast a test. The tests declare
    // this after their TempDir, and it is therefore destroyed before the folder object.
    explicit ActiveStore(std::shared_ptr<ProfileStore> store) { SetActiveProfileStore(std::move(store)); }
    // Passing null also drops the store that ChooseSettingsStore has put in place of the registry
    // meanwhile.
    ~ActiveStore() { SetActiveProfileStore(nullptr); }
};

// A predictable pattern modulo 256: Bytes(3) is 03 0A 11. Since 7 is odd, the values repeat only
// after 256 bytes, so bytes from 0x80 upwards and nulls occur too.
std::string Bytes(size_t count)
{
    std::string bytes(count, '\0');
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<char>(i * 7 + 3);
    return bytes;
}

// An old registry as a few releases left it: texts, numbers, nested keys, binary values.
std::shared_ptr<RegistryStore> FilledRegistry()
{
    auto registry = std::make_shared<RegistryStore>();
    // An empty section name marks the one value that the migration is expected to leave behind.
    registry->WriteString(L"", L"AtTheTop", L"not carried over");
    registry->WriteString(L"Settings", L"Top50Dir", L"/srv/maps/top 50");
    registry->WriteInt(L"Settings", L"EulaConfirmed", 1);
    registry->WriteInt(L"Settings", L"MapLastZoom", -3);
    registry->WriteString(L"Settings", L"Pattern", L"%p%03t");
    registry->WriteString(L"Appearance\\MainWnd", L"WindowPos", L"0,1,-1,-1,-1,-1,10,20,810,620");
    // The sizes cover the edges of splitting into parts of 1024 bytes: exactly one part, 3000 =
    // 1024 + 1024 + 952, and no bytes at all.
    registry->WriteBinary(L"Settings", L"Exactly1024", Bytes(1024));
    registry->WriteBinary(L"Settings", L"Big", Bytes(3000));
    registry->WriteBinary(L"Settings", L"Nothing", "");
    return registry;
}

// Writes each byte as two letters from A to P, low half first: 0x03 becomes "DA" and 0x0A becomes
// "KA". The loop variable is unsigned so that the shift gives 0 to 15 for bytes from 0x80 upwards
// as well.
std::string Letters(std::string_view bytes)
{
    std::string text;
    for (unsigned char b : bytes) {
        text += static_cast<char>('A' + (b & 0xF));
        text += static_cast<char>('A' + (b >> 4));
    }
    return text;
}

} // namespace

TEST(SettingsMigration, RegistryMovesIntoANewIniFile)
{
    lvtest::TempDir dir;
    fs::path path = dir / "t.ini";
    ActiveStore active(FilledRegistry());
    ChooseSettingsStore(Utf8ToWide(path.string()));

    // Nothing is flushed here, so the migrated values must be in the file by the time
    // ChooseSettingsStore returns.
    IniFile ini(path);
    EXPECT_EQ(ini.FoundEncoding(), IniFile::Encoding::Utf16Le);
    EXPECT_EQ(ini.GetValue(L"Settings", L"Top50Dir"), L"/srv/maps/top 50");
    EXPECT_EQ(ini.GetValue(L"Settings", L"EulaConfirmed"), L"1");
    EXPECT_EQ(ini.GetValue(L"Settings", L"MapLastZoom"), L"-3");
    EXPECT_EQ(ini.GetValue(L"Settings", L"Pattern"), L"%p%03t");
    EXPECT_EQ(ini.GetValue(L"Appearance\\MainWnd", L"WindowPos"), L"0,1,-1,-1,-1,-1,10,20,810,620");
    EXPECT_FALSE(ini.GetValue(L"", L"AtTheTop"));
    // 1024 bytes fill one part; an empty part always follows the last.
    EXPECT_EQ(ini.GetValue(L"Settings", L"Exactly1024.0"), Utf8ToWide(Letters(Bytes(1024))));
    // An empty string means that the key is there without a value; the false result on the next
    // line means that there is no such key.
    EXPECT_EQ(ini.GetValue(L"Settings", L"Exactly1024.1"), L"");
    EXPECT_FALSE(ini.GetValue(L"Settings", L"Exactly1024.2"));
    const std::string big = Bytes(3000);
    EXPECT_EQ(ini.GetValue(L"Settings", L"Big.0"), Utf8ToWide(Letters(big.substr(0, 1024))));
    EXPECT_EQ(ini.GetValue(L"Settings", L"Big.1"), Utf8ToWide(Letters(big.substr(1024, 1024))));
    // The last 952 bytes, hence 1904 letters.
    EXPECT_EQ(ini.GetValue(L"Settings", L"Big.2"), Utf8ToWide(Letters(big.substr(2048))));
    EXPECT_EQ(ini.GetValue(L"Settings", L"Big.3"), L"");
    EXPECT_EQ(ini.GetValue(L"Settings", L"Nothing.0"), L"");
    EXPECT_FALSE(ini.GetValue(L"Settings", L"Nothing.1"));
    // Read back through the store, the binary value is whole again.
    std::string back;
    // The key names a single stored part, so this returns its 952 decoded bytes, not all 3000.
    ASSERT_TRUE(ActiveProfileStore()->GetBinary(L"Settings", L"Big.2", back));
    EXPECT_EQ(back, big.substr(2048));
}

TEST(SettingsMigration, PythonReadsTheMigratedFileWhole)
{
    LV_REQUIRE_TOOL("python3");
    lvtest::TempDir dir;
    fs::path path = dir / "t.ini";
    ActiveStore active(FilledRegistry());
    ChooseSettingsStore(Utf8ToWide(path.string()));
    // Python reads the file from another process, so nothing may be left waiting in memory.
    ActiveProfileStore()->Flush();

    // RawConfigParser does no interpolation, which "%p%03t" would break. Strict mode raises an
    // error on a repeated section or key, optionxform = str keeps the case of the keys, and the
    // utf-16 codec takes the byte order from the mark at the start. Each value is cut to 16
    // characters, with its full length printed beside it.
    const std::string script = "import configparser,sys\n"
                               "c = configparser.RawConfigParser(strict=True)\n"
                               "c.optionxform = str\n"
                               "c.read(sys.argv[1], encoding='utf-16')\n"
                               "for s in c.sections():\n"
                               "    for k, v in c.items(s):\n"
                               "        print(s, k, len(v), v[:16], sep='|')\n";
    lvtest::WriteFileBytes(dir / "read.py", script);
    std::string out;
    ASSERT_EQ(lvtest::RunCommand("python3 " + (dir / "read.py").string() + " " + path.string(), &out), 0);
    // Eight bytes give the 16 letters that the script prints of a value.
    const std::string first = Letters(Bytes(8));
    // The rows come in file order, which is sorted by section and key and not the order in which
    // FilledRegistry wrote them.
    EXPECT_EQ(out, "Appearance\\MainWnd|WindowPos|29|0,1,-1,-1,-1,-1,\n"
                   "Settings|Big.0|2048|" +
                       first +
                       "\n"
                       "Settings|Big.1|2048|" +
                       Letters(Bytes(3000).substr(1024, 8)) +
                       "\n"
                       "Settings|Big.2|1904|" +
                       Letters(Bytes(3000).substr(2048, 8)) +
                       "\n"
                       "Settings|Big.3|0|\n"
                       "Settings|EulaConfirmed|1|1\n"
                       "Settings|Exactly1024.0|2048|" +
                       first +
                       "\n"
                       "Settings|Exactly1024.1|0|\n"
                       "Settings|MapLastZoom|2|-3\n"
                       "Settings|Nothing.0|0|\n"
                       "Settings|Pattern|6|%p%03t\n"
                       "Settings|Top50Dir|16|/srv/maps/top 50\n");
}

TEST(SettingsMigration, OnlyANewFileIsMigratedInto)
{
    lvtest::TempDir dir;
    fs::path path = dir / "t.ini";
    {
        // The inner scope ends this object before the store is chosen, so that the file already
        // exists by then.
        IniFile existing(path);
        existing.SetValue(L"Settings", L"Top50Dir", L"/mine");
    }
    ActiveStore active(FilledRegistry());
    ChooseSettingsStore(Utf8ToWide(path.string()));
    IniFile ini(path);
    EXPECT_EQ(ini.GetValue(L"Settings", L"Top50Dir"), L"/mine");
    // Keys that the existing file lacks are not filled in either: there is no merging.
    EXPECT_FALSE(ini.GetValue(L"Settings", L"EulaConfirmed"));
}

TEST(SettingsMigration, MissingFolderFallsBackAndCreatesNothing)
{
    lvtest::TempDir dir;
    // Keeps the fallback inside the test's folder and away from the user's own configuration.
    lvtest::ScopedEnv config("XDG_CONFIG_HOME", (dir / "config").c_str());
    ActiveStore active(FilledRegistry());
    ChooseSettingsStore(Utf8ToWide((dir / "no/such/t.ini").string()));
    EXPECT_FALSE(fs::exists(dir / "no"));
    // The fallback is a new file in the configuration folder, and it took the old values.
    IniFile ini(dir / "config/Lomvarendo/Lomvarendo.ini");
    EXPECT_EQ(ini.GetValue(L"Settings", L"EulaConfirmed"), L"1");
}
