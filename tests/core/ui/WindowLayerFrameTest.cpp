#include <gtest/gtest.h>

#include "core/ui/WindowLayerFrame.h"
#include "platform/gui/MessageBox.h"

namespace {

// The abstract rest of the frame, as the shell's main frame fills it.
class TestFrame : public WindowLayerFrame {
public:
    void OnUpdateFrameTitle() override {}
    bool IsVisible() const override { return true; }
    bool UpdateMenuTexts(const ShortcutTable&) override { return false; }
    void SetAcceleratorTable(std::shared_ptr<const AcceleratorTable>) override {}
    void SendCommand(unsigned) override {}
    void RedrawNow() override {}
};

TEST(WindowLayerFrame, BoxesGoThroughTheWindowLayerWithWindowsTypes)
{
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
    EXPECT_EQ(frame.GetCommandName(1), L"");
}

} // namespace
