/*
 * Checks what the file filters have in common: the device traits and error code a filter carries,
 * the helpers that look at the head of a text or at a file name, and the list that picks a filter
 * for a file. The helper tests pass literal strings straight to the functions. The probing tests
 * write files into a temporary folder and compare the verdict of a single FilterGPX with the
 * choice made from the whole list. The last test makes a named pipe with mkfifo, so it needs a
 * POSIX system.
 */
#include <sys/stat.h>

#include <string>

#include <gtest/gtest.h>

#include "formats/Filter.h"
#include "formats/FilterGPX.h"
#include "formats/FilterList.h"
#include "formats/FormatsTestUtil.h"
#include "formats/detail/RootTag.h"
#include "model/items/ProjectData.h"
#include "model/items/StandardDeviceTraits.h"
#include "model/text/TextEncoding.h"
#include "support/TestSupport.h"

namespace {

// A filter that only reads, answering exports with the shared refusal.
class ReadOnlyFilter : public Filter {
public:
    ReadOnlyFilter() : Filter(nullptr) {}
    void Reset() override {}
    bool Import(const std::wstring&, ProjectData&) override { return true; }
    bool Export(const std::wstring&, const ProjectData&) override { return NotSupported(); }
    std::wstring GetFileTypes() const override { return L"Read only(*.ro)|*.ro|"; }
    bool Probe(const std::wstring&) override { return false; }
    bool CanExport() const override { return false; }
    std::unique_ptr<Filter> Clone() const override { return std::make_unique<ReadOnlyFilter>(); }
};

// Adds nothing to its base. The test tells traits apart by address, so a second object of another
// type is enough.
class OtherTraits : public StandardDeviceTraits {};

using formatstest::Wide;

} // namespace

TEST(Filter, DeviceTraitsAndErrors)
{
    FilterGPX gpx;
    EXPECT_EQ(gpx.GetDeviceTraits(), &StandardDeviceTraits::Instance());
    EXPECT_EQ(gpx.GetLastError(), kFilterOk);
    // Declared after the filter and so destroyed before it; the pointer is set back to null below
    // while this object is still alive.
    const OtherTraits other;
    gpx.SetDeviceTraits(&other);
    EXPECT_EQ(gpx.GetDeviceTraits(), &other);
    EXPECT_EQ(gpx.Clone()->GetDeviceTraits(), &other);
    // Null does not leave a filter without traits: it goes back to the shared instance, the same
    // one a new filter reports.
    gpx.SetDeviceTraits(nullptr);
    EXPECT_EQ(gpx.GetDeviceTraits(), &StandardDeviceTraits::Instance());

    ReadOnlyFilter readOnly;
    ProjectData project;
    // NotSupported() both records the error code and gives the false that Export returns. As the
    // later import shows, the code stays after a success, so it tells something only right after a
    // failed call.
    EXPECT_FALSE(readOnly.Export(L"x.ro", project));
    EXPECT_EQ(readOnly.GetLastError(), kFilterNotSupported);
    EXPECT_TRUE(readOnly.Import(L"x.ro", project));
    EXPECT_EQ(readOnly.GetLastError(), kFilterNotSupported); // a success clears nothing
}

