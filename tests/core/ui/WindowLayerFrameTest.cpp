/*
 * Checks how the frame turns requests for message boxes, command captions and file names into
 * window layer calls, and how the answers come back. The box and file tests put scripted answers
 * in place first, then call the frame and compare both its result and the recorded request. The
 * file test also reads the profile, where an accepted prompt leaves its folder.
 */
#include <gtest/gtest.h>

#include "core/ui/WindowLayerFrame.h"
#include "model/FakeWindowLayer.h"
#include "model/settings/Profile.h"
#include "model/settings/ProfileFixture.h"
#include "platform/gui/WindowLayer.h"
#include "platform/gui/MessageBox.h"

namespace {

// The abstract rest of the frame, as the shell's main frame fills it.
class TestFrame : public WindowLayerFrame {
public:
    void OnUpdateFrameTitle() override {}
    bool UpdateMenuTexts(const ShortcutTable&) override { return false; }
    void SetAcceleratorTable(std::shared_ptr<const AcceleratorTable>) override {}
    void SendCommand(unsigned) override {}
    void RedrawNow() override {}
};

TEST(WindowLayerFrame, BoxesGoThroughTheWindowLayerWithWindowsTypes)
{
    // `type` is what the window layer must receive for the icon and buttons, `id` is the button
    // the script presses, and `answer` is what the frame must make of that id.
    struct Row {
        BoxIcon icon;
        BoxButtons buttons;
        unsigned type;
        int id;
        BoxAnswer answer;
    } rows[] = {
        {BoxIcon::Warning, BoxButtons::Ok, MB_OK | MB_ICONWARNING, IDOK, BoxAnswer::Ok},
        {BoxIcon::Information, BoxButtons::OkCancel, MB_OKCANCEL | MB_ICONINFORMATION, IDCANCEL,
         BoxAnswer::Cancel},
        {BoxIcon::Question, BoxButtons::YesNo, MB_YESNO | MB_ICONQUESTION, IDYES, BoxAnswer::Yes},
        {BoxIcon::Error, BoxButtons::YesNoCancel, MB_YESNOCANCEL | MB_ICONERROR, IDNO, BoxAnswer::No},
    };
    TestFrame frame;
    for (const Row& row : rows) {
        // Made anew for each row, so the count of one below covers this row's box alone.
        ScriptedMessageBoxes boxes({row.id});
        EXPECT_EQ(frame.MessageBox(L"text", L"Lomvarendo", row.icon, row.buttons), row.answer);
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].type, row.type);
        EXPECT_EQ(boxes.Boxes()[0].caption, L"Lomvarendo");
    }
}

TEST(WindowLayerFrame, CommandCaptionsAreTheMenuItemTexts)
{
    TestFrame frame;
    EXPECT_EQ(frame.GetCommandName(33000), L"Convert to Route");
    EXPECT_EQ(frame.GetCommandName(33200), L"Preferences");
    // An id without a menu item gives an empty caption, not an error.
    EXPECT_EQ(frame.GetCommandName(1), L"");
}

// The prompt stores its folder in the profile, so this test needs the profile fixture.
class WindowLayerFramePrompt : public lvtest::ProfileFixture {};

TEST_F(WindowLayerFramePrompt, FileDialogsOpenOrSaveAProject)
{
    auto layer = std::make_shared<lvtest::FakeWindowLayer>();
    // The scope has to be in place before the frame prompts. The test keeps its own pointer to the
    // layer to read the requests afterwards.
    lvtest::WindowLayerScope scope(layer);
    layer->answers = {{FileDialogEnd::Ok, L"/data/in/tour.gpx", 3}, {FileDialogEnd::Cancel, L"", 0}};
    TestFrame frame;
    // Goes in as the filter to preselect and comes back as the one the user chose: 0 is sent with
    // the first request, 3 returns with its answer.
    int index = 0;
    EXPECT_EQ(
        frame.PromptFileName(
            FilePrompt{true, 139, L"GPX(*.gpx)|*.gpx||", L"FileImportDir", 0x27004, std::nullopt}, index),
        L"/data/in/tour.gpx");
    EXPECT_EQ(index, 3);
    // Just the folder of the chosen path is kept, under the key named in the prompt.
    EXPECT_EQ(ProfileGetString(L"Settings", L"FileImportDir", L""), L"/data/in");
    index = 2;
    EXPECT_EQ(
        frame.PromptFileName(FilePrompt{false, 130, L"GPX(*.gpx)|*.gpx||", L"", 0, std::nullopt}, index),
        L"");
    // The cancelled answer carries filter 0, yet the caller's 2 must survive.
    EXPECT_EQ(index, 2);

    ASSERT_EQ(layer->requests.size(), 2u);
    EXPECT_EQ(layer->requests[0].title, L"Lomvarendo - Import");
    EXPECT_EQ(layer->requests[0].flags,
              OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_ENABLESIZING);
    EXPECT_EQ(layer->requests[0].filterIndex, 0);
    EXPECT_EQ(layer->requests[0].helpContext, 0x27004u);
    EXPECT_FALSE(layer->requests[0].defaultExtension) << "an open prompt adds nothing";
    EXPECT_FALSE(layer->requests[1].defaultExtension) << "as the prompt asked";
    EXPECT_FALSE(layer->requests[1].open);
    EXPECT_EQ(layer->requests[1].flags,
              OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_ENABLESIZING);
    EXPECT_EQ(layer->requests[1].filterIndex, 2);
}

} // namespace
