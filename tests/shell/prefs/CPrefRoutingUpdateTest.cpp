// The Routing and Update pages inside the sheet; the update test against the loopback
// server.
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "model/settings/Settings.h"
#include "platform/gui/MessageBox.h"
#include "platform/qt/ControlId.h"
#include "online/LoopbackServerTestUtil.h"
#include "shell/prefs/CPrefRouting.h"
#include "shell/prefs/CPrefSheet.h"
#include "shell/prefs/CPrefUpdate.h"
#include "shell/prefs/PrefPageTestUtil.h"
#include "support/DeviceFakes.h"
#include "support/TestSupport.h"
#include "views/dialogs/CDlgInfo.h"

namespace {

using preftest::Control;
using preftest::Grab;

// Zero-based positions in the sheet, used both as the start page and for GetPage.
constexpr int kRoutingPage = 17;
constexpr int kUpdatePage = 18;

} // namespace

// Each row is a round trip: the sheet is built from the stored type and flags, accepted untouched,
// and the copy is compared with what the controls could express.
TEST(CPrefRouting, ProfileRadioAndRestrictionBits)
{
    // The flags are a mask: 1 is no ferry, 2 no toll, 4 no tracks. So 5 ticks ferry and tracks,
    // and 0xFF comes back as 7.
    const struct {
        int type, flags;
        int checkedRadio; // -1: none
        int storedType, storedFlags;
    } rows[] = {
        {3, 5, 3, 3, 5},   {0, 0, 0, 0, 0}, {5, 0xFF, 5, 5, 7}, // bits beyond the three boxes are dropped
        {9, 2, -1, 0, 2},                                       // no radio for 9: stored as 0
        {-1, 0, -1, 0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.type);
        Settings copy = DefaultSettings();
        copy.m_RoutingProfileType = row.type;
        copy.m_RoutingProfileFlags = row.flags;
        CPrefSheet sheet(copy, kRoutingPage);
        // The radio ids run on from kIdFirstProfile in profile order. With checkedRadio at -1 no
        // index matches, so every radio has to be off.
        for (int i = 0; i < CPrefRouting::kProfileCount; ++i)
            EXPECT_EQ(Control<QRadioButton>(sheet, CPrefRouting::kIdFirstProfile + i)->isChecked(),
                      i == row.checkedRadio);
        EXPECT_EQ(Control<QCheckBox>(sheet, CPrefRouting::kIdNoFerry)->isChecked(), (row.flags & 1) != 0);
        EXPECT_EQ(Control<QCheckBox>(sheet, CPrefRouting::kIdNoTracks)->isChecked(), (row.flags & 4) != 0);
        sheet.accept();
        EXPECT_EQ(copy.m_RoutingProfileType, row.storedType);
        EXPECT_EQ(copy.m_RoutingProfileFlags, row.storedFlags);
    }
    Settings copy = DefaultSettings();
    CPrefSheet sheet(copy, kRoutingPage);
    // The literal id pins the control number: 1222 must store profile 5, the radio at
    // kIdFirstProfile + 5.
    Control<QRadioButton>(sheet, 1222)->setChecked(true);
    Control<QCheckBox>(sheet, CPrefRouting::kIdNoToll)->setChecked(true);
    sheet.accept();
    EXPECT_EQ(copy.m_RoutingProfileType, 5);
    // Masked to the toll bit, as the other flags come from the defaults.
    EXPECT_EQ(copy.m_RoutingProfileFlags & 2, 2);
}

