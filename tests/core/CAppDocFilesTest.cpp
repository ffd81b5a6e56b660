/*
 * Drives the document's file commands (open, save, export, import, drop and reload) on real files
 * in a temporary folder, with scripted answers in place of dialogs. A test queues its dialog
 * choices and box answers first, runs the command, then checks the project, the path, the filter,
 * the undo list and the recorded prompts and boxes. FakeApplication closes the loop for opening:
 * the command asks the application to open a path, and that calls back into the document. The
 * import tests add a fixture that names each waypoint after its file, so the project shows which
 * files were read and in what order.
 */
#include <algorithm>
#include <filesystem>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/CAppDoc.h"
#include "core/FileErrorBox.h"
#include "core/services/IAppView.h"
#include "core/services/UpdateCode.h"
#include "core/services/UpdateHint.h"
#include "model/text/TextEncoding.h"
#include "platform/NativePath.h"
#include "platform/PageMemory.h"
#include "support/DocFakes.h"
#include "support/FileSizeLimit.h"
#include "support/MissingDecoder.h"
#include "support/SettingsText.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

using lvtest::FakeFrame;

// Wraps the body in a complete GPX document. An empty body gives a valid file without any items.
std::string Gpx(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<gpx version=\"1.1\" creator=\"test\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n" +
           body + "</gpx>\n";
}

// The name goes in unescaped, so it must not contain markup characters. std::to_string writes six
// decimals with the separator of the current C locale, which has to be a point for valid
// coordinates.
std::string Wpt(double lat, double lon, const std::string& name)
{
    return "<wpt lat=\"" + std::to_string(lat) + "\" lon=\"" + std::to_string(lon) + "\"><name>" + name +
           "</name></wpt>\n";
}

const std::string kTwoWaypoints = Gpx(Wpt(47.1, 11.2, "Hut") + Wpt(47.2, 11.3, "Peak"));
const std::string kOneRoute = Gpx("<rte><name>Way</name><rtept lat=\"47\" lon=\"11\"/><rtept lat=\"47.1\" "
                                  "lon=\"11.1\"/></rte>\n");
const std::string kOneTrack =
    Gpx("<trk><name>Walk</name><trkseg><trkpt lat=\"47\" lon=\"11\"/></trkseg></trk>\n");

// Records what the views receive, with the hint's item kind for selections.
class SelectionView : public IAppView {
public:
    void OnUpdate(UpdateSender, UpdateCode code, CUpdateHint* hint) override
    {
        codes.push_back(code);
        // Only selections leave an item. The other codes are recorded without looking at their
        // hint.
        if (code == UpdateCode::SelectItem && hint)
            selected.push_back(hint->GetItem());
    }
    bool IsWindowVisible() const override { return true; }

    std::vector<UpdateCode> codes;
    std::vector<MetaItem> selected;
};

// Plays the application's part in opening a file, calling the document in a fixed order. It also
// records the paths, so a test can tell a command that stopped early from an open that failed.
class FakeApplication : public IApplication {
public:
    // Takes a reference to the pointer, because the services need the application before the
    // document exists. The fixture fills in the pointer once the document is built.
    explicit FakeApplication(CAppDoc*& doc) : m_doc(doc) {}
    bool OpenDocumentFile(const std::wstring& path) override
    {
        opened.push_back(path);
        // If the user keeps the modified project, SaveModified returns false and the file is not
        // touched at all.
        if (!m_doc->SaveModified() || !m_doc->OnOpenDocument(path))
            return false;
        m_doc->SelectFirstItem(path);
        return true;
    }
    void AddToRecentFileList(const std::wstring& path) override { recent.push_back(path); }

    std::vector<std::wstring> opened;
    std::vector<std::wstring> recent;

private:
    CAppDoc*& m_doc;
};

class DocFilesTest : public ::testing::Test {
protected:
    // The profile store is replaced before the document is built, so that the document works with
    // the test's store from its first moment. The view is added before OnNewDocument, so its codes
    // already hold entries when a test begins.
    void SetUp() override
    {
        m_previous = SetActiveProfileStore(store);
        DocumentServices services = fakes.Services();
        services.app = &app;
        doc = std::make_unique<CAppDoc>(services);
        docPointer = doc.get();
        doc->AddView(&view);
        doc->OnNewDocument();
    }
    void TearDown() override
    {
        // The document goes first, while the test's store is still active, and the previous store
        // is put back after it.
        doc.reset();
        SetActiveProfileStore(m_previous);
    }

    // Returns the path in the wide form the document's calls take. The folder must already exist.
    std::wstring Write(const std::string& name, const std::string& bytes)
    {
        lvtest::WriteFileBytes(dir / name, bytes);
        return WidePath(dir / name);
    }
    FakeFrame& Frame() { return fakes.frame; }
    // Queues one answer for the next file dialog. With nothing queued, the dialog counts as
    // cancelled. Types count from 1 in the list shown, so the same type means different filters in
    // the Open and Save dialogs.
    void Choose(const std::wstring& path, int type = -1) { Frame().fileChoices.push_back({path, type}); }
    // The position of the filter in the list that the dialogs count from.
    Filter* ListFilter(size_t index) const { return doc->GetFilters().at(index).get(); }
    // The names of the undo list, newest first.
    std::vector<std::wstring> History() const
    {
        std::list<Cmd*> commands;
        doc->GetCmdProcessor().GetUndoList(commands);
        std::vector<std::wstring> names;
        for (const Cmd* cmd : commands)
            names.push_back(cmd->GetName());
        return names;
    }
    unsigned WaypointCount() const { return doc->GetProject().m_waypoints.m_points.GetCount(); }

