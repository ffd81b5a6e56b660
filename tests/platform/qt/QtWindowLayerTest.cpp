/*
 * Checks the Qt window layer by running its real message boxes, file dialogs, popup menus, wait
 * cursor and style switch, and comparing results with the Win32 constants callers expect. The
 * modal calls block, so a test first arms a WhenModal callback or a timer, which reads the window
 * and answers it from inside the nested event loop; the checks on the copied values follow once
 * the call returns. Some tests use a layer object of their own, others install one globally and
 * must put the previous one back.
 */
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "platform/gui/HelpContext.h"
#include "platform/gui/Menu.h"
#include "platform/gui/MessageBox.h"
#include "platform/qt/ControlId.h"
#include "platform/qt/ModalHelper.h"
#include "platform/qt/QtFileDialog.h"
#include "platform/qt/QtText.h"
#include "platform/qt/QtWindowLayer.h"
#include "platform/qt/WindowHandle.h"
#include "support/TestSupport.h"

using lvtest::WhenModal;

// Each row gives the Win32 type flags, the button to click, and the answer and icon that must come
// of them.
TEST(QtWindowLayer, MessageBoxShowsAndAnswers)
{
    QtWindowLayer layer;
    struct Row {
        unsigned type;
        QMessageBox::StandardButton click;
        int answer;
        QMessageBox::Icon icon;
    } rows[] = {
        {MB_OK | MB_ICONINFORMATION, QMessageBox::Ok, IDOK, QMessageBox::Information},
        {MB_OKCANCEL | MB_ICONWARNING, QMessageBox::Cancel, IDCANCEL, QMessageBox::Warning},
        {MB_YESNOCANCEL | MB_ICONQUESTION, QMessageBox::No, IDNO, QMessageBox::Question},
        {MB_YESNO | MB_ICONERROR, QMessageBox::Yes, IDYES, QMessageBox::Critical},
        {MB_YESNO, QMessageBox::No, IDNO, QMessageBox::NoIcon},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        QString caption, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        int buttons = 0;
        // Armed before ShowMessageBox, which does not return until the box is answered. The values
        // are copied out because the box may be gone afterwards.
        WhenModal<QMessageBox>([&](QMessageBox* box) {
            caption = box->windowTitle();
            text = box->text();
            icon = box->icon();
            buttons = static_cast<int>(box->buttons().size());
            box->button(row.click)->click();
        });
        EXPECT_EQ(
            layer.ShowMessageBox(nullptr, L"Save map before close?\nÄnderungen", L"Import Map", row.type),
            row.answer);
        EXPECT_EQ(caption, "Import Map");
        EXPECT_EQ(text, QString::fromUtf8("Save map before close?\nÄnderungen"));
        EXPECT_EQ(icon, row.icon);
        // The type carries icon bits too, so they are masked off first: MB_YESNO | MB_ICONERROR is
        // 0x14, masked 0x4, which means two buttons.
        EXPECT_EQ(buttons, (row.type & MB_TYPEMASK) == MB_YESNOCANCEL ? 3
                           : (row.type & MB_TYPEMASK) == MB_OK        ? 1
                                                                      : 2);
    }
}

// MB_DEFBUTTON2 counts in the order Yes, No, Cancel and so presets No. Rejecting the box still
// answers IDCANCEL, whatever the default button is.
TEST(QtWindowLayer, MessageBoxDefaultButtonAndEscape)
{
    QtWindowLayer layer;
    QMessageBox::StandardButton preset = QMessageBox::NoButton;
    QString caption;
    WhenModal<QMessageBox>([&](QMessageBox* box) {
        preset = box->standardButton(box->defaultButton());
        caption = box->windowTitle();
        box->reject(); // Escape
    });
    EXPECT_EQ(layer.ShowMessageBox(nullptr, L"Append item?", L"", MB_YESNOCANCEL | MB_DEFBUTTON2), IDCANCEL);
    EXPECT_EQ(preset, QMessageBox::No);
    EXPECT_EQ(caption, "Lomvarendo") << "a box without a caption is the application's";
}

TEST(QtWindowLayer, MessageBoxThroughTheOneFunction)
{
    // The free MessageBox function takes no layer, so the Qt one has to be installed for it to
    // reach; the previous one is put back at the end.
    std::shared_ptr<IWindowLayer> previous = InstallQtWindowLayer();
    WhenModal<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); });
    EXPECT_EQ(MessageBox(nullptr, L"Continue?", L"Lomvarendo", MB_YESNO), IDYES);
    SetWindowLayer(previous);
}