// The warning depends on the settings the sheet is built from, so a second sheet is built after
// the diagnostic value is set, once the first is gone.
TEST(CPrefRouting, DiagnosticWarningOnlyWithDiagnostics)
{
    Settings copy = DefaultSettings();
    {
        CPrefSheet sheet(copy, kRoutingPage);
        sheet.show();
        // A child of a hidden window is not visible either, so this check means something only
        // after show().
        EXPECT_FALSE(Control<QLabel>(sheet, CPrefRouting::kIdDiagnostic)->isVisible());
        EXPECT_FALSE(Control<QPushButton>(sheet, CPrefRouting::kIdMore)->isVisible());
        EXPECT_FALSE(Control<QLabel>(sheet, CPrefRouting::kIdHelp)->text().isEmpty());
    }
    copy.m_RoutingMaxFrameBytes = L"4096";
    CPrefSheet sheet(copy, kRoutingPage);
    sheet.show();
    auto* warning = Control<QLabel>(sheet, CPrefRouting::kIdDiagnostic);
    EXPECT_TRUE(warning->isVisible());
    EXPECT_EQ(warning->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    auto* more = Control<QPushButton>(sheet, CPrefRouting::kIdMore);
    ASSERT_TRUE(more->isVisible());
    QString title, text;
    // The click below returns only when the info dialog has closed. The timer is therefore queued
    // first, and it copies the title and text out while the dialog still exists.
    QTimer::singleShot(0, [&] {
        auto* info = dynamic_cast<CDlgInfo*>(QApplication::activeModalWidget());
        ASSERT_NE(info, nullptr);
        title = info->windowTitle();
        text = info->GetText()->toPlainText();
        info->accept();
    });
    more->click();
    EXPECT_EQ(title, QStringLiteral("Diagnostic Function Overview"));
    // A section line, then a Name=value line for the one diagnostic setting that was set.
    EXPECT_EQ(text, QStringLiteral("[Diagnostic]\nRoutingMaxFrameBytes=4096\n"));
}

TEST(CPrefRouting, GrabForALook)
{
    Settings copy = DefaultSettings();
    copy.m_RoutingDumpNextQueue = L"1";
    CPrefSheet sheet(copy, kRoutingPage);
    Grab(sheet, "pref_routing.png");
}

// Two rounds on one sheet: accept() closes it but leaves the object and its controls usable, so
// the second accept() stores again into the same copy.
TEST(CPrefUpdate, AddressIsStoredTrimmedAndDefaultEmptiesIt)
{
    Settings copy = DefaultSettings();
    copy.m_UpdateBaseUrl = L"https://old.example/";
    CPrefSheet sheet(copy, kUpdatePage);
    auto* address = Control<QLineEdit>(sheet, CPrefUpdate::kIdAddress);
    ASSERT_NE(address, nullptr);
    EXPECT_EQ(address->text(), QStringLiteral("https://old.example/"));
    // Blanks and a tab at the ends must go, while the trailing slash is part of the address and
    // stays.
    address->setText(QStringLiteral("  http://mirror.example/lv/ \t"));
    sheet.accept();
    EXPECT_EQ(copy.m_UpdateBaseUrl, L"http://mirror.example/lv/");
    // The button empties the field; the copy keeps the mirror address until the next accept().
    Control<QPushButton>(sheet, CPrefUpdate::kIdDefault)->click();
    EXPECT_TRUE(address->text().isEmpty());
    sheet.accept();
    EXPECT_EQ(copy.m_UpdateBaseUrl, L"");
}

// The test reads the version file as typed, before OK; a missing file fails it.
TEST(CPrefUpdate, ServerTestAgainstTheLoopbackServer)
{
    // Declared before the server that serves from it, so the directory is removed after the server
    // is gone.
    lvtest::TempDir served;
    lvtest::WriteFileBytes(served.Path() / "lomvarendo.version", "2.5.7.1234\n");
    onlinetest::LoopbackServer server(served.Path(), "", "");
    ASSERT_TRUE(server.IsRunning());
    Settings copy = DefaultSettings();
    CPrefSheet sheet(copy, kUpdatePage);
    auto* page = dynamic_cast<CPrefUpdate*>(sheet.GetPage(kUpdatePage));
    auto* address = Control<QLineEdit>(sheet, CPrefUpdate::kIdAddress);
    // The address has to work with and without its trailing slash. The row that removes the
    // version file must stay last, since nothing writes the file again.
    const struct {
        std::string path;
        bool passed;
        bool removeFirst;
    } rows[] = {
        {"/files/plain/", true, false}, {"/files/plain", true, false}, {"/files/plain/", false, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path);
        if (row.removeFirst)
            std::filesystem::remove(served.Path() / "lomvarendo.version"); // 404
        // The blanks show that the test button trims the typed address as storing does.
        address->setText(QString::fromStdString(" " + server.Url(row.path) + " "));
        ScriptedMessageBoxes boxes;
        EXPECT_EQ(page->OnTest(), row.passed);
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].text, row.passed ? L"Server test passed." : L"Server test failed.");
        EXPECT_EQ(boxes.Boxes()[0].caption, L"Test Update Server");
        // The icon is the same for success and failure; only the text and the return value differ.
        EXPECT_EQ(boxes.Boxes()[0].Icon(), MB_ICONEXCLAMATION);
    }
    const auto requests = server.Requests();
    // Three rows give three requests, one for each press, and the version file's name is appended
    // to the typed address.
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.front().target, "/files/plain/lomvarendo.version");
    EXPECT_EQ(requests.size(), 3u);
    EXPECT_EQ(copy.m_UpdateBaseUrl, DefaultSettings().m_UpdateBaseUrl) << "a test stores nothing";
}

// Cancel fails the test as soon as the dialog lets go, not when the server answers; the
// request left running ends on its own.
TEST(CPrefUpdate, CancelFailsTheTestAtOnce)
{
    // Declared first, so it is still there when the abandoned request is waited for at the end.
    onlinetest::LoopbackServer server;
    ASSERT_TRUE(server.IsRunning());
    Settings copy = DefaultSettings();
    CPrefSheet sheet(copy, kUpdatePage);
    auto* page = dynamic_cast<CPrefUpdate*>(sheet.GetPage(kUpdatePage));
    Control<QLineEdit>(sheet, CPrefUpdate::kIdAddress)
        ->setText(QString::fromStdString(server.Url("/sleep/4/")));
    // Presses Cancel 300 ms into the progress dialog. It is held here as well as by
    // SetWindowLayer, because its workers and captions are read after the layer has been replaced.
    auto layer = std::make_shared<lvtest::ScriptedWindowLayer>();
    layer->cancelAfterMs = 300;
    auto previous = SetWindowLayer(layer);
    ScriptedMessageBoxes boxes;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(page->OnTest());
    // Taken before WaitForWorkers, so that the time the abandoned request still needs does not
    // count.
    const auto took = std::chrono::steady_clock::now() - start;
    // Puts the earlier layer back at once, so that the scripted one does not reach later tests.
    SetWindowLayer(previous);
    layer->WaitForWorkers();
    // The press, then at most twice 500 ms for the worker, with room for a loaded machine.
    EXPECT_LT(took, std::chrono::milliseconds(3000));
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, L"Server test failed.");
    ASSERT_EQ(layer->dialogs->captions.size(), 1u);
    EXPECT_EQ(layer->dialogs->captions[0], L"Test Update Server");
}

TEST(CPrefUpdate, GrabForALook)
{
    Settings copy = DefaultSettings();
    CPrefSheet sheet(copy, kUpdatePage);
    Grab(sheet, "pref_update.png");
}