    // The order of these members matters: config and app are initialised from the members above
    // them, and doc comes after the fakes and the view so that it is destroyed before them.
    lvtest::TempDir dir;
    // Points the configuration folder into the temporary one, away from the user's own settings.
    lvtest::ScopedEnv config{"XDG_CONFIG_HOME", (dir / "config").c_str()};
    std::shared_ptr<lvtest::TextProfileStore> store = std::make_shared<lvtest::TextProfileStore>();
    lvtest::DocFakes fakes;
    CAppDoc* docPointer = nullptr;
    FakeApplication app{docPointer};
    SelectionView view;
    std::unique_ptr<CAppDoc> doc;

private:
    std::shared_ptr<ProfileStore> m_previous;
};

} // namespace

TEST_F(DocFilesTest, OpenReadsWholeThenReplacesTheProject)
{
    const std::wstring path = Write("tour.gpx", kTwoWaypoints);
    // The flag makes the Open command ask about the old project, and the queued No lets it go on
    // without saving.
    doc->SetModifiedFlag(true);
    Frame().answers.push_back(BoxAnswer::No); // do not save the old project
    Choose(path);
    // Drops the codes from the set-up, so that the list below shows the Open command alone.
    view.codes.clear();
    doc->OnFileOpen();

    ASSERT_EQ(Frame().prompts.size(), 1u);
    const FilePrompt& prompt = Frame().prompts[0];
    EXPECT_TRUE(prompt.open);
    EXPECT_EQ(prompt.titleId, 129);
    EXPECT_EQ(prompt.folderKey, L"InitialOpenDir");
    EXPECT_EQ(prompt.helpContext, 0x27004u);
    EXPECT_FALSE(prompt.defaultExtension);
    EXPECT_EQ(Frame().promptIndices[0], 0);
    // Each entry is a name and a pattern, and a double bar ends the list. "all files" in front
    // shifts the rest, so type 2 in this dialog is the filter at index 0.
    EXPECT_EQ(prompt.filter, L"all files(*.*)|*.*|GPS Exchange Format(*.gpx)|*.gpx|Top50 ASCII(*.ovl)|*.ovl|"
                             L"Top50 binary 2.0(*.ovl)|*.ovl|Top50 binary 3.0(*.ovl)|*.ovl|"
                             L"Top50 binary 4.0(*.ovl)|*.ovl|NMEA log(*.log)|*.log|"
                             L"Training Center XML(*.tcx)|*.tcx|"
                             L"Flexible and Interoperable Data Transfer(*.fit)|*.fit|"
                             L"JPG Location Info(*.jpg)|*.jpg||");

    EXPECT_EQ(WaypointCount(), 2u);
    EXPECT_EQ(doc->GetPathName(), path);
    EXPECT_EQ(doc->GetTitle(), L"tour.gpx");
    EXPECT_FALSE(doc->IsModified());
    EXPECT_TRUE(History().empty());
    EXPECT_EQ(doc->GetCurrentFilter(), ListFilter(0));
    EXPECT_FALSE(doc->IsFilterChosen()); // "all files": found by probing
    EXPECT_EQ(app.opened, std::vector<std::wstring>{path});
    EXPECT_EQ(app.recent, std::vector<std::wstring>{path});
    // New empty project, the file's project, then its waypoint list selected.
    EXPECT_EQ(view.codes, (std::vector<UpdateCode>{UpdateCode::MayClose, UpdateCode::ProjectReplaced,
                                                   UpdateCode::MayClose, UpdateCode::ProjectReplaced,
                                                   UpdateCode::SelectItem}));
    ASSERT_EQ(view.selected.size(), 1u);
    EXPECT_EQ(view.selected[0].GetKind(), MetaItem::kWaypointList);
}

// There are two ways out: no file chosen, and a file chosen but the modified project kept. In both
// the application is not even asked to open anything.
TEST_F(DocFilesTest, CancelledOrRefusedOpenChangesNothing)
{
    const std::wstring path = Write("tour.gpx", kTwoWaypoints);
    doc->OnFileOpen(); // the dialog is cancelled
    Choose(path);
    doc->SetModifiedFlag(true);
    Frame().answers.push_back(BoxAnswer::Cancel); // keep the modified project
    doc->OnFileOpen();
    EXPECT_EQ(WaypointCount(), 0u);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(doc->GetPathName().empty());
    EXPECT_TRUE(app.opened.empty());
}