// Turns Win32 filter text, pairs of description and pattern parted by bars, into Qt name filters.
// Empty text gives an empty list.
TEST(QtFileDialog, NameFilters)
{
    // The pattern *.* becomes *, because as a Qt wildcard it would demand a dot and hide names
    // without one.
    EXPECT_EQ(NameFiltersFromFilterText(L"GPS Exchange Format (*.gpx)|*.gpx|All Files (*.*)|*.*||"),
              (QStringList{"GPS Exchange Format (*.gpx)", "All Files (*)"}));
    // Win32 parts several patterns with semicolons, Qt with spaces.
    EXPECT_EQ(NameFiltersFromFilterText(L"Top50Map (*.mpr *.mph)|*.mpr;*.mph||"),
              (QStringList{"Top50Map (*.mpr *.mph)"}));
    // A missing space before the bracket is put in.
    EXPECT_EQ(NameFiltersFromFilterText(L"Training Center Course(*.tcx)|*.tcx||"),
              (QStringList{"Training Center Course (*.tcx)"}));
    // A description without a pattern gets it appended, and a single closing bar is enough.
    EXPECT_EQ(NameFiltersFromFilterText(L"Windows Bitmap|*.bmp|"), (QStringList{"Windows Bitmap (*.bmp)"}));
    EXPECT_EQ(NameFiltersFromFilterText(L""), QStringList());
}

// Every request field that shows in the dialog is read back from it, then the chosen file and
// filter from the answer.
TEST(QtFileDialog, OpenDialogReturnsTheChosenFileAndFilter)
{
    lvtest::TempDir dir;
    lvtest::WriteFileBytes(dir / "alps.gpx", "<gpx/>");
    FileDialogRequest request;
    request.open = true;
    request.title = L"Lomvarendo - Open File";
    request.folder = ToQString(dir.Path().wstring()).toStdWString();
    request.filter = L"GPX (*.gpx)|*.gpx|All Files (*.*)|*.*||";
    request.flags = OFN_FILEMUSTEXIST;
    // Counts from 1, as in Win32, so 2 preselects "All Files"; the answer counts the same way.
    request.filterIndex = 2;
    request.helpContext = 0x27004;
    uint32_t helpAsked = 0;
    SetHelpTopicHandler([&](uint32_t context) { helpAsked = context; });

    QString title, directory, filter;
    WhenModal<QFileDialog>([&](QFileDialog* dialog) {
        title = dialog->windowTitle();
        directory = dialog->directory().absolutePath();
        filter = dialog->selectedNameFilter();
        auto* buttons = dialog->findChild<QDialogButtonBox*>();
        // Clicked while the dialog is open: help must reach the handler with the request's context
        // and leave the dialog running.
        if (QPushButton* help = buttons ? buttons->button(QDialogButtonBox::Help) : nullptr)
            help->click();
        dialog->selectFile(QString::fromStdString((dir / "alps.gpx").string()));
        // QFileDialog declares accept() protected; through the QDialog base it can be called and,
        // being virtual, still runs the file dialog's own version.
        static_cast<QDialog*>(dialog)->accept();
    });
    FileDialogAnswer answer = RunQtFileDialog(request);
    // The handler refers to the local `helpAsked`, so it must be removed before the test returns.
    SetHelpTopicHandler(nullptr);
    EXPECT_EQ(answer.end, FileDialogEnd::Ok);
    EXPECT_EQ(answer.path, (dir / "alps.gpx").wstring());
    EXPECT_EQ(answer.filterIndex, 2);
    EXPECT_EQ(title, "Lomvarendo - Open File");
    EXPECT_EQ(directory, QString::fromStdString(dir.Path().string()));
    EXPECT_EQ(filter, "All Files (*)");
    EXPECT_EQ(helpAsked, 0x27004u);
}

TEST(QtFileDialog, SaveAddsTheDefaultExtensionAndCancelIsCancel)
{
    lvtest::TempDir dir;
    FileDialogRequest request;
    request.open = false;
    request.folder = dir.Path().wstring();
    // No extension is typed: "tour" and the default "fit" make tour.fit.
    request.fileName = L"tour";
    request.defaultExtension = L"fit";
    request.filter = L"Flexible and Interoperable Data Transfer(*.fit)|*.fit||";
    WhenModal<QFileDialog>([](QFileDialog* dialog) {
        // This request sets no help context, so the dialog must come without a Help button.
        EXPECT_EQ(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Help), nullptr);
        static_cast<QDialog*>(dialog)->accept();
    });
    FileDialogAnswer answer = RunQtFileDialog(request);
    EXPECT_EQ(answer.end, FileDialogEnd::Ok);
    EXPECT_EQ(answer.path, (dir / "tour.fit").wstring());
    EXPECT_EQ(answer.filterIndex, 1);

    // Runs the same request again, this time rejected; it needs a new callback for the second
    // dialog.
    WhenModal<QFileDialog>([](QFileDialog* dialog) { static_cast<QDialog*>(dialog)->reject(); });
    EXPECT_EQ(RunQtFileDialog(request).end, FileDialogEnd::Cancel);
}