// At most one byte-order mark and then blanks are skipped, and the next byte must be '<'. A text
// that ends before any such byte is accepted too, which is why the empty and the blank row expect
// true.
TEST(Filter, StartsWithTag)
{
    const struct {
        std::string text;
        bool expected;
    } rows[] = {
        {"", true},
        {" \t\r\n", true},
        {"\xEF\xBB\xBF<?xml version=\"1.0\"?>", true},
        {"\xEF\xBB\xBF  <gpx>", true},
        {"\xEF\xBB", false}, // too short to be a byte-order mark
        {"  <", true},
        {"a<gpx>", false},
        {"\xC2\xA0<gpx>", false}, // a no-break space is no blank here
        {"\xEF\xBB\xBF\xEF\xBB\xBF<gpx>", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(StartsWithTag(row.text.data(), row.text.data() + row.text.size()), row.expected);
    }
    // A null range differs from the empty string in the first row: that one has a valid pointer
    // and length zero and is accepted.
    EXPECT_FALSE(StartsWithTag(nullptr, nullptr));
}

// Only the last dot of the name splits off an extension, so Säntis.2024.gpx keeps its year. Dots
// in folder names do not count, and a name whose only dot comes first is kept whole.
TEST(Filter, FileTitle)
{
    EXPECT_EQ(FileTitle(L"/home/u/Touren/Säntis.2024.gpx"), L"Säntis.2024");
    EXPECT_EQ(FileTitle(L"plain"), L"plain");
    EXPECT_EQ(FileTitle(L"/a.b/.hidden"), L".hidden");
    // Titles are cut to 256 characters: 300 letters go in and 256 come back.
    EXPECT_EQ(FileTitle(L"/x/" + std::wstring(300, L'n') + L".gpx"), std::wstring(256, L'n'));
}

// The search steps over a byte-order mark, the declaration, comments, a DOCTYPE with its internal
// subset and processing instructions, and a '>' inside quotes does not end the tag. The flag says
// that the text ran out before a decision, so more bytes could still bring the root. Text ahead of
// the root settles the matter, and the flag stays false there.
TEST(Filter, FindsRootStartTag)
{
    const struct {
        std::string text;
        const char* tag; // null: none
        bool cut;
    } rows[] = {
        {"<gpx version=\"1.1\">", "<gpx version=\"1.1\">", false},
        {"\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- <fake> -->\n<!DOCTYPE gpx [<!ENTITY e '>'>]>\n"
         "<?pi >?>\n<gpx a=\"x>y\" b='>'>",
         "<gpx a=\"x>y\" b='>'>", false},
        {"<gpx/>", "<gpx/>", false},
        {"text <gpx>", nullptr, false},
        {"<?xml version=\"1.0\"?> x <gpx>", nullptr, false},
        {"<!-- long comment", nullptr, true},
        {"<gpx a=\"unclosed>", nullptr, true},
        {"<?xml", nullptr, true},
        {"  ", nullptr, true},
        {"<", nullptr, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        // Starts as the opposite of the expected value, so a function that leaves the flag
        // untouched fails the check.
        bool cut = !row.cut;
        std::string_view tag = formats::detail::FindRootStartTag(row.text, cut);
        // No tag is recognised by the null data pointer, which an empty view into the text would
        // not have.
        if (row.tag)
            EXPECT_EQ(tag, row.tag);
        else
            EXPECT_EQ(tag.data(), nullptr);
        EXPECT_EQ(cut, row.cut);
    }
}

// The namespace must be the default one of the root element and end in 1/0 or 1/1. Letter case is
// ignored, either kind of quote will do if both ends agree, and the dots match any character.
TEST(Filter, ProbesGpxByTheRootNamespace)
{
    lvtest::TempDir dir;
    const std::string body = "<wpt lat=\"1\" lon=\"2\"/></gpx>\n";
    const struct {
        const char* name;
        std::string text;
        bool accepted;
    } rows[] = {
        {"gpx11", "<gpx version=\"1.1\" xmlns=\"http://www.topografix.com/GPX/1/1\">" + body, true},
        {"gpx10",
         "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<gpx\n  xmlns='http://www.topografix.com/GPX/1/0'>" + body,
         true},
        {"case", "<GPX XMLNS=\"HTTP://WWW.TOPOGRAFIX.COM/GPX/1/1\">" + body, true},
        {"wildcard dots", "<gpx xmlns=\"http://wwwXtopografixYcom/GPX/1/1\">" + body, true},
        {"prefixed only", "<g:gpx xmlns:g=\"http://www.topografix.com/GPX/1/1\">" + body, false},
        {"gpx 1.2", "<gpx xmlns=\"http://www.topografix.com/GPX/1/2\">" + body, false},
        {"mismatched quotes", "<gpx xmlns=\"http://www.topografix.com/GPX/1/1'>" + body, false},
        // Declared further in, not on the root: not a GPX file, whatever it quotes.
        {"inner element", "<doc><gpx xmlns=\"http://www.topografix.com/GPX/1/1\">" + body + "</doc>", false},
        {"comment after root", "<doc><!-- xmlns=\"http://www.topografix.com/GPX/1/1\" --></doc>", false},
        {"text first", "x<gpx xmlns=\"http://www.topografix.com/GPX/1/1\">" + body, false},
        {"empty", "", false},
        // A long comment before the root: the head of the file is not enough.
        {"late root",
         "<!--" + std::string(200000, '-') + " -->\n<gpx xmlns=\"http://www.topografix.com/GPX/1/1\">" + body,
         true},
    };
    const FilterList filters = CreateFilterList(nullptr);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Every row gets the extension .gpx, so a refusal has to come from the content and not
        // from the name.
        const auto path = dir / (std::string(row.name) + ".gpx");
        lvtest::WriteFileBytes(path, row.text);
        FilterGPX gpx;
        EXPECT_EQ(gpx.Probe(Wide(path)), row.accepted);
        // For a refused row the list must give null, so no other filter may claim the file in
        // place of the GPX one.
        EXPECT_EQ(FindImportFilter(filters, Wide(path)) != nullptr, row.accepted);
    }
    FilterGPX gpx;
    EXPECT_FALSE(gpx.Probe(L""));
    EXPECT_FALSE(gpx.Probe(Wide(dir / "missing.gpx")));
    EXPECT_FALSE(gpx.Probe(Wide(dir.Path())));
}

TEST(Filter, ListOrder)
{
    const FilterList filters = CreateFilterList(nullptr);
    // Stops the test on an empty list, where filters[0] below would read out of bounds.
    ASSERT_FALSE(filters.empty());
    EXPECT_EQ(filters[0]->GetFileTypes(), L"GPS Exchange Format(*.gpx)|*.gpx|");
    for (const auto& filter : filters) {
        EXPECT_TRUE(filter->CanImport());
        EXPECT_EQ(filter->GetDeviceTraits(), &StandardDeviceTraits::Instance());
    }
}

// A FIFO without a writer would block an open for reading: every filter must turn it (and
// a folder) away at once instead of freezing the program.
TEST(Filter, RefusesFifosAndFolders)
{
    lvtest::TempDir dir;
    const auto fifo = dir / "pipe.gpx";
    // Without the pipe the refusals below would hold for a missing file as well and prove nothing,
    // so a failure here ends the test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::wstring& path : {Utf8ToWide(fifo.string()), Utf8ToWide(dir.Path().string())}) {
        for (const auto& filter : CreateFilterList(nullptr)) {
            SCOPED_TRACE(WideToUtf8(filter->GetFileTypes() + L" " + path));
            // Nothing here opens the pipe for writing, so a filter that waits for data makes this
            // test hang instead of fail.
            EXPECT_FALSE(filter->Probe(path));
            ProjectData project;
            EXPECT_FALSE(filter->Import(path, project));
        }
    }
}