TEST_F(DocFilesTest, FilterChoiceFallsBackInListOrder)
{
    const std::wstring tcx = WidePath(lvtest::DataPath("tcx/activities.tcx"));
    const std::wstring junk = Write("junk.txt", "neither markup nor sentences\n");
    constexpr int kGpxType = 2; // "all files" comes first

    // The chosen GPX filter refuses a TCX file: the first filter that accepts it reads it.
    Choose(tcx, kGpxType);
    doc->OnFileOpen();
    EXPECT_GT(doc->GetProject().m_tracks.GetCount(), 0u);
    // Index 6 is the TCX filter, entry 8 of the dialog's list. It counts as chosen although the
    // user picked GPX.
    EXPECT_EQ(doc->GetCurrentFilter(), ListFilter(6));
    EXPECT_TRUE(doc->IsFilterChosen());
    EXPECT_TRUE(Frame().boxes.empty());

    // Nothing accepts the file: the chosen filter still tries and gives its own reason.
    Choose(junk, kGpxType);
    doc->OnFileOpen();
    ASSERT_EQ(Frame().boxes.size(), 1u);
    EXPECT_EQ(Frame().boxes[0].caption, L"Lomvarendo - Open File");
    EXPECT_EQ(Frame().boxes[0].text, junk + L"\n\nError on parsing file.");
    EXPECT_EQ(doc->GetProject().m_tracks.GetCount(), 0u); // the Open command's new project stays

    // With "all files" and nothing current, no filter is left: code 6.
    Choose(junk, 1);
    doc->OnFileOpen();
    EXPECT_EQ(Frame().boxes.back().text, junk + L"\n\n" + FileErrorText(6));

    // Opening without the dialog (recent files) tries the filter left from the last project.
    ASSERT_TRUE(doc->OnOpenDocument(Write("tour.gpx", kTwoWaypoints)));
    EXPECT_FALSE(doc->OnOpenDocument(junk));
    EXPECT_EQ(Frame().boxes.back().text, junk + L"\n\nError on parsing file.");
    // A direct open makes no new project first, so the two waypoints are still there after the
    // failure.
    EXPECT_EQ(WaypointCount(), 2u);
}

TEST_F(DocFilesTest, AFailedOpenLeavesTheProject)
{
    doc->OnOpenDocument(Write("tour.gpx", kTwoWaypoints));
    // Half the file still begins like GPX but breaks off before its closing tags, so it fails in
    // parsing.
    const std::wstring broken = Write("broken.gpx", kTwoWaypoints.substr(0, kTwoWaypoints.size() / 2));
    const std::wstring missing = WidePath(dir / "missing.gpx");
    // The views must not hear of a failed open, so the number of codes has to stay the same.
    const size_t codes = view.codes.size();
    EXPECT_FALSE(doc->OnOpenDocument(broken));
    EXPECT_FALSE(doc->OnOpenDocument(missing));
    EXPECT_EQ(WaypointCount(), 2u);
    EXPECT_EQ(view.codes.size(), codes);
    ASSERT_EQ(Frame().boxes.size(), 2u);
    EXPECT_EQ(Frame().boxes[0].text, broken + L"\n\nError on parsing file.");
    EXPECT_EQ(Frame().boxes[1].text, missing + L"\n\nFile not found.");
    EXPECT_EQ(Frame().boxes[1].caption, L"Lomvarendo - Open File");

    // A pipe would block any reader, a folder holds no project: both refused at once.
    ASSERT_EQ(::mkfifo((dir / "pipe.gpx").c_str(), 0600), 0);
    // Opening and importing must refuse in the same way, so each path goes through both. A reader
    // that waited on the pipe would hang the test here.
    for (const std::wstring& path : {WidePath(dir / "pipe.gpx"), WidePath(dir.Path())}) {
        EXPECT_FALSE(doc->OnOpenDocument(path));
        EXPECT_EQ(Frame().boxes.back().text, path + L"\n\nError on open file.");
        EXPECT_FALSE(doc->ImportFile(path, nullptr));
        EXPECT_EQ(Frame().boxes.back().text, path + L"\n\nError on open file.");
    }
    EXPECT_EQ(WaypointCount(), 2u);
}

TEST_F(DocFilesTest, SelectsTheFirstItemThatHasContent)
{
    // Waypoints are selected as a whole list, while a route or a track is selected itself. A
    // project without content selects nothing.
    const struct {
        std::string bytes;
        int kind; // kNone: nothing selected
    } rows[] = {
        {kTwoWaypoints + "", MetaItem::kWaypointList},
        {kOneRoute, MetaItem::kRoute},
        {kOneTrack, MetaItem::kTrack},
        {Gpx(""), MetaItem::kNone},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.kind);
        ASSERT_TRUE(doc->OnOpenDocument(Write("file.gpx", row.bytes)));
        // The selection list is emptied after the open, so only what SelectFirstItem sends is
        // counted.
        view.selected.clear();
        doc->SelectFirstItem(L"");
        if (row.kind == MetaItem::kNone) {
            EXPECT_TRUE(view.selected.empty());
            continue;
        }
        ASSERT_EQ(view.selected.size(), 1u);
        EXPECT_EQ(view.selected[0].GetKind(), row.kind);
    }
}

