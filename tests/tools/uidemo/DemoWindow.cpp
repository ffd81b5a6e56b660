/*
 * Builds a main window from the program's menu resource, a shortcut set and sample status texts,
 * then describes it as text or as pictures. The menu actions and the keyboard handling share one
 * router, whose application target passes command ids to the callback, so a click and a key press
 * arrive at the same place. The constructor does all the wiring, and its order matters because the
 * key texts go into the menu before the menu bar is filled from it. DumpMenu only reads, while
 * Grab shows the window and runs the event loop, so it needs a live QApplication.
 */
#include "DemoWindow.h"

#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTextEdit>
#include <QTimer>

#include "platform/gui/DlgPumpProgress.h"
#include "platform/gui/MenuIterator.h"
#include "platform/qt/QtProgressWindow.h"
#include "platform/qt/QtText.h"
#include "platform/qt/QtUPDialog.h"
#include "platform/qt/WindowInput.h"
#include "platform/qt/WindowHandle.h"
#include "resources/Accelerators.h"
#include "resources/MainMenu.h"

namespace uidemo {

namespace {

// `widthText` only sizes the pane and `text` is what it shows at first. Panes are addressed by id,
// not by position, so the ids need not ascend: 35004 stands before 35003.
struct PaneSpec {
    unsigned id;
    const wchar_t* widthText;
    const wchar_t* tooltip;
    const wchar_t* text;
};

// The map status bar: panes in their order, sized by their sample texts; the map name
// stretches.
const PaneSpec kPanes[] = {
    {35000, L"----------------------------------", L"Map info (click)", L"World Map"},
    {35001, L"-888.888888 E, -888.888888 N, 888m (############)", L"Current position",
     L"N 51.477800, W 0.001500"},
    {35002, L"1:8 000 000 (500%)", L"Map zoom level", L"1:50 000 (100%)"},
    {35004, L" MAP LOCKED", L"Map lock indicator", L" MAP LOCKED"},
    {35003, L"##############", L"Route/track length", L"12.3 km"},
    {35005, L"#", L"Routing profile (click)", L""},
};

std::string Utf8(const std::wstring& text)
{
    return ToQString(text).toStdString();
}

// Turns "shot.png" and "progress" into "shot-progress.png". The ending is matched by exact case
// and only after at least one other character, so "shot.PNG" becomes "shot.PNG-progress.png".
std::string Sibling(const std::string& path, const std::string& suffix)
{
    std::string base = path;
    if (base.size() > 4 && base.compare(base.size() - 4, 4, ".png") == 0)
        base.resize(base.size() - 4);
    return base + "-" + suffix + ".png";
}

} // namespace

DemoWindow::DemoWindow(std::string_view shortcuts, std::function<void(unsigned id)> onCommand)
    : m_menu(LoadMenuResource(kMainMenu)), m_names(false, L" - ")
{
    setWindowTitle(QStringLiteral("uidemo"));
    // The range covers every non-zero 16-bit id, so commands need no handlers of their own. The
    // callback may be empty and is tested on each call.
    m_app.OnCommandRange(1, 65535, [onCommand](unsigned id) {
        if (onCommand)
            onCommand(id);
    });
    m_router.SetTarget(CommandRouter::Slot::Application, &m_app);
    // A set that cannot be read does not stop the construction; the outcome is kept for
    // ShortcutsLoaded.
    m_shortcutsLoaded =
        shortcuts.empty() ? m_shortcuts.LoadDefault(kMainAcceleratorTable) : m_shortcuts.Load(shortcuts);
    // Must run before FillMenuBar, since the actions take their captions, key texts included, from
    // this menu.
    m_shortcuts.UpdateMenuTexts(*m_menu);
    m_actions = std::make_unique<CommandActions>(m_router, this);
    m_actions->FillMenuBar(menuBar(), *m_menu);
    auto* text = new QTextEdit(this);
    text->setPlaceholderText(QStringLiteral("Every key and menu command is printed as it is routed."));
    setCentralWidget(text);
    m_panes = std::make_unique<StatusPanes>(statusBar());
    for (const PaneSpec& pane : kPanes) {
        m_panes->AddPane(pane.id, pane.widthText, pane.tooltip, pane.id == 35000);
        m_panes->SetPaneText(pane.id, pane.text);
    }
    m_panes->SetMessage(L"Ready");
    m_keys = new MainWindowKeys(this, m_router);
    m_keys->SetAcceleratorTable(m_shortcuts.CreateAcceleratorTable());
    resize(900, 500);
}

void DemoWindow::DumpMenu(std::ostream& out) const
{
    // The walk runs over a copy, so m_menu is left alone.
    MenuPtr menu = m_menu->Clone();
    MenuCommandNames paths(*menu, true, L" - ");
    CMenuIterator it(*menu);
    // The caption as the walk sees it, key text included: the raw item at the walk's place.
    std::function<void(const CMenu&, int)> walk = [&](const CMenu& m, int depth) {
        for (int pos = 0; pos < m.GetMenuItemCount(); ++pos) {
            // The iterator and the recursion advance in step: one Next for each item, the item
            // before its submenu. Skipping an item without calling Next would pair all later
            // captions with the wrong paths.
            it.Next();
            std::wstring path;
            it.GetItemPath(path, L" - ");
            int id = m.GetMenuItemID(pos);
            std::wstring caption = m.GetMenuString(pos);
            // The tab between caption and key text is written as a backslash and a t, because real
            // tabs separate the fields of the line.
            if (size_t tab = caption.find(L'\t'); tab != std::wstring::npos)
                caption.replace(tab, 1, L"\\t");
            // Items that open a submenu have the id -1, so the sign is tested before the cast to
            // unsigned and their name field stays empty.
            out << depth << '\t' << id << '\t' << Utf8(caption) << '\t' << Utf8(path) << '\t'
                << (id > 0 ? Utf8(m_names.GetName(static_cast<unsigned>(id))) : std::string()) << '\n';
            if (const CMenu* sub = m.GetSubMenu(pos))
                walk(*sub, depth + 1);
        }
    };
    walk(*menu, 1);
}

bool DemoWindow::Grab(const std::string& path)
{
    // Showing the window and processing events lets it be laid out before the picture is taken.
    show();
    QApplication::processEvents();
    m_actions->UpdateAll();
    // In the later steps `ok` stands on the right of &&, so each picture is still saved after an
    // earlier one failed.
    bool ok = grab().save(QString::fromStdString(path));

    for (QAction* top : menuBar()->actions()) {
        QMenu* menu = top->menu();
        if (!menu)
            continue;
        // The mnemonic mark is dropped for the file name: "&File" gives "menu-File".
        QString name = top->text().remove('&');
        menu->popup(mapToGlobal(QPoint(0, 0)));
        QApplication::processEvents();
        ok = menu->grab().save(QString::fromStdString(Sibling(path, "menu-" + name.toStdString()))) && ok;
        menu->hide();
    }

    // The message-pumping progress dialog, shown at once, half way.
    CDlgPumpProgressResizable progress(0);
    // The factory gives the window's ownership away and keeps only this plain pointer, so the
    // picture is taken before Stop.
    QtProgressWindow* window = nullptr;
    progress.SetWindowFactory([&window] {
        auto w = std::make_unique<QtProgressWindow>();
        window = w.get();
        return w;
    });
    if (progress.Start(HandleFromWidget(this), L"Import", L"", 0)) {
        // 43 is 3 of 7 as a rounded percentage, just as the bar value 25 further down is 120 of
        // 480.
        progress.SetText(L"Importing track_2024-05-01.gpx: 3 of 7", 43);
        QApplication::processEvents();
        ok = window->GetDialog()->grab().save(QString::fromStdString(Sibling(path, "progress"))) && ok;
        progress.Stop();
    }

    // The device transfer kit's dialog while its worker reports.
    CUPDialog kit(
        HandleFromWidget(this), [](UPDialogState&) { return true; }, nullptr, L"Receive tracks", true);
    // Refers to `kit`, which is declared first and so outlives it. The text and bar are filled by
    // hand here.
    QtUPDialog dialog(kit, this);
    dialog.GetText()->setText(QStringLiteral("eTrex 30\r\nRecords: 120 of 480"));
    dialog.GetBar()->setValue(25);
    dialog.show();
    QApplication::processEvents();
    ok = dialog.grab().save(QString::fromStdString(Sibling(path, "updialog"))) && ok;
    dialog.hide();

    // The drawn cursors, five to a row on grey, each with its resource id below.
    QImage sheet(5 * 56, 5 * 56, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so it is filled before painting.
    sheet.fill(QColor(200, 200, 200));
    QPainter painter(&sheet);
    for (size_t i = 0; i < kDrawnCursors.size(); ++i) {
        // Cells are 56 pixels square. Index 7 is column 2, row 1: the cursor goes to (124, 60) and
        // its number to a 16 pixel strip from y 94, ending at 110, inside the row's end at 112.
        // The sheet holds 25; a 26th would start at y 284, below its 280 pixels.
        QPoint at(static_cast<int>(i % 5) * 56 + 12, static_cast<int>(i / 5) * 56 + 4);
        painter.drawPixmap(at, CursorPixmap(kDrawnCursors[i]));
        painter.drawText(QRect(at.x() - 12, at.y() + 34, 56, 16), Qt::AlignCenter,
                         QString::number(static_cast<int>(kDrawnCursors[i])));
    }
    // Painting has to be finished before the image is saved.
    painter.end();
    ok = sheet.save(QString::fromStdString(Sibling(path, "cursors"))) && ok;
    return ok;
}

} // namespace uidemo
