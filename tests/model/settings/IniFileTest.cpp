/*
 * Pins how IniFile reads, changes and writes a settings file. The tests work in a temporary
 * folder: they put raw bytes there or let one IniFile write them, then check the bytes or open
 * another IniFile on the same path. Changes gather in memory and reach the disk in Flush or when
 * the object is destroyed, so an inner block often ends the writer before the reader opens the
 * file. When Flush refuses or fails, the old file has to stay as it was. Under AddressSanitizer,
 * HeapPeak also measures the memory that a read takes.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's allocator interface (its header is not installed with g++).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, size_t),
                                                         void (*onFree)(const volatile void*));
// The free hook gets only a pointer, so the size of the block has to be asked for here.
extern "C" size_t __sanitizer_get_allocated_size(const volatile void* p);
#endif

#include "model/settings/IniFile.h"
#include "model/text/TextEncoding.h"
#include "support/FileSizeLimit.h"
#include "support/TestSupport.h"

using namespace std::string_literals;
namespace fs = std::filesystem;

namespace {

// Puts the little-endian byte-order mark FF FE before the text, giving the bytes IniFile itself
// writes.
std::string Utf16File(const std::wstring& text)
{
    return "\xFF\xFE" + WideToUtf16Le(text);
}

// Tells whether a file was replaced by a new one, which its content alone can't show. If stat
// fails, the zeroed struct makes the result 0.
ino_t Inode(const fs::path& path)
{
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_ino;
}

#if defined(__SANITIZE_ADDRESS__)
// The peak of the bytes allocated beyond those held when Measure starts, counted by the
// sanitizer's allocator hooks (installed once, counting only while a measure runs).
class HeapPeak {
public:
    template <typename F> static size_t Measure(F&& run)
    {
        // The comma expression turns the install call into the initializer of a static, so later
        // calls of this instantiation skip it. The hooks stay installed, which is why s_on has to
        // gate them.
        static const bool installed = (__sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree), true);
        (void)installed;
        // Both counters are cleared before s_on is set, so the hooks start from zero, and s_on is
        // cleared before the peak is read.
        s_current = 0;
        s_peak = 0;
        s_on = true;
        run();
        s_on = false;
        return s_peak;
    }

private:
    static void OnMalloc(const volatile void*, size_t size)
    {
        if (!s_on)
            return;
        // The atomic += returns the new total, so the peak is compared with this thread's own
        // step.
        const size_t now = s_current += size;
        size_t peak = s_peak;
        // A failed exchange loads the current peak into the local variable. With a peak of 100 and
        // a total of 150, another thread may store 180 first; the loop then sees 180 and ends
        // without lowering it.
        while (now > peak && !s_peak.compare_exchange_weak(peak, now)) {
        }
    }
    static void OnFree(const volatile void* p)
    {
        if (s_on)
            s_current -= __sanitizer_get_allocated_size(p);
    }

    static inline std::atomic<bool> s_on{false};
    static inline std::atomic<size_t> s_current{0};
    static inline std::atomic<size_t> s_peak{0};
};
#endif

} // namespace

// Sections and keys are written in the order they were first set, with an empty line between
// sections. The later SETTINGS/count replaces the value 5 below zero but keeps the first spelling,
// so the file says Count=7.
TEST(IniFile, WritesUtf16LeWithCrLf)
{
    lvtest::TempDir dir;
    fs::path path = dir / "a.ini";
    {
        IniFile ini(path);
        EXPECT_EQ(ini.FoundEncoding(), IniFile::Encoding::Missing);
        ini.WriteString(L"Settings", L"Name", L"Wert ä €");
        ini.WriteInt(L"Settings", L"Count", -5);
        ini.WriteString(L"Appearance\\MainWnd", L"WindowPos", L"1,2");
        ini.WriteString(L"SETTINGS", L"count", L"7"); // same key, other case
        EXPECT_FALSE(fs::exists(path));               // nothing written before the flush
        ASSERT_TRUE(ini.Flush());
    }
    EXPECT_EQ(lvtest::ReadFileBytes(path), Utf16File(L"[Settings]\r\nName=Wert ä €\r\nCount=7\r\n\r\n"
                                                     L"[Appearance\\MainWnd]\r\nWindowPos=1,2\r\n"));
    IniFile again(path);
    EXPECT_EQ(again.FoundEncoding(), IniFile::Encoding::Utf16Le);
    EXPECT_EQ(again.GetString(L"settings", L"NAME", L"-"), L"Wert ä €");
    EXPECT_EQ(again.GetInt(L"Settings", L"Count", 0), 7);
    EXPECT_EQ(again.GetString(L"Settings", L"Missing", L"def"), L"def");
    EXPECT_EQ(again.GetString(L"Nowhere", L"Name", L"def"), L"def");
}

// Blanks around section names, keys and values are dropped, and one matching pair of single or
// double quotes is removed. A quote without its partner stays, and of equal keys the first one
// counts.
TEST(IniFile, ReadsLikeThePrivateProfileFunctions)
{
    lvtest::TempDir dir;
    fs::path path = dir / "a.ini";
    lvtest::WriteFileBytes(path, Utf16File(L"; comment\r\n"
                                           L"  [ Sec ]  \r\n"
                                           L"  plain  =  some text  \r\n"
                                           L"quoted=\" kept \"\r\n"
                                           L"single='x'\r\n"
                                           L"half=\"x\r\n"
                                           L"empty=\r\n"
                                           L"number=\"3\"\r\n"
                                           L"dup=first\r\n"
                                           L"DUP=second\n"
                                           L"no equals sign\r\n"
                                           L"[sec]\r\nlater=1\r\n"));
    IniFile ini(path);
    EXPECT_EQ(ini.GetValue(L"SEC", L"plain"), L"some text");
    EXPECT_EQ(ini.GetValue(L"Sec", L"quoted"), L" kept ");
    EXPECT_EQ(ini.GetValue(L"Sec", L"single"), L"x");
    EXPECT_EQ(ini.GetValue(L"Sec", L"half"), L"\"x");
    EXPECT_EQ(ini.GetValue(L"Sec", L"empty"), L"");
    // An empty value exists as text, but as a number it gives the default.
    EXPECT_EQ(ini.GetInt(L"Sec", L"empty", 9), 9);
    EXPECT_EQ(ini.GetInt(L"Sec", L"number", 9), 3);
    EXPECT_EQ(ini.GetValue(L"Sec", L"dup"), L"first");
    EXPECT_EQ(ini.GetValue(L"Sec", L"no equals sign"), std::nullopt);
    EXPECT_EQ(ini.GetValue(L"Sec", L"later"), std::nullopt); // a second [sec] is not looked at

    // Rewriting keeps what it does not understand.
    ini.SetValue(L"Sec", L"plain", L"new");
    ASSERT_TRUE(ini.Flush());
    // The two bytes skipped are the byte-order mark.
    std::wstring text = Utf16LeToWide(lvtest::ReadFileBytes(path).substr(2));
    EXPECT_NE(text.find(L"; comment\r\n"), std::wstring::npos);
    EXPECT_NE(text.find(L"no equals sign\r\n"), std::wstring::npos);
    EXPECT_NE(text.find(L"plain=new\r\n"), std::wstring::npos);
    // The second section is out of reach for reads but must still be there after the rewrite.
    EXPECT_NE(text.find(L"[sec]\r\nlater=1\r\n"), std::wstring::npos);
}

// Lines before the first section belong to none and are not listed. A repeated name is listed
// again in its own spelling, although GetSection then finds only the first: c=3 does not appear
// for one.
TEST(IniFile, SectionNamesAndWholeSections)
{
    lvtest::TempDir dir;
    fs::path path = dir / "a.ini";
    lvtest::WriteFileBytes(path, "before=1\r\n[One]\r\n a = \"q\" \r\n; note\r\nb=\r\n"
                                 "[Two]\r\n[ONE]\r\nc=3\r\n");
    IniFile ini(path);
    EXPECT_EQ(ini.GetSectionNames(), (std::vector<std::wstring>{L"One", L"Two", L"ONE"}));
    // The first section of a name, as the value reads do; quotes stay as in the file.
    EXPECT_EQ(ini.GetSection(L"one"), (std::vector<std::wstring>{L"a=\"q\"", L"b="}));
    EXPECT_TRUE(ini.GetSection(L"Two").empty());
    EXPECT_TRUE(ini.GetSection(L"Three").empty());
}

// The reader trims blanks and strips a pair of quotes, so a value such as 'x' would come back as x
// if it were written bare. Each of these values has to return exactly as it was set.
TEST(IniFile, ValuesSurviveTheReadersTrimming)
{
    lvtest::TempDir dir;
    const std::wstring values[] = {L" lead", L"trail\t", L"'x'",   L"\"q\"",          L"\"",
                                   L"a\"b'", L"",        L"a=b=c", L"[not a section]"};
    {
        IniFile ini(dir / "a.ini");
        for (size_t i = 0; i < std::size(values); ++i)
            ini.SetValue(L"S", L"k" + std::to_wstring(i), values[i]);
        ini.SetValue(L"S", L"lines", L"one\r\ntwo\nthree");
        // The s suffix keeps the NUL inside the string; the store then ends the value there.
        ini.SetValue(L"S", L"nul", L"cut\0here"s);
    }
    IniFile ini(dir / "a.ini");
    for (size_t i = 0; i < std::size(values); ++i)
        EXPECT_EQ(ini.GetValue(L"S", L"k" + std::to_wstring(i)), values[i]) << i;
    // Each CR and each LF turns into one blank, so CR LF leaves two and the lone LF one.
    EXPECT_EQ(ini.GetValue(L"S", L"lines"), L"one  two three"); // no key can be smuggled in
    EXPECT_EQ(ini.GetValue(L"S", L"nul"), L"cut");
}

// The same text in different encodings must give the same value, with or without a byte-order mark
// for UTF-16. In the first row FC, DF and 80 are ü, ß and € in Windows-1252.
TEST(IniFile, Encodings)
{
    struct Row {
        std::string bytes;
        IniFile::Encoding encoding;
    } rows[] = {
        {"[S]\r\nk=Gr\xFC\xDF \x80\r\n", IniFile::Encoding::Ansi},
        {"\xEF\xBB\xBF[S]\r\nk=Gr\xC3\xBC\xC3\x9F \xE2\x82\xAC\r\n", IniFile::Encoding::Utf8},
        {WideToUtf16Le(L"[S]\r\nk=Grüß €\r\n"), IniFile::Encoding::Utf16LeNoBom},
        {"\xFF\xFE" + WideToUtf16Le(L"[S]\r\nk=Grüß €\r\n"), IniFile::Encoding::Utf16Le},
    };
    lvtest::TempDir dir;
    for (const Row& row : rows) {
        lvtest::WriteFileBytes(dir / "a.ini", row.bytes);
        IniFile ini(dir / "a.ini");
        EXPECT_EQ(ini.FoundEncoding(), row.encoding) << row.bytes;
        EXPECT_EQ(ini.GetValue(L"s", L"K"), L"Grüß €") << row.bytes;
    }
    std::string be = WideToUtf16Le(L"[S]\r\nk=Grüß €\r\n");
    // Swapping the two bytes of each unit turns little-endian into big-endian.
    for (size_t i = 0; i + 1 < be.size(); i += 2)
        std::swap(be[i], be[i + 1]);
    for (const std::string& bytes : {"\xFE\xFF" + be, be}) {
        lvtest::WriteFileBytes(dir / "a.ini", bytes);
        IniFile ini(dir / "a.ini");
        EXPECT_EQ(ini.FoundEncoding(), IniFile::Encoding::Utf16Be);
        EXPECT_EQ(ini.GetValue(L"S", L"k"), L"Grüß €");
    }
    // A single byte is too little to hold a section and is reported as Empty.
    lvtest::WriteFileBytes(dir / "a.ini", "x");
    EXPECT_EQ(IniFile(dir / "a.ini").FoundEncoding(), IniFile::Encoding::Empty);
}

// Reading stops at the first character that doesn't fit, so 7 km gives 7. Text without a number
// gives 0, not the default, because the key exists; the default is for an empty or missing value.
// 4294967295 wraps to -1 in 32 bits.
TEST(IniFile, Integers)
{
    struct Row {
        const wchar_t* text;
        int value;
    } rows[] = {
        {L"12", 12}, {L" -5", -5},  {L"+7", 7},          {L"7 km", 7},
        {L"abc", 0}, {L"0x1F", 31}, {L"4294967295", -1}, {L"-2147483648", -2147483647 - 1},
        {L"", 99},
    };
    // The folder is declared before the store and so outlives it, since the store may still write
    // when it is destroyed.
    lvtest::TempDir dir;
    IniFile ini(dir / "a.ini");
    for (const Row& row : rows) {
        ini.SetValue(L"S", L"k", row.text);
        EXPECT_EQ(ini.GetInt(L"S", L"k", 99), row.value) << row.text;
    }
    EXPECT_EQ(ini.GetInt(L"S", L"missing", 99), 99);
}

// Each byte becomes two letters from A to P, the low half first: 3C gives M for 12, then D for 3.
TEST(IniFile, BinaryLetters)
{
    lvtest::TempDir dir;
    IniFile ini(dir / "a.ini");
    ini.WriteBinary(L"S", L"b", "\x3C\x00\xFF"s);
    EXPECT_EQ(ini.GetValue(L"S", L"b"), L"MDAAPP");
    std::string bytes = "unchanged";
    ASSERT_TRUE(ini.GetBinary(L"S", L"b", bytes));
    EXPECT_EQ(bytes, "\x3C\x00\xFF"s);
    ini.WriteBinary(L"S", L"empty", "");
    // Set again so that the checks below show a failed read leaves the caller's string alone.
    bytes = "unchanged";
    EXPECT_FALSE(ini.GetBinary(L"S", L"empty", bytes)); // an empty value counts as missing
    EXPECT_FALSE(ini.GetBinary(L"S", L"missing", bytes));
    EXPECT_EQ(bytes, "unchanged");
}

TEST(IniFile, DeletesKeysAndSections)
{
    lvtest::TempDir dir;
    {
        IniFile ini(dir / "a.ini");
        ini.SetValue(L"A", L"one", L"1");
        ini.SetValue(L"A", L"two", L"2");
        ini.SetValue(L"B", L"three", L"3");
        // Deleting ignores case as reading does, and deleting from a section that doesn't exist
        // has no effect.
        ini.DeleteKey(L"a", L"ONE");
        ini.DeleteSection(L"b");
        ini.DeleteKey(L"missing", L"x");
    }
    IniFile ini(dir / "a.ini");
    EXPECT_EQ(ini.GetValue(L"A", L"one"), std::nullopt);
    EXPECT_EQ(ini.GetValue(L"A", L"two"), L"2");
    EXPECT_EQ(ini.GetValue(L"B", L"three"), std::nullopt);
    // A deleted key can be set again in the same store.
    ini.SetValue(L"A", L"one", L"again");
    EXPECT_EQ(ini.GetValue(L"A", L"one"), L"again");
}

// A thousand changes go out in one Flush. The inode shows whether the file was written: it stays
// the same when nothing changed and differs after a change, since Flush puts a new file in place
// of the old one.
TEST(IniFile, WritesOncePerFlush)
{
    lvtest::TempDir dir;
    fs::path path = dir / "a.ini";
    IniFile ini(path);
    for (int i = 0; i < 1000; ++i)
        ini.WriteInt(L"S", L"k" + std::to_wstring(i), i);
    ASSERT_TRUE(ini.Flush());
    ino_t first = Inode(path);
    ASSERT_TRUE(ini.Flush()); // nothing changed: the file is not written again
    EXPECT_EQ(Inode(path), first);
    ini.WriteInt(L"S", L"k1", -1);
    ASSERT_TRUE(ini.Flush());
    EXPECT_NE(Inode(path), first);
    EXPECT_EQ(IniFile(path).GetInt(L"S", L"k1", 0), -1);
}

// Both stores open the path before either has written. The second Flush must therefore apply its
// own changes to what is on disk by then; writing out its own older view would lose mine.
TEST(IniFile, MergesWithAnotherWriter)
{
    lvtest::TempDir dir;
    fs::path path = dir / "a.ini";
    IniFile first(path), second(path);
    first.SetValue(L"S", L"mine", L"1");
    second.SetValue(L"S", L"yours", L"2");
    // Set and then deleted before any flush, so the section must not reach the file.
    second.SetValue(L"T", L"gone", L"x");
    ASSERT_TRUE(first.Flush());
    second.DeleteSection(L"T");
    ASSERT_TRUE(second.Flush());
    IniFile ini(path);
    EXPECT_EQ(ini.GetValue(L"S", L"mine"), L"1");
    EXPECT_EQ(ini.GetValue(L"S", L"yours"), L"2");
    EXPECT_EQ(ini.GetValue(L"T", L"gone"), std::nullopt);
}

// The new value alone needs 10,000 bytes in UTF-16, far over the limit of 64, so the write fails
// part-way. The old file must survive that byte for byte.
TEST(IniFile, FailedWriteKeepsOldFileAndChanges)
{
    lvtest::TempDir dir;
    fs::path path = dir / "a.ini";
    lvtest::WriteFileBytes(path, Utf16File(L"[S]\r\nold=1\r\n"));
    std::string before = lvtest::ReadFileBytes(path);
    IniFile ini(path);
    ini.SetValue(L"S", L"new", std::wstring(5000, L'x'));
    {
        // The limit ends with this block, which lets the second Flush succeed without setting the
        // value again.
        lvtest::FileSizeLimit limit(64);
        EXPECT_FALSE(ini.Flush());
    }
    EXPECT_EQ(lvtest::ReadFileBytes(path), before);
    ASSERT_TRUE(ini.Flush()); // the change is still pending
    EXPECT_EQ(IniFile(path).GetValue(L"S", L"new")->size(), 5000u);
}

// A settings file its user made read-only stays as it is, mode and content, also for root.
TEST(IniFile, WriteProtectedFileIsNotReplaced)
{
    lvtest::TempDir dir;
    fs::path path = dir / "a.ini";
    lvtest::WriteFileBytes(path, Utf16File(L"[S]\r\nold=1\r\n"));
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const std::string before = lvtest::ReadFileBytes(path);
    IniFile ini(path);
    ini.SetValue(L"S", L"new", L"2");
    // Mode bits don't stop root, and renaming a new file over an old one needs write access to the
    // folder, not to the file. The refusal therefore has to come from Flush itself.
    EXPECT_FALSE(ini.Flush());
    EXPECT_EQ(lvtest::ReadFileBytes(path), before);
    EXPECT_EQ(fs::status(path).permissions(), static_cast<fs::perms>(0444));
}

TEST(IniFile, NeverReplacesAFileItCouldNotRead)
{
    lvtest::TempDir dir;
    fs::path path = dir / "huge.ini";
    {
        lvtest::WriteFileBytes(path, "x");
        fs::resize_file(path, 65u << 20); // sparse: larger than any settings file
    }
    // An unreadable file must not be taken for an empty one: a Flush would then replace 65 MB of
    // unknown content with a single key.
    IniFile ini(path);
    EXPECT_EQ(ini.FoundEncoding(), IniFile::Encoding::Unreadable);
    ini.SetValue(L"S", L"k", L"v");
    EXPECT_FALSE(ini.Flush());
    EXPECT_EQ(fs::file_size(path), 65u << 20);
}

// Each section costs memory, and a file can hold a section per two bytes: 16 MB of "["
// lines are read within a few times their size, refused past the sections of any real
// file (and then never replaced). A file of many small sections still reads whole.
TEST(IniFile, ManySectionsStayWithinAFewTimesTheFile)
{
    lvtest::TempDir dir;
    const fs::path brackets = dir / "brackets.ini";
    std::string text(16u << 20, '[');
    // Every second byte becomes a line end, which makes 8,388,608 lines of one bracket each.
    for (size_t i = 1; i < text.size(); i += 2)
        text[i] = '\n';
    lvtest::WriteFileBytes(brackets, text);
    // Starts as a value the read must not give, so the check fails if the read never ran.
    IniFile::Encoding found = IniFile::Encoding::Missing;
    auto read = [&] {
        IniFile ini(brackets);
        found = ini.FoundEncoding();
    };
#if defined(__SANITIZE_ADDRESS__)
    // The text built above was allocated before the measure starts and doesn't count, so the bound
    // of three file sizes is for IniFile alone.
    const size_t peak = HeapPeak::Measure(read);
    EXPECT_LT(peak, 3 * text.size()) << peak << " bytes at the peak";
#else
    read();
#endif
    EXPECT_EQ(found, IniFile::Encoding::Unreadable);

    // 100,000 symbol sections, one with more keys than are searched in turn.
    const fs::path overlay = dir / "overlay.ovl";
    std::string many;
    for (int i = 1; i <= 100000; ++i)
        many += "[Symbol " + std::to_string(i) + "]\nTyp=6\n";
    // No new section header comes first, so these keys join Symbol 100000, the last one written.
    // With Typ and the late key7 it holds 42.
    for (int i = 0; i < 40; ++i)
        many += "Key" + std::to_string(i) + "=" + std::to_string(i) + "\n";
    many += "key7=late\n[Overlay]\nSymbols=100000\n";
    lvtest::WriteFileBytes(overlay, many);
    IniFile ini(overlay);
    EXPECT_EQ(ini.FoundEncoding(), IniFile::Encoding::Ansi);
    EXPECT_EQ(ini.GetInt(L"overlay", L"symbols", -1), 100000);
    EXPECT_EQ(ini.GetInt(L"Symbol 99999", L"Typ", -1), 6);
    EXPECT_EQ(ini.GetString(L"Symbol 100000", L"KEY7", L""), L"7"); // the first of equal keys
    EXPECT_EQ(ini.GetString(L"Symbol 100000", L"Key39", L""), L"39");
    // Changing, adding and deleting must keep the lookup in this large section right. Once Key0 is
    // gone the keys after it move up, and Key1 must still give its own value, not a neighbour's.
    ini.SetValue(L"Symbol 100000", L"Key39", L"x");
    ini.SetValue(L"Symbol 100000", L"New", L"y");
    ini.DeleteKey(L"Symbol 100000", L"Key0");
    EXPECT_EQ(ini.GetString(L"Symbol 100000", L"key39", L""), L"x");
    EXPECT_EQ(ini.GetString(L"Symbol 100000", L"new", L""), L"y");
    EXPECT_FALSE(ini.GetValue(L"Symbol 100000", L"Key0"));
    EXPECT_EQ(ini.GetString(L"Symbol 100000", L"Key1", L""), L"1");
}