TEST_F(DocFilesTest, SaveOfAReadOnlyFormatAsksForAFile)
{
    ASSERT_TRUE(doc->OnOpenDocument(WidePath(lvtest::DataPath("tcx/activities.tcx"))));
    const std::wstring target = WidePath(dir / "saved.gpx");
    // The Save dialog has no "all files" entry, so type 1 is GPX here, where the Open dialog would
    // need type 2.
    Choose(target, 1);
    EXPECT_TRUE(doc->OnFileCommand(57603));

    ASSERT_EQ(Frame().prompts.size(), 1u);
    EXPECT_FALSE(Frame().prompts[0].open);
    EXPECT_EQ(Frame().prompts[0].titleId, 130);
    EXPECT_EQ(Frame().prompts[0].folderKey, L"InitialSaveDir");
    EXPECT_EQ(Frame().prompts[0].helpContext, 0x27005u);
    EXPECT_EQ(Frame().prompts[0].defaultExtension, L"") << "the chosen type's extension";
    EXPECT_EQ(Frame().promptIndices[0], 0); // TCX cannot write
    // The formats that can only be read, TCX, FIT and JPG, are left out, so entries in this list
    // have other numbers than in the Open dialog.
    EXPECT_EQ(Frame().prompts[0].filter, L"GPS Exchange Format(*.gpx)|*.gpx|Top50 ASCII(*.ovl)|*.ovl|"
                                         L"Top50 binary 2.0(*.ovl)|*.ovl|Top50 binary 3.0(*.ovl)|*.ovl|"
                                         L"Top50 binary 4.0(*.ovl)|*.ovl|NMEA log(*.log)|*.log||");
    // After a successful save the target becomes the document's path and GPX its filter, which is
    // what lets the next save run without a dialog.
    EXPECT_EQ(doc->GetPathName(), target);
    EXPECT_EQ(doc->GetCurrentFilter(), ListFilter(0));
    EXPECT_FALSE(doc->IsModified());
    EXPECT_TRUE(fs::exists(dir / "saved.gpx"));
    EXPECT_EQ(app.recent.back(), target);

    // Now the path and GPX write without a question; Save As starts on GPX.
    EXPECT_TRUE(doc->DoFileSave());
    EXPECT_EQ(Frame().prompts.size(), 1u);
    // An empty path brings up the dialog. No choice is queued, so it is cancelled and the save
    // returns false.
    EXPECT_FALSE(doc->DoSave(L"", true)); // cancelled
    EXPECT_EQ(Frame().promptIndices.back(), 1);
}

// A save that breaks off while writing must leave the existing target whole, no leftover file
// beside it, and the document still tied to its old path.
TEST_F(DocFilesTest, FailedSaveAsKeepsTheOldFile)
{
    ASSERT_TRUE(doc->OnOpenDocument(Write("tour.gpx", kTwoWaypoints)));
    doc->SetModifiedFlag(true);
    // The old contents are longer than the limit below, so a target cut short or partly
    // overwritten would differ.
    const std::string old(5000, 'x');
    const std::wstring target = Write("theirs.gpx", old);
    Choose(target, 1);
    {
        // No file may grow beyond 100 bytes inside this block, which makes the writing fail
        // midway. The limit ends with the block, before the checks.
        lvtest::FileSizeLimit limit(100);
        EXPECT_FALSE(doc->DoSave(L"", true));
    }
    EXPECT_EQ(lvtest::ReadFileBytes(dir / "theirs.gpx"), old);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.Path())) {
        // The configuration folder belongs to the fixture and says nothing about the save.
        if (entry.path().filename() != "config")
            names.push_back(entry.path().filename().string());
    }
    // A directory is listed in no particular order, so the names are sorted before comparing.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"theirs.gpx", "tour.gpx"}));
    ASSERT_EQ(Frame().boxes.size(), 1u);
    EXPECT_EQ(Frame().boxes[0].text, target + L"\n\nError on writing file.");
    EXPECT_EQ(Frame().boxes[0].caption, L"Lomvarendo - Save File");
    EXPECT_EQ(doc->GetPathName(), WidePath(dir / "tour.gpx"));
    EXPECT_TRUE(doc->IsModified());
}

