/*
 * Checks the text dialog from its text resources to its modal result. One part loads texts by
 * number, one runs the dialog modally and ends it with OK or Escape, and one looks at title, font,
 * caret and buttons without showing it. The modal test installs a profile store and a pair of
 * placement callbacks for the whole process, so that closing a first dialog leaves a mark which
 * the second one, opened under the same key, reads back. Both are taken out again at the end of
 * that test.
 */
#include <cstdlib>
#include <memory>

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "model/settings/ProfileStore.h"
#include "model/settings/RegistryStore.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/WindowLayer.h"
#include "platform/qt/ControlId.h"
#include "platform/qt/ModalHelper.h"
#include "resources/TextResources.h"
#include "views/dialogs/CDlgInfo.h"

TEST(InfoTexts, AgreementAndLicences)
{
    const std::wstring agreement = CDlgInfo::LoadText(kAgreementText);
    EXPECT_NE(agreement.find(L"GNU General Public License"), std::wstring::npos);
    EXPECT_NE(agreement.find(L"either version 3 of the License"), std::wstring::npos);
    const std::wstring licences = CDlgInfo::LoadText(kLicensingText);
    for (const wchar_t* name :
         {L"Qt 6", L"libcurl", L"FreeImage", L"zlib", L"Boost", L"PROJ", L"ALGLIB", L"Discount"})
        EXPECT_NE(licences.find(name), std::wstring::npos) << name;
    // Text resources are UTF-8.
    EXPECT_NE(licences.find(L"Copyright \u00A9 John Maddock"), std::wstring::npos);
    // A number without a text gives an empty string.
    EXPECT_EQ(CDlgInfo::LoadText(4711), L"");
}

TEST(InfoDialog, AnswersAndKeepsItsPlace)
{
    auto store = std::make_shared<RegistryStore>();
    SetActiveProfileStore(store);
    // The saver notes only that it was called, and the loader offers its fixed rectangle only once
    // that note exists. A dialog shown at this place therefore proves that an earlier one saved
    // under the same key. Both callbacks hold `store` by reference, so they must be removed before
    // the test returns.
    SetPlacementStore(
        {[&](std::wstring_view key, WINDOWPLACEMENT& p) {
             // Left, top, right and bottom: 530 - 30 and 440 - 40 give the 500 x 400 expected
             // below.
             p.rcNormalPosition = {30, 40, 530, 440};
             return store->GetInt(key, L"Kept", 0) == 1;
         },
         [&](std::wstring_view key, const WINDOWPLACEMENT&) { store->WriteInt(key, L"Kept", 1); }});
    {
        CDlgInfo dialog(nullptr, 179, kAgreementText, L"Appearance\\DlgEula");
        dialog.SetWordWrap(true);
        EXPECT_EQ(dialog.windowTitle(), "Lomvarendo End-User License Agreement");
        EXPECT_TRUE(dialog.GetText()->isReadOnly());
        EXPECT_EQ(dialog.GetText()->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        // Has to be set up before DoModal, which does not return until the dialog is closed.
        lvtest::WhenModal<QDialog>([](QDialog* modal) {
            auto* shown = dynamic_cast<CDlgInfo*>(modal);
            ASSERT_NE(shown, nullptr);
            if (const char* shots = std::getenv("LV_SHOTS"))
                shown->grab().save(QString::fromUtf8(shots) + "/agreement.png");
            QTest::mouseClick(shown->GetButtons()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        });
        EXPECT_EQ(dialog.DoModal(), IDOK);
    }
    // The saver has run, and with the key given to the dialog.
    EXPECT_EQ(store->GetInt(L"Appearance\\DlgEula", L"Kept", 0), 1);
    {
        CDlgInfo dialog(nullptr, 180, kLicensingText, L"Appearance\\DlgEula");
        // Without a call of SetWordWrap, long lines are not wrapped.
        EXPECT_EQ(dialog.GetText()->lineWrapMode(), QPlainTextEdit::NoWrap);
        // A size the caller sets gives way to the kept place when the box shows.
        dialog.resize(480, 300);
        lvtest::WhenModal<QDialog>([](QDialog* modal) {
            auto* shown = dynamic_cast<CDlgInfo*>(modal);
            ASSERT_NE(shown, nullptr);
            EXPECT_EQ(shown->geometry(), QRect(30, 40, 500, 400)) << "the kept place";
            if (const char* shots = std::getenv("LV_SHOTS"))
                shown->grab().save(QString::fromUtf8(shots) + "/licensing.png");
            QTest::keyClick(shown, Qt::Key_Escape);
        });
        // Escape ends the dialog with the Cancel result.
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    }
    SetPlacementStore({});
    SetActiveProfileStore(nullptr);
}

TEST(InfoDialog, FormFontAndCaret)
{
    // A text with a caption of its own, in the face the caller names (cut to 31 characters).
    CDlgInfo dialog(nullptr, L"MapInfo", L"Name:   Alps\nPath:   /maps", L"");
    dialog.SetFont(L"Courier New", 10);
    EXPECT_EQ(dialog.windowTitle(), "MapInfo");
    EXPECT_EQ(dialog.GetText()->font().family(), "Courier New");
    EXPECT_EQ(dialog.GetText()->font().pointSize(), 10);
    EXPECT_EQ(dialog.GetText()->toPlainText(), "Name:   Alps\nPath:   /maps");
    // The caret stands at the start, so a long text opens at its top.
    EXPECT_EQ(dialog.GetText()->textCursor().position(), 0);
    EXPECT_EQ(GetControlId(dialog.GetText()), CDlgInfo::kTextControl);
    // The form has OK alone, in the middle; Escape still ends with Cancel.
    EXPECT_EQ(dialog.GetButtons()->standardButtons(), QDialogButtonBox::Ok);
    EXPECT_TRUE(dialog.GetButtons()->centerButtons());
    EXPECT_FALSE(dialog.windowIcon().isNull());
    dialog.SetFont(std::wstring(40, L'x'), 12);
    // 40 characters go in and 31 remain, the most a Windows LOGFONT face name holds beside its
    // terminating null.
    EXPECT_EQ(dialog.GetText()->font().family().size(), 31);
    // Without a face, or without a size, a fixed face at the box's size.
    for (int points : {0, 12}) {
        dialog.SetFont(points ? L"" : L"Courier New", points);
        EXPECT_EQ(dialog.GetText()->font().family(), "Courier");
        EXPECT_EQ(dialog.GetText()->font().styleHint(), QFont::TypeWriter);
    }
    CDlgInfo untitled(nullptr, L"", L"", L"");
    // An empty caption falls back to a default title.
    EXPECT_EQ(untitled.windowTitle(), "Info");
}