TEST(QtFileDialog, AnEmptyDefaultExtensionFollowsTheChosenType)
{
    // A project's Save As: "an empty default extension" takes the chosen type's, a prompt
    // without one keeps the name as typed, a named one is always added.
    lvtest::TempDir dir;
    lvtest::WriteFileBytes(dir / "run-edited.ovl", "old");
    // Two rows traced: with an empty extension and one step down, the type is *.ovl, so
    // "run-edited" becomes run-edited.ovl, which exists and raises the question. With "fit" named,
    // the same step still gives run-edited.fit. "run.edited" already has an extension and stays as
    // typed.
    struct Row {
        std::optional<std::wstring> extension;
        QString typed;
        int typeDowns; // steps down the type list from the first
        std::string path;
        QString asked; // the file the overwrite question names, if it comes
    } rows[] = {
        {L"", "run-edited", 0, "run-edited.gpx", ""},
        {L"", "run-edited", 1, "run-edited.ovl", "run-edited.ovl"},
        {L"", "run.edited", 0, "run.edited", ""},
        {L"", "anything", 2, "anything", ""}, // all files: nothing to add
        {std::nullopt, "run-edited", 0, "run-edited", ""},
        {L"fit", "run-edited", 1, "run-edited.fit", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed.toStdString() + " " + std::to_string(row.typeDowns));
        FileDialogRequest request;
        request.open = false;
        request.folder = dir.Path().wstring();
        request.defaultExtension = row.extension;
        request.flags = OFN_OVERWRITEPROMPT;
        request.filter = L"GPS Exchange Format(*.gpx)|*.gpx|Top50 ASCII(*.ovl)|*.ovl|all files(*.*)|*.*||";
        // Fresh for each row, so an empty string afterwards proves that no question came.
        QString asked;
        WhenModal<QFileDialog>([&](QFileDialog* dialog) {
            auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
            ASSERT_NE(types, nullptr);
            for (int i = 0; i < row.typeDowns; ++i)
                QTest::keyClick(types, Qt::Key_Down); // as the user picks, not selectNameFilter
            auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
            ASSERT_NE(name, nullptr);
            name->setText(row.typed);
            // The overwrite question, answered Yes whenever it comes; the watch ends with
            // the dialog.
            auto* watch = new QTimer(dialog);
            // Runs on a timer because the question opens inside accept(), which does not return
            // until the question is answered.
            QObject::connect(watch, &QTimer::timeout, [&asked] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    asked = box->text();
                    box->button(QMessageBox::Yes)->click();
                }
            });
            // Has to be running before accept(), or nothing would answer the question and the test
            // would hang.
            watch->start(5);
            static_cast<QDialog*>(dialog)->accept();
        });
        FileDialogAnswer answer = RunQtFileDialog(request);
        EXPECT_EQ(answer.end, FileDialogEnd::Ok);
        EXPECT_EQ(answer.path, (dir / row.path).wstring());
        // The type list starts at index 0 and the answer at 1: no step down gives 1, two steps
        // give 3.
        EXPECT_EQ(answer.filterIndex, row.typeDowns + 1);
        // Only the start is compared, since the question's text goes on after the file name.
        if (row.asked.isEmpty())
            EXPECT_TRUE(asked.isEmpty()) << asked.toStdString();
        else
            EXPECT_TRUE(asked.startsWith(row.asked)) << asked.toStdString();
    }
}

// A field's label is found in one of three ways: the label whose buddy it is, the control's own
// text for a check box, or the label just before it.
TEST(QtWindowLayer, DialogItemLabels)
{
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* distanceLabel = new QLabel("&Distance:");
    auto* distance = new QLineEdit("12,5 km typed by the user");
    distanceLabel->setBuddy(distance);
    auto* check = new QCheckBox("Use &average speed");
    auto* plainLabel = new QLabel("Max trackpoints:");
    auto* points = new QLineEdit("x");
    auto* orphan = new QLineEdit;
    // Added in this order, so a label without buddy sits just before its field.
    for (QWidget* w :
         std::initializer_list<QWidget*>{orphan, distanceLabel, check, distance, plainLabel, points})
        layout->addWidget(w);
    SetControlId(distance, 1005);
    SetControlId(check, 1010);
    SetControlId(points, 1027);
    SetControlId(orphan, 1030);

    QtWindowLayer layer;
    HWND handle = HandleFromWidget(&dialog);
    // The check box stands between this field and its label, so position alone would not find it;
    // the buddy link does.
    EXPECT_EQ(layer.GetDialogItemLabel(handle, 1005), L"&Distance:"); // the buddy, not the value
    EXPECT_EQ(layer.GetDialogItemLabel(handle, 1010), L"Use &average speed");
    EXPECT_EQ(layer.GetDialogItemLabel(handle, 1027), L"Max trackpoints:");
    // Nothing comes before this field in the dialog, so it has no label. An id that no control
    // carries, 4711 below, gives the same empty string.
    EXPECT_EQ(layer.GetDialogItemLabel(handle, 1030), L"");
    EXPECT_EQ(layer.GetDialogItemLabel(handle, 4711), L"");
    EXPECT_EQ(FindControl(&dialog, 1027), points);
}