// A file its user made read-only is not replaced by Save or Export: the save fails as a
// file that does not open fails, and the project stays modified. The mode counts for root,
// and an ordinary user who owns the folder is refused too.
TEST_F(DocFilesTest, WriteProtectedFileIsNotReplaced)
{
    const std::wstring path = Write("tour.gpx", kTwoWaypoints);
    ASSERT_TRUE(doc->OnOpenDocument(path));
    doc->SetModifiedFlag(true);
    ASSERT_EQ(::chmod((dir / "tour.gpx").c_str(), 0444), 0);
    EXPECT_FALSE(doc->DoFileSave());
    ASSERT_EQ(Frame().boxes.size(), 1u);
    EXPECT_EQ(Frame().boxes[0].text, path + L"\n\nError on open file.");
    EXPECT_EQ(Frame().boxes[0].caption, L"Lomvarendo - Save File");
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(lvtest::ReadFileBytes(dir / "tour.gpx"), kTwoWaypoints);
    // The mode is compared too, because a file replaced by a new one could have the right bytes
    // and yet lose its protection.
    EXPECT_EQ(fs::status(dir / "tour.gpx").permissions(), static_cast<fs::perms>(0444));

    Choose(path, 1);
    // The command counts as handled even though the export fails. The failure shows only in the
    // box.
    EXPECT_TRUE(doc->OnFileCommand(32801)); // Export
    ASSERT_EQ(Frame().boxes.size(), 2u);
    EXPECT_EQ(Frame().boxes[1].text, path + L"\n\nError on open file.");
    EXPECT_EQ(Frame().boxes[1].caption, L"Lomvarendo - Export");
    EXPECT_EQ(lvtest::ReadFileBytes(dir / "tour.gpx"), kTwoWaypoints);

    constexpr uid_t kNobody = 65534;
    // Changing the owner and the user needs root. The checks above have already run by then and
    // keep their results.
    if (::geteuid() != 0)
        GTEST_SKIP() << "dropping to another user needs root";
    const fs::path home = dir / "home";
    fs::create_directory(home);
    const std::wstring locked = Write("home/locked.gpx", kOneRoute), open = Write("home/open.gpx", kOneRoute);
    ASSERT_EQ(::chmod((home / "locked.gpx").c_str(), 0444), 0);
    // The folder changes hands as well, so the child has the right to replace files in it. Only
    // the file's own mode then stands in the way.
    for (const fs::path& p : {home, home / "locked.gpx", home / "open.gpx"})
        ASSERT_EQ(::chown(p.c_str(), kNobody, kNobody), 0);
    // Giving up root cannot be taken back, so it happens in a child process, and the parent stays
    // able to check and clean up.
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    // The child reports through its exit code, since its test results would not reach the parent.
    // It leaves with _exit, which skips destructors and exit handlers, so it does not remove the
    // temporary folder the parent still uses.
    if (child == 0) {
        // The group has to change first, because after setuid the process no longer has the right
        // to change it.
        const bool dropped = ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
        // Two boxes were copied from the parent by the fork, so the refusal adds the third.
        const bool refused = !doc->DoSave(locked, true) && Frame().boxes.size() == 3 &&
                             Frame().boxes[2].text == locked + L"\n\nError on open file." &&
                             doc->IsModified();
        const bool saved = doc->DoSave(open, false);
        ::_exit(dropped && refused && saved ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Zero means that the change of user, the refusal and the save all went as expected.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(lvtest::ReadFileBytes(home / "locked.gpx"), kOneRoute);
    EXPECT_NE(lvtest::ReadFileBytes(home / "open.gpx"), kOneRoute) << "the user's own file was saved";
}

// An export writes a copy: path, filter and modified flag of the document stay as they were, and
// only the remembered export type changes.
TEST_F(DocFilesTest, ExportLeavesTheDocumentAlone)
{
    const std::wstring path = Write("tour.gpx", kOneTrack);
    ASSERT_TRUE(doc->OnOpenDocument(path));
    doc->SetModifiedFlag(true);
    Settings settings = doc->GetSettings();
    settings.m_FileExportFilterIndex = 42; // beyond the list: back to the first
    doc->ApplySettings(settings);
    constexpr int kNmeaType = 6;
    Choose(WidePath(dir / "out.log"), kNmeaType);
    doc->OnFileExport();
    ASSERT_EQ(Frame().prompts.size(), 1u);
    // The stored 42 has been replaced by 1, the first entry of the list.
    EXPECT_EQ(Frame().promptIndices[0], 1);
    EXPECT_EQ(Frame().prompts[0].titleId, 138);
    EXPECT_EQ(Frame().prompts[0].folderKey, L"FileExportDir");
    EXPECT_EQ(Frame().prompts[0].defaultExtension, L"");
    // The chosen type is kept in the settings. NMEA is entry 6 of the list of writable formats.
    EXPECT_EQ(doc->GetSettings().m_FileExportFilterIndex, kNmeaType);
    EXPECT_NE(lvtest::ReadFileBytes(dir / "out.log").find("$GPRMC"), std::string::npos);
    EXPECT_EQ(doc->GetPathName(), path);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->GetCurrentFilter(), ListFilter(0));
    EXPECT_TRUE(Frame().boxes.empty());

    // A failed export says so under its own title.
    Choose(WidePath(dir / "no" / "such" / "out.gpx"), 1);
    doc->OnFileExport();
    ASSERT_EQ(Frame().boxes.size(), 1u);
    EXPECT_EQ(Frame().boxes[0].caption, L"Lomvarendo - Export");
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(DocFilesTest, ImportIsOneUndoableStep)
{
    ASSERT_TRUE(doc->OnOpenDocument(Write("tour.gpx", kTwoWaypoints)));
    Choose(Write("more.gpx", Gpx(Wpt(46, 10, "More"))), 1);
    doc->OnFileImport();
    EXPECT_EQ(Frame().prompts[0].titleId, 139);
    EXPECT_EQ(Frame().prompts[0].folderKey, L"FileImportDir");
    // The imported waypoint joins the two already there, where opening the file would have
    // replaced them.
    EXPECT_EQ(WaypointCount(), 3u);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(History(), std::vector<std::wstring>{L"Import"});
    ASSERT_TRUE(doc->GetCmdProcessor().Undo());
    EXPECT_EQ(WaypointCount(), 2u);

    // A failed import reports like a failed open, but under the title of the Import command.
    EXPECT_FALSE(doc->ImportFile(WidePath(dir / "none.gpx"), nullptr));
    EXPECT_EQ(Frame().boxes.back().text, WidePath(dir / "none.gpx") + L"\n\nFile not found.");
    EXPECT_EQ(Frame().boxes.back().caption, L"Lomvarendo - Import");
}

namespace {

// A folder of files for the import walk; `bad` files no filter reads.
class ImportFilesTest : public DocFilesTest {
protected:
    // The waypoint carries the file's relative path as its name, so Names() shows which file it
    // came from, whatever path the import took to reach it.
    std::wstring Good(const std::string& name, double lat)
    {
        fs::create_directories((dir / name).parent_path());
        return Write(name, Gpx(Wpt(lat, 11, name)));
    }
    // The contents are plain text that none of the filters accepts, so the file fails by its
    // contents and not by its name.
    std::wstring Bad(const std::string& name)
    {
        fs::create_directories((dir / name).parent_path());
        return Write(name, "no format at all\n");
    }
    // The waypoint names in project order.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        const auto& points = doc->GetProject().m_waypoints.m_points;
        for (unsigned i = 0; i < points.GetCount(); ++i)
            names.push_back(WideToUtf8(points.GetAt(i)->Name()));
        return names;
    }
};

} // namespace

TEST_F(ImportFilesTest, FoldersInNameOrderAsOneStep)
{
    // Written in another order than the names sort, so the expected result cannot come from the
    // order of creation.
    Good("tree/b.gpx", 1);
    Good("tree/a.gpx", 2);
    Good("tree/sub/c.gpx", 3);
    Good("tree/sub/deeper/d.gpx", 4);
    Good("tree/z.gpx", 5);
    const std::wstring single = Good("single.gpx", 6);
    doc->ImportFiles({single, WidePath(dir / "tree")}, true);
    // Each folder's entries join the end of the list: sub-folders come after the files
    // found beside them.
    EXPECT_EQ(Names(), (std::vector<std::string>{"single.gpx", "tree/a.gpx", "tree/b.gpx", "tree/z.gpx",
                                                 "tree/sub/c.gpx", "tree/sub/deeper/d.gpx"}));
    // Six files from three folders and one direct path still make a single step, which the undo
    // below takes back whole.
    EXPECT_EQ(History(), std::vector<std::wstring>{L"Import"});
    EXPECT_TRUE(Frame().boxes.empty());
    ASSERT_TRUE(doc->GetCmdProcessor().Undo());
    EXPECT_TRUE(Names().empty());

    // Without expansion a folder is passed over silently.
    doc->ImportFiles({WidePath(dir / "tree"), single}, false);
    EXPECT_EQ(Names(), std::vector<std::string>{"single.gpx"});
    EXPECT_TRUE(Frame().boxes.empty());

    // The progress names each path with the counts so far.
    const std::vector<std::wstring>& texts = fakes.progress.texts;
    // Checked before texts[1] is read, since a failed expectation alone would not stop the test.
    ASSERT_GE(texts.size(), 2u);
    // The counts are those from before the path is handled, so the first text still says 0 of 2.
    EXPECT_EQ(texts[0], single + L"\n0 of 2, invalid: 0");
    EXPECT_EQ(texts[1], WidePath(dir / "tree") + L"\n1 of 2, invalid: 0");
    // This is the last text of the second import. The folder that was passed over counts as
    // handled but not as invalid.
    EXPECT_EQ(texts.back(), single + L"\n1 of 2, invalid: 0");
}

TEST_F(ImportFilesTest, FailureListHoldsTwelvePaths)
{
    std::vector<std::wstring> bad;
    // Thirteen files, a.txt to m.txt, are one more than the list can hold. The twelve first are
    // named and the line with dots stands for the last.
    for (int i = 0; i < 13; ++i)
        bad.push_back(Bad("bad/" + std::string(1, static_cast<char>('a' + i)) + ".txt"));
    doc->ImportFiles({WidePath(dir / "bad")}, true);
    ASSERT_EQ(Frame().boxes.size(), 1u);
    std::wstring expected = L"One or more files cannot be processed:\n";
    for (int i = 0; i < 12; ++i)
        expected += L"  " + bad[i] + L"\n";
    expected += L"  ...\n";
    // More failures than paths given: a plain warning.
    EXPECT_EQ(Frame().boxes[0].text, expected);
    EXPECT_EQ(Frame().boxes[0].caption, L"Lomvarendo - Import");
    EXPECT_EQ(Frame().boxes[0].buttons, BoxButtons::Ok);
    EXPECT_TRUE(History().empty());
    // The last text appears before the thirteenth file is tried, so it counts twelve failures.
    EXPECT_NE(fakes.progress.texts.back().find(L"invalid: 12"), std::wstring::npos);
}

// A photo that fails for want of the image decoder: the list says why, once.
TEST_F(ImportFilesTest, MissingDecoderIsNamed)
{
    // The decoder stays unavailable for as long as this object lives, so it has to be in place
    // before the import.
    const lvtest::MissingDecoder missing;
    const std::wstring photo = WidePath(lvtest::DataPath("images/decoder-heap/second.jpg"));
    doc->ImportFiles({photo}, true);
    ASSERT_EQ(Frame().boxes.size(), 1u);
    EXPECT_EQ(Frame().boxes[0].text, L"One or more files cannot be processed:\n  " + photo + L"\n\n" +
                                         ImageGuard::DecoderMissingText() + L"\n");
    // The reason also names the place where the decoder was looked for.
    EXPECT_NE(Frame().boxes[0].text.find(lvtest::MissingDecoder::Place().wstring()), std::wstring::npos);
}

// Whether the user is asked depends on the failures against the paths given: two of three leave
// something to import and bring the question, three of three bring only a warning.
TEST_F(ImportFilesTest, SomeFailuresAskWhetherToContinue)
{
    // The good file stands between an unreadable and a missing one, so the list of failures has to
    // skip it and keep the order.
    const std::vector<std::wstring> paths = {Bad("one.txt"), Good("two.gpx", 2), WidePath(dir / "gone.gpx")};
    const std::wstring question = L"One or more files cannot be processed:\n  " + paths[0] + L"\n  " +
                                  paths[2] + L"\n\nContinue anyway?";

    Frame().answers.push_back(BoxAnswer::Cancel);
    doc->ImportFiles(paths, true);
    ASSERT_EQ(Frame().boxes.size(), 1u);
    EXPECT_EQ(Frame().boxes[0].text, question);
    EXPECT_EQ(Frame().boxes[0].buttons, BoxButtons::OkCancel);
    // The good file is not imported either, because Cancel applies to the import as a whole.
    EXPECT_TRUE(Names().empty());
    EXPECT_TRUE(History().empty());

    Frame().answers.push_back(BoxAnswer::Ok);
    doc->ImportFiles(paths, true);
    EXPECT_EQ(Names(), std::vector<std::string>{"two.gpx"});
    EXPECT_EQ(History(), std::vector<std::wstring>{L"Import"});

    // All of them failing only warns; nothing enters the history.
    doc->ImportFiles({paths[0], paths[2], Bad("three.txt")}, true);
    EXPECT_EQ(Frame().boxes.back().buttons, BoxButtons::Ok);
    EXPECT_EQ(Frame().boxes.back().text.find(L"Continue"), std::wstring::npos);
    // Still the one step of the confirmed import, as the failed one added none.
    EXPECT_EQ(History(), std::vector<std::wstring>{L"Import"});
}

TEST_F(ImportFilesTest, CancelImportsNothing)
{
    Good("tree/a.gpx", 1);
    Good("tree/b.gpx", 2);
    Bad("tree/c.txt");
    // The fake progress reports a cancel at its third pump. Neither the good files nor a list of
    // failures may come out of the import after that.
    fakes.progress.cancelAtPump = 3;
    doc->ImportFiles({WidePath(dir / "tree")}, true);
    EXPECT_TRUE(Names().empty());
    EXPECT_TRUE(History().empty());
    EXPECT_TRUE(Frame().boxes.empty());
}

TEST_F(ImportFilesTest, LinkLoopsEndWithEachFileReadOnce)
{
    Good("tree/a.gpx", 1);
    Good("tree/sub/b.gpx", 2);
    // Three kinds of loop: a link back to the root of the walk, a link to its own folder, and a
    // relative link that leads to the folder above the tree. The last would also bring in
    // everything beside the tree.
    fs::create_directory_symlink(dir / "tree", dir / "tree" / "sub" / "loop");
    fs::create_directory_symlink(dir / "tree" / "sub", dir / "tree" / "sub" / "self");
    fs::create_directory_symlink("..", dir / "tree" / "up");
    // Named by the user, a link to a folder is walked; the folder it names is walked once.
    fs::create_directory_symlink(dir / "tree", dir / "named");
    // Both paths lead to the same folder, so the second adds nothing. The waypoint names come from
    // the files' contents and are the same through the link.
    doc->ImportFiles({WidePath(dir / "named"), WidePath(dir / "tree")}, true);
    EXPECT_EQ(Names(), (std::vector<std::string>{"tree/a.gpx", "tree/sub/b.gpx"}));
    EXPECT_TRUE(Frame().boxes.empty());
}

TEST_F(ImportFilesTest, DropsOpenImportOrIgnore)
{
    const std::wstring a = Good("a.gpx", 1);
    const std::wstring b = Good("b.gpx", 2);
    Good("tree/c.gpx", 3);

    doc->DropFiles({a}, false); // one file: opened as the project
    EXPECT_EQ(doc->GetPathName(), a);
    EXPECT_TRUE(History().empty());
    EXPECT_EQ(app.opened, std::vector<std::wstring>{a});

    doc->DropFiles({b}, true); // Ctrl: imported
    EXPECT_EQ(Names(), (std::vector<std::string>{"a.gpx", "b.gpx"}));
    doc->DropFiles({a, b}, false);                   // several: imported
    doc->DropFiles({WidePath(dir / "tree")}, false); // a folder: imported
    // The opened a.gpx stays in front, and each later drop adds its files at the end. A file
    // dropped again is imported again.
    EXPECT_EQ(Names(), (std::vector<std::string>{"a.gpx", "b.gpx", "a.gpx", "b.gpx", "tree/c.gpx"}));
    // Three imports follow the open: b alone, then a and b together, then the folder.
    EXPECT_EQ(History().size(), 3u);
    EXPECT_EQ(doc->GetPathName(), a);
    // A map is recognised by its contents: neither the GPX file nor a text with the .img ending is
    // taken.
    EXPECT_FALSE(doc->OpenDroppedMapFile(a));
    EXPECT_FALSE(doc->OpenDroppedMapFile(Write("fake.img", "not a map")));
}

// Names that are not UTF-8 (Latin-1 from an old archive) keep their bytes from the file
// dialog's answer and from a drop to the file opened, imported or written.
TEST_F(ImportFilesTest, NamesThatAreNotUtf8KeepTheirBytes)
{
    // The byte is written as a hex escape, which runs on over any hex digits behind it. The point
    // ends it here, and the slash does so further down.
    const std::wstring latin1 = Write("caf\xe9.gpx", Gpx(Wpt(1, 11, "A")));
    fs::create_directories(dir / "d\xfc");
    Write("d\xfc/b.gpx", Gpx(Wpt(2, 11, "B")));
    Choose(latin1);
    doc->OnFileOpen(); // the dialog's answer
    // Compared as native paths, where each byte counts. A conversion to UTF-8 on the way would
    // have replaced or dropped the byte.
    EXPECT_EQ(NativePath(doc->GetPathName()), dir / "caf\xe9.gpx");
    doc->DropFiles({latin1}, true);
    doc->DropFiles({WidePath(dir / "d\xfc")}, false);
    // A comes once from the open and once from the drop, B from the folder whose own name is not
    // UTF-8.
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "A", "B"}));
    EXPECT_TRUE(Frame().boxes.empty());

    const std::wstring target = WidePath(dir / "s\xe9.gpx");
    Choose(target, 1);
    EXPECT_TRUE(doc->OnFileCommand(57604)); // Save As
    EXPECT_TRUE(fs::exists(dir / "s\xe9.gpx"));
    EXPECT_EQ(NativePath(doc->GetPathName()), dir / "s\xe9.gpx");
}

