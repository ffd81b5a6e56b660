/*
 * Runs PromptFileName without a real dialog: a fake window layer hands out queued answers and
 * keeps the requests it received. A test queues its answers first, makes the call, then looks at
 * the returned path, the requests and the folder stored in the profile. WindowLayerScope puts a
 * layer in force for its lifetime, and an inner scope takes the place of the fixture's layer. A
 * null layer stands for having no dialogs at all.
 */
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "model/FakeWindowLayer.h"
#include "model/ui/PromptFileName.h"
#include "model/settings/Profile.h"
#include "model/settings/ProfileFixture.h"
#include "model/text/TextEncoding.h"
#include "platform/gui/HelpContext.h"

using lvtest::FakeWindowLayer;
using lvtest::WindowLayerScope;

namespace {

class PromptFileNameTest : public lvtest::ProfileFixture {
protected:
    std::shared_ptr<FakeWindowLayer> m_layer = std::make_shared<FakeWindowLayer>();
    // Must stay below m_layer: members are initialised in the order of declaration, and the scope
    // needs the finished layer.
    WindowLayerScope m_scope{m_layer};
};

// Records the help context the main window would see while the dialog runs.
class HelpRecordingLayer : public FakeWindowLayer {
public:
    FileDialogAnswer RunFileDialog(const FileDialogRequest& request) override
    {
        // Read before the base class answers, because the context is set only while the dialog
        // runs. The base still records the request and takes the next queued answer.
        seen.push_back(GetFileDialogHelpContext());
        return FakeWindowLayer::RunFileDialog(request);
    }
    std::vector<uint32_t> seen;
};

} // namespace

TEST_F(PromptFileNameTest, RemembersTheFolderUnderTheKey)
{
    ProfileWriteString(L"Settings", L"InitialOpenDir", L"/data/tours");
    m_layer->answers = {{FileDialogEnd::Ok, L"/data/gpx/alps.gpx", 2}};
    int filterIndex = 2;
    std::wstring path = PromptFileName(
        true, L"", L"", OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_ALLOWMULTISELECT,
        L"GPX (*.gpx)|*.gpx|All Files (*.*)|*.*||", nullptr, 129, L"InitialOpenDir", 0, &filterIndex);
    EXPECT_EQ(path, L"/data/gpx/alps.gpx");
    EXPECT_EQ(filterIndex, 2);
    // The folder of the chosen file replaces /data/tours, which the dialog was opened in.
    EXPECT_EQ(ProfileGetString(L"Settings", L"InitialOpenDir", L""), L"/data/gpx");

    ASSERT_EQ(m_layer->requests.size(), 1u);
    const FileDialogRequest& r = m_layer->requests[0];
    EXPECT_TRUE(r.open);
    EXPECT_EQ(r.title, L"Lomvarendo - Open File");
    EXPECT_EQ(r.folder, L"/data/tours");
    EXPECT_EQ(r.filterIndex, 2);
    // Several files are never chosen; the dialog can always be resized.
    EXPECT_EQ(r.flags, OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_ENABLESIZING);
}

TEST_F(PromptFileNameTest, CancelLeavesEverythingAsItWas)
{
    ProfileWriteString(L"Settings", L"InitialSaveDir", L"/old");
    m_layer->answers = {{FileDialogEnd::Cancel, L"", 0}};
    int filterIndex = 3;
    EXPECT_EQ(PromptFileName(false, L"gpx", L"tour", OFN_OVERWRITEPROMPT, L"GPX|*.gpx||", nullptr, 130,
                             L"InitialSaveDir", 0, &filterIndex),
              L"");
    EXPECT_EQ(m_layer->requests.size(), 1u); // a plain cancel ends at once
    // The cancelled answer carries index 0, which must not reach the caller's variable.
    EXPECT_EQ(filterIndex, 3);
    EXPECT_EQ(ProfileGetString(L"Settings", L"InitialSaveDir", L""), L"/old");
}

TEST_F(PromptFileNameTest, RetriesOnceAfterAFailure)
{
    // A proposed name the dialog refuses is dropped for the second run.
    m_layer->answers = {{FileDialogEnd::InvalidFileName, L"", 0}, {FileDialogEnd::Ok, L"/t/a.fit", 1}};
    EXPECT_EQ(PromptFileName(false, L"fit", L"bad\x01name", 0, L"", nullptr, 130), L"/t/a.fit");
    ASSERT_EQ(m_layer->requests.size(), 2u);
    EXPECT_EQ(m_layer->requests[0].fileName, L"bad\x01name");
    EXPECT_EQ(m_layer->requests[1].fileName, L"");

    // Any other failure runs it once more as it was; a second failure gives up.
    m_layer->requests.clear();
    // The third answer is there to be left over: a third run would return /never instead of an
    // empty path.
    m_layer->answers = {
        {FileDialogEnd::Failed, L"", 0}, {FileDialogEnd::Failed, L"", 0}, {FileDialogEnd::Ok, L"/never", 1}};
    EXPECT_EQ(PromptFileName(true, L"", L"keep", 0, L"", nullptr, 129), L"");
    ASSERT_EQ(m_layer->requests.size(), 2u);
    EXPECT_EQ(m_layer->requests[1].fileName, L"keep");
}

TEST_F(PromptFileNameTest, HelpContextWhileTheDialogRuns)
{
    auto layer = std::make_shared<HelpRecordingLayer>();
    // Takes the place of the fixture's layer until the test ends, so the requests arrive at the
    // recording one.
    WindowLayerScope scope(layer);
    layer->answers = {{FileDialogEnd::Ok, L"/x.gpx", 1}};
    PromptFileName(true, L"", L"", 0, L"", nullptr, 129, nullptr, 0x27004);
    ASSERT_EQ(layer->seen.size(), 1u);
    EXPECT_EQ(layer->seen[0], 0x27004u);
    EXPECT_EQ(layer->requests[0].helpContext, 0x27004u);
    // The context is back at 0 once the call has returned, so later help requests do not see the
    // dialog's.
    EXPECT_EQ(GetFileDialogHelpContext(), 0u);
}

TEST_F(PromptFileNameTest, WithoutAWindowLayerNothingIsChosen)
{
    WindowLayerScope none(nullptr);
    // An empty path is also what a cancel gives, so callers need no separate case.
    EXPECT_EQ(PromptFileName(true, L"", L"", 0, L"", nullptr, 129, L"InitialOpenDir"), L"");
}