// TrackPopupMenu returns the id of the chosen command, or 0 when the menu is closed without a
// choice.
TEST(QtWindowLayer, PopupMenuReturnsTheChosenId)
{
    QtWindowLayer layer;
    QWidget owner;
    owner.resize(300, 200);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    auto edit = CMenu::Create();
    edit->AppendMenu(MF_STRING, 57634, L"&Copy\tCtrl+C");
    edit->AppendMenu(MF_STRING | MF_GRAYED, 57637, L"&Paste");
    auto map = CMenu::Create();
    map->AppendPopup(edit, L"&Edit");
    map->AppendMenu(MF_SEPARATOR);
    map->AppendMenu(MF_STRING, 32903, L"Copy C&oordinates");
    // `pick` is compared with the action's text, so it must keep the ampersand.
    struct Row {
        QString pick; // the action to trigger; empty closes the menu
        unsigned id;
    } rows[] = {{"Copy C&oordinates", 32903}, {"", 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        // Starts as true so that the check below also fails if the entry is not found in the menu.
        bool pasteEnabled = true;
        // Set before TrackPopupMenu blocks; it fires in the menu's event loop, when the popup is
        // up. The locals it refers to outlive that call.
        QTimer::singleShot(50, [&] {
            auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(popup, nullptr);
            // Searches the children recursively, because "&Paste" sits in the submenu; actions()
            // below lists just the top level.
            QList<QAction*> all = popup->findChildren<QAction*>();
            for (QAction* action : all)
                if (action->text() == "&Paste")
                    pasteEnabled = action->isEnabled();
            if (row.pick.isEmpty()) {
                popup->close();
                return;
            }
            for (QAction* action : popup->actions())
                if (action->text() == row.pick)
                    popup->setActiveAction(action);
            // Return triggers the active action, as it would for a user at the keyboard.
            QTest::keyClick(popup, Qt::Key_Return);
        });
        EXPECT_EQ(layer.TrackPopupMenu(*map, {-1, -1}, HandleFromWidget(&owner)), row.id);
        EXPECT_FALSE(pasteEnabled) << "greyed items stay greyed";
    }
}

// Begin and End are counted: two Begins and one End leave the wait cursor on, and the second End
// removes it.
TEST(QtWindowLayer, WaitCursorNests)
{
    QtWindowLayer layer;
    // The override cursor belongs to the whole application, so one left over from elsewhere would
    // spoil the checks.
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);
    layer.BeginWaitCursor();
    layer.BeginWaitCursor();
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    layer.EndWaitCursor();
    EXPECT_NE(QApplication::overrideCursor(), nullptr) << "one Begin still open";
    layer.EndWaitCursor();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The count must not drop below zero, or the next Begin would fail to show the cursor.
    layer.EndWaitCursor(); // an End too many changes nothing
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The style belongs to the whole application, so the test switches it off and on again to leave
// the desktop style behind for later tests.
TEST(QtWindowLayer, VisualStylesSwitchShownWindowsBetweenDesktopAndPlainStyle)
{
    // Read before the first switch; it is the name that switching on again has to restore.
    const QString desktop = QApplication::style()->name();
    auto previous = SetWindowLayer(std::make_shared<QtWindowLayer>());
    QPushButton button("OK");
    // Shown before the switch, to prove that windows already open change too and not just the
    // application's default.
    button.show();

    EXPECT_TRUE(ApplyVisualStyles(false));
    EXPECT_EQ(QApplication::style()->name().toLower(), "windows");
    EXPECT_EQ(button.style()->name().toLower(), "windows");
    // Pictures are saved only when this variable names a folder; the checks do not depend on them.
    const char* shots = std::getenv("LV_SHOTS");
    if (shots)
        button.grab().save(QString::fromUtf8(shots) + "/visual-styles-off.png");

    // Also restores the style for the tests that follow. The checks above are EXPECTs, so a
    // failure there does not keep the test from getting here.
    EXPECT_TRUE(ApplyVisualStyles(true));
    EXPECT_EQ(QApplication::style()->name(), desktop);
    EXPECT_EQ(button.style()->name(), desktop);
    if (shots)
        button.grab().save(QString::fromUtf8(shots) + "/visual-styles-on.png");
    SetWindowLayer(previous);
}