TEST_F(DocFilesTest, ReloadKeepsTheFilterAndIsEnabledWithAPath)
{
    // A new project has no path, so there is nothing to reload.
    EXPECT_FALSE(doc->IsFileCommandEnabled(32802));
    const std::wstring path = WidePath(lvtest::DataPath("tcx/activities.tcx"));
    ASSERT_TRUE(doc->OnOpenDocument(path));
    EXPECT_TRUE(doc->IsFileCommandEnabled(32802));
    const unsigned tracks = doc->GetProject().m_tracks.GetCount();
    // The tracks are removed directly, without a command, so they can only come back by reading
    // the file again.
    doc->GetProject().m_tracks.DeleteAll();
    EXPECT_TRUE(doc->OnFileCommand(32802));
    EXPECT_EQ(doc->GetProject().m_tracks.GetCount(), tracks);
    EXPECT_EQ(doc->GetCurrentFilter(), ListFilter(6));
    EXPECT_TRUE(doc->IsFilterChosen());
    EXPECT_EQ(doc->GetPathName(), path);
    // An id that is not a file command is not handled and returns false.
    EXPECT_FALSE(doc->OnFileCommand(1));
}

TEST_F(DocFilesTest, ClosingOrReplacingTheProjectGivesSparePagesBack)
{
    // What a large project and its history leave behind, as a series' column would.
    auto leaveSpare = [] {
        // Unmapping keeps the block as a spare instead of giving it back at once, which the next
        // line confirms. That assertion leaves only the lambda, not the test.
        PageMemory::Unmap(PageMemory::Map(PageMemory::kHugePageBytes), PageMemory::kHugePageBytes);
        ASSERT_GT(PageMemory::SpareBytes(), 0u);
    };
    const std::wstring path = Write("tour.gpx", kTwoWaypoints);
    leaveSpare();
    ASSERT_TRUE(doc->OnOpenDocument(path));
    EXPECT_EQ(PageMemory::SpareBytes(), 0u);
    // The open has just emptied the store of spares, so it is filled again before the New command
    // is tried.
    leaveSpare();
    ASSERT_TRUE(doc->OnFileNew());
    EXPECT_EQ(PageMemory::SpareBytes(), 0u);
}
