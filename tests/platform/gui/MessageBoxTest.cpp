/*
 * Checks who answers a message box. The innermost living script comes first, then the installed
 * window layer, and with neither the text goes to stderr and a default answer is returned. Scripts
 * work by scope, while the window layer is shared by the process, so tests that replace it put the
 * previous one back.
 */
#include <memory>

#include <gtest/gtest.h>

#include "platform/gui/MessageBox.h"
#include "platform/gui/WindowLayer.h"

namespace {

// Answers IDYES and keeps the text, so that a test can tell a box that reached the layer from one
// a script answered.
class CountingLayer : public IWindowLayer {
public:
    int ShowMessageBox(HWND, std::wstring_view text, std::wstring_view, unsigned) override
    {
        // The view is copied into a string because the caller's text need not outlive the call.
        last = text;
        return IDYES;
    }
    FileDialogAnswer RunFileDialog(const FileDialogRequest&) override { return {}; }
    std::wstring GetDialogItemLabel(HWND, int) override { return {}; }
    void FitWindowToMonitor(HWND) override {}
    std::wstring last;
};

} // namespace

TEST(MessageBox, ScriptedBoxesAreRecordedAndAnswered)
{
    ScriptedMessageBoxes boxes({IDYES, IDNO});
    HWND owner = reinterpret_cast<HWND>(0x10);
    EXPECT_EQ(MessageBox(owner, L"Save map before close?", L"Import Map", MB_YESNOCANCEL | MB_ICONQUESTION),
              IDYES);
    EXPECT_EQ(MessageBox(nullptr, L"Append item?", L"Lomvarendo", MB_YESNOCANCEL), IDNO);
    EXPECT_EQ(boxes.Remaining(), 0u);
    // Once the script runs out, the answer that changes nothing.
    EXPECT_EQ(MessageBox(nullptr, L"Continue anyway?", L"x", MB_OKCANCEL | MB_ICONWARNING), IDCANCEL);
    // Without a Cancel button the fallback is No, and a box with only OK gives IDOK.
    EXPECT_EQ(MessageBox(nullptr, L"Keep?", L"x", MB_YESNO), IDNO);
    EXPECT_EQ(MessageBox(nullptr, L"Done.", L"x", MB_OK | MB_ICONINFORMATION), IDOK);

    std::vector<ScriptedMessageBoxes::Box> seen = boxes.Boxes();
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[0].owner, owner);
    EXPECT_EQ(seen[0].text, L"Save map before close?");
    EXPECT_EQ(seen[0].caption, L"Import Map");
    // Icon and Buttons each pick their part out of the one combined flags value.
    EXPECT_EQ(seen[0].Icon(), MB_ICONQUESTION);
    EXPECT_EQ(seen[0].Buttons(), MB_YESNOCANCEL);
    EXPECT_EQ(seen[2].Icon(), MB_ICONWARNING);
    EXPECT_EQ(seen[4].Icon(), MB_ICONINFORMATION);
}

TEST(MessageBox, ScriptsNestAndTheWindowLayerAnswersOtherwise)
{
    auto layer = std::make_shared<CountingLayer>();
    std::shared_ptr<IWindowLayer> previous = SetWindowLayer(layer);
    {
        ScriptedMessageBoxes outer({IDOK});
        {
            ScriptedMessageBoxes inner({IDCANCEL});
            EXPECT_EQ(MessageBox(nullptr, L"inner", L"", MB_OKCANCEL), IDCANCEL);
            // The inner script kept its box to itself; the outer one records only after the inner
            // scope ends.
            EXPECT_EQ(outer.Boxes().size(), 0u);
        }
        EXPECT_EQ(MessageBox(nullptr, L"outer", L"", MB_OKCANCEL), IDOK);
        EXPECT_EQ(outer.Boxes().size(), 1u);
    }
    EXPECT_EQ(MessageBox(nullptr, L"shown", L"", MB_YESNO), IDYES);
    EXPECT_EQ(layer->last, L"shown");
    SetWindowLayer(previous);
}

TEST(MessageBox, WithoutWindowLayerTheSafeAnswer)
{
    // With no layer and no script alive, only the fallback is left.
    std::shared_ptr<IWindowLayer> previous = SetWindowLayer(nullptr);
    testing::internal::CaptureStderr();
    EXPECT_EQ(
        MessageBox(nullptr, L"Unable to open file.", L"Lomvarendo - Export", MB_YESNOCANCEL | MB_ICONWARNING),
        IDCANCEL);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Lomvarendo - Export: Unable to open file.\n");
    SetWindowLayer(previous);
}
