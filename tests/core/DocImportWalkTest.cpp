// What the import walk makes of a path, and the filter copy it reads with.
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "core/DocImportWalk.h"
#include "formats/FilterGPX.h"
#include "model/items/ProjectData.h"
#include "platform/NativePath.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

using Kind = DocImportWalk::PathKind;

TEST(DocImportWalk, KindOfFollowsLinksButTellsLinkedFoldersApart)
{
    // Each entry stands for one outcome of following a path to its end: a plain target, a link to
    // it, a link whose target is never created, and a node that is neither file nor folder.
    lvtest::TempDir dir;
    lvtest::WriteFileBytes(dir / "file.gpx", "x");
    fs::create_directory(dir / "folder");
    fs::create_symlink(dir / "file.gpx", dir / "link-to-file");
    fs::create_directory_symlink(dir / "folder", dir / "link-to-folder");
    fs::create_symlink(dir / "gone", dir / "dangling");
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);

    const struct {
        const char* name;
        Kind kind;
    } kCases[] = {
        {"file.gpx", Kind::File},
        {"link-to-file", Kind::File},
        {"folder", Kind::Folder},
        // A link found inside a folder is not walked: the walk must see it as a link.
        {"link-to-folder", Kind::LinkToFolder},
        {"missing", Kind::Missing},
        {"dangling", Kind::Missing},
        // A pipe would block any reader.
        {"pipe", Kind::Other},
    };
    // The trace puts the entry's name into a failure message, which would otherwise show only the
    // two kinds.
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DocImportWalk::KindOf(dir / c.name), c.kind);
    }
}

TEST(DocImportWalk, ReadWithCopyLeavesTheFiltersOwnErrorAlone)
{
    lvtest::TempDir dir;
    lvtest::WriteFileBytes(dir / "bad.gpx", "no format at all\n");
    FilterGPX filter;
    // Starting from kFilterOk means the later inequality can only hold if the failed read wrote a
    // code here.
    int error = kFilterOk;
    EXPECT_EQ(DocImportWalk::ReadWithCopy(filter, WidePath(dir / "bad.gpx"), error), nullptr);
    EXPECT_NE(error, kFilterOk);
    // The failure is reported through the out parameter alone; the caller's filter still shows no
    // error and can be used for the next file.
    EXPECT_EQ(filter.GetLastError(), kFilterOk);

    lvtest::WriteFileBytes(dir / "good.gpx", "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"t\">"
                                             "<wpt lat=\"47\" lon=\"11\"><name>Hut</name></wpt></gpx>\n");
    // Reset because the failed read above left a code behind, so the final check speaks for this
    // read only.
    error = kFilterOk;
    const std::unique_ptr<ProjectData> project =
        DocImportWalk::ReadWithCopy(filter, WidePath(dir / "good.gpx"), error);
    // Must stop the test on null, since the next line dereferences the project.
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(project->m_waypoints.m_points.GetCount(), 1u);
    EXPECT_EQ(error, kFilterOk);
}

} // namespace
