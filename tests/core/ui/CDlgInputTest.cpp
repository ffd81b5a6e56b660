// The tools' input box on the offscreen platform: what it opens with, a validator that keeps
// it open with the focus on the text, the text it remembers, and Cancel.
#include <cstdlib>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "core/ToolValidators.h"
#include "core/ui/CDlgInput.h"
#include "core/ui/InputBoxModel.h"
#include "model/settings/ProfileStore.h"
#include "platform/gui/MessageBox.h"
#include "platform/qt/WindowHandle.h"
#include "support/SettingsText.h"

namespace {

// Gives each test an empty in-memory profile store, so remembered texts neither leak between tests
// nor reach the user's real settings.
class InputBox : public ::testing::Test {
protected:
    // SetActiveProfileStore hands back the store it replaces; TearDown needs it to undo the
    // exchange.
    void SetUp() override { m_previous = SetActiveProfileStore(store); }
    void TearDown() override { SetActiveProfileStore(m_previous); }

    InputRequest PointCountRequest()
    {
        // The validator captures the fixture and writes the parsed number into count, so count
        // shows whether validation passed. The last string is the section under which the accepted
        // text is remembered.
        return {L"Split route", L"Please insert the maximum number of routepoints:", L"500",
                [this](IDialogOwner& box, const std::wstring& text) {
                    return ValidatePointCount(box, count, text);
                },
                L"Appearance\\DlgMultisplit"};
    }
    static QPushButton* Button(CDlgInput& dialog, QDialogButtonBox::StandardButton which)
    {
        // Null when the dialog has no button box or the box lacks that button.
        auto* buttons = dialog.findChild<QDialogButtonBox*>();
        return buttons ? buttons->button(which) : nullptr;
    }
    static void Type(CDlgInput& dialog, const QString& text)
    {
        // Goes through key events instead of setText, so the field sees the same input as from a
        // user. Backspace removes the selected old text first.
        dialog.GetEdit()->selectAll();
        QTest::keyClick(dialog.GetEdit(), Qt::Key_Backspace);
        QTest::keyClicks(dialog.GetEdit(), text);
    }

    std::shared_ptr<lvtest::TextProfileStore> store = std::make_shared<lvtest::TextProfileStore>();
    uint32_t count = 0;

private:
    std::shared_ptr<ProfileStore> m_previous;
};

} // namespace

TEST_F(InputBox, RefusedTextKeepsTheBoxOpenAndAcceptedTextIsRemembered)
{
    ScriptedMessageBoxes boxes;
    CDlgInput dialog;
    dialog.Prepare(PointCountRequest());
    dialog.show();
    // Keyboard focus belongs to the active window; without this the focusWidget check after the
    // refusal could not hold.
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.windowTitle(), "Split route");
    EXPECT_EQ(dialog.findChild<QLabel*>()->text(), "Please insert the maximum number of routepoints:");
    EXPECT_EQ(dialog.GetEdit()->text(), "500");
    EXPECT_TRUE(dialog.GetEdit()->hasSelectedText()) << "typing replaces the offered text";
    if (const char* shots = std::getenv("LV_SHOTS"))
        dialog.grab().save(QString::fromUtf8(shots) + "/input-box.png");

    Type(dialog, "1");
    QTest::mouseClick(Button(dialog, QDialogButtonBox::Ok), Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible()) << "the validator refused";
    // QDialog::Rejected is 0 as well, so this value alone does not tell an open dialog from a
    // canceled one; the visibility check above does.
    EXPECT_EQ(dialog.result(), 0);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, L"The number of points must be larger than 1.");
    EXPECT_EQ(boxes.Boxes()[0].owner, HandleFromWidget(&dialog)) << "the box belongs to the input box";
    EXPECT_EQ(boxes.Boxes()[0].Icon(), MB_ICONWARNING);
    EXPECT_EQ(QApplication::focusWidget(), dialog.GetEdit());
    // The fallback comes back, which shows that a refused text is not written to the store.
    EXPECT_EQ(store->GetString(L"Appearance\\DlgMultisplit", L"Value", L"none"), L"none");

    // The hexadecimal prefix is understood: 0x20 is 2 * 16 = 32. The store keeps the text as
    // typed, not the number.
    Type(dialog, "0x20");
    QTest::keyClick(dialog.GetEdit(), Qt::Key_Return);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(count, 32u);
    EXPECT_EQ(dialog.GetText(), L"0x20");
    EXPECT_EQ(store->GetString(L"Appearance\\DlgMultisplit", L"Value", L""), L"0x20");

    CDlgInput again;
    // The request still offers 500, but the text stored under its section takes precedence.
    again.Prepare(PointCountRequest());
    EXPECT_EQ(again.GetEdit()->text(), "0x20") << "the remembered text comes back";
}

TEST_F(InputBox, CancelKeepsNothing)
{
    ScriptedMessageBoxes boxes;
    CDlgInput dialog;
    dialog.Prepare(PointCountRequest());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    Type(dialog, "7");
    QTest::mouseClick(Button(dialog, QDialogButtonBox::Cancel), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    // The validator is what sets count, so 0 shows that it did not run.
    EXPECT_EQ(count, 0u);
    EXPECT_TRUE(boxes.Boxes().empty()) << "Cancel validates nothing";
    EXPECT_EQ(store->GetString(L"Appearance\\DlgMultisplit", L"Value", L"none"), L"none");
}

TEST_F(InputBox, WithoutSectionNothingIsKeptAndWithoutValidatorAnyTextGoes)
{
    // The empty braces leave the validator unset and the last string leaves out the section.
    // Confirm must then accept even an empty text, and the initial text stays "start" because
    // nothing was stored.
    InputBoxModel model({L"Caption", L"Prompt", L"start", {}, L""});
    EXPECT_EQ(model.GetInitialText(), L"start");
    struct Owner : IDialogOwner {
        BoxAnswer MessageBox(std::wstring_view, std::wstring_view, BoxIcon, BoxButtons) override
        {
            ADD_FAILURE() << "no box expected";
            return BoxAnswer::Ok;
        }
    } owner;
    EXPECT_TRUE(model.Confirm(owner, L""));
    EXPECT_EQ(model.GetInitialText(), L"start");
}

TEST_F(InputBox, DoModalReturnsTheAcceptedText)
{
    CDlgInput dialog;
    // DoModal blocks until the dialog closes, so the input is queued beforehand and runs inside
    // the dialog's own event loop.
    QTimer::singleShot(0, &dialog, [&dialog] {
        Type(dialog, "12");
        QTest::keyClick(dialog.GetEdit(), Qt::Key_Return);
    });
    std::wstring text;
    EXPECT_TRUE(dialog.DoModal(PointCountRequest(), text));
    EXPECT_EQ(text, L"12");
    EXPECT_EQ(count, 12u);
}

TEST_F(InputBox, CheckBoxStateIsRememberedOnlyOnOk)
{
    CheckedInputRequest request;
    request.caption = L"Smooth";
    request.initial = L"30";
    request.checkLabel = L"Keep originals";
    request.checked = false;
    request.section = L"Appearance\\DlgSmooth";
    // Each run uses a new dialog, so a tick can carry over only through the request or the profile
    // store.
    const auto run = [&](bool tick, bool ok) {
        CDlgInput dialog;
        QTimer::singleShot(0, &dialog, [&dialog, tick, ok] {
            EXPECT_TRUE(dialog.GetCheckBox()->isVisible());
            if (tick)
                dialog.GetCheckBox()->click();
            if (ok)
                dialog.accept();
            else
                dialog.reject();
        });
        std::wstring text;
        return dialog.DoModalChecked(request, text);
    };
    // Ticked but canceled: nothing is stored and the caller's default of false still applies. The
    // next run therefore starts unticked, and its click ticks the box.
    EXPECT_FALSE(run(true, false));
    EXPECT_FALSE(InputBoxModel::GetInitialChecked(request));
    EXPECT_TRUE(run(true, true));
    EXPECT_TRUE(request.checked);
    request.checked = false; // the section's state wins over the caller's default
    EXPECT_TRUE(InputBoxModel::GetInitialChecked(request));
    CDlgInput plain;
    // isVisible would be false for any dialog that has not been shown; isVisibleTo tells whether
    // the box would appear along with its parent.
    EXPECT_FALSE(plain.GetCheckBox()->isVisibleTo(&plain));
}
