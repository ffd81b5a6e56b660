/*
 * Builds the map analysis window and connects each menu command to a report function. A command
 * collects the map path, TYP path and mode it needs, asks for a box, file or folder where one is
 * required, and hands the resulting report to Show, which replaces the output text. GetMapPath and
 * GetTypPath read the edit fields and fall back to the paths given to the constructor. Field
 * texts, mode and window placement are loaded at construction and written back by the destructor.
 */
#include "garmin/ui/CDlgGarminMapAnalysis.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QFontDatabase>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

#include "model/settings/Profile.h"
#include "platform/NativePath.h"
#include "platform/qt/BusyCursor.h"
#include "platform/qt/DialogPlacement.h"
#include "platform/qt/Monitor.h"
#include "platform/qt/QtText.h"
#include "resources/CommandIds.h"

namespace {

// The report's progress: keeps the window alive while the scan runs.
bool PumpScan(unsigned, unsigned, void*)
{
    // Handles pending window events between scan steps, so the window goes on painting during a
    // long report.
    QApplication::processEvents();
    return true;
}

} // namespace

CDlgGarminMapAnalysis::CDlgGarminMapAnalysis(QWidget* parent, const std::wstring& mapPath,
                                             const std::wstring& typPath)
    : QDialog(parent), m_mapPathInitial(mapPath), m_typPathInitial(typPath), m_menu(new QMenuBar(this)),
      m_mapPath(new QLineEdit(this)), m_typPath(new QLineEdit(this)),
      m_modes{new QRadioButton(QStringLiteral("&Disable typ file, use internal defaults"), this),
              new QRadioButton(QStringLiteral("Use typ file from &img"), this),
              new QRadioButton(QStringLiteral("Use &external typ file from path"), this)},
      m_output(new QPlainTextEdit(this))
{
    setWindowTitle(ToQString(kCaption));
    setSizeGripEnabled(true);
    QMenu* commands = m_menu->addMenu(QStringLiteral("&Commands"));
    // The command id is kept as the action's data, which is what FindCommand searches for.
    auto add = [&](unsigned id, const char* text, auto handler) {
        QAction* action = commands->addAction(QString::fromUtf8(text));
        action->setData(id);
        connect(action, &QAction::triggered, this, handler);
    };
    add(kCmdListDefined, "List &Defined Elements", [this] { OnListElements(false); });
    add(kCmdListUndefined, "List &Undefined Elements", [this] { OnListElements(true); });
    add(kCmdListTiles, "List &Tiles", [this] { OnListTiles(); });
    add(kCmdListBoxTiles, "List Bounding Bo&x Tiles ...", [this] { OnListBoxTiles(); });
    add(kCmdListSubdivs, "List Subdiv &Boundaries", [this] { OnListSubdivBoundaries(); });
    commands->addSeparator();
    add(kCmdExtractTyp, "Extract Typ &File ...", [this] { OnExtractTypFile(); });
    commands->addSeparator();
    add(kCmdExtractEmbeddedImages, "Extract Images from Em&bedded Typ ...",
        [this] { OnExtractEmbeddedTypImages(); });
    add(kCmdExtractTypImages, "Extract Images from Ty&p File ...", [this] { OnExtractTypFileImages(); });
    commands->addSeparator();
    add(kCmdFileClose, "&Quit", [this] { reject(); });

    QFont courier = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    m_output->setFont(courier);
    m_output->setReadOnly(true);
    m_output->setLineWrapMode(QPlainTextEdit::NoWrap);

    auto* mapLabel =
        new QLabel(QStringLiteral("Map &path (img-file or directory, leave empty for current map)"), this);
    mapLabel->setBuddy(m_mapPath);
    auto* typLabel = new QLabel(QStringLiteral("Typ &file (leave empty for current map)"), this);
    typLabel->setBuddy(m_typPath);
    auto* browseMap = new QPushButton(QStringLiteral("..."), this);
    auto* browseTyp = new QPushButton(QStringLiteral("..."), this);
    // Push buttons in a QDialog are auto-default; without this, Enter in a path field could open a
    // file dialog.
    browseMap->setAutoDefault(false);
    browseTyp->setAutoDefault(false);
    connect(browseMap, &QPushButton::clicked, this,
            [this] { Browse(m_mapPath, QStringLiteral("Open Garmin Map")); });
    connect(browseTyp, &QPushButton::clicked, this,
            [this] { Browse(m_typPath, QStringLiteral("Open Typ File")); });

    auto* layout = new QGridLayout(this);
    layout->setMenuBar(m_menu);
    layout->addWidget(mapLabel, 0, 0, 1, 2);
    layout->addWidget(m_mapPath, 1, 0);
    layout->addWidget(browseMap, 1, 1);
    layout->addWidget(typLabel, 2, 0, 1, 2);
    layout->addWidget(m_typPath, 3, 0);
    layout->addWidget(browseTyp, 3, 1);
    // The three modes take grid rows 4 to 6; the output follows in row 7, the only row that
    // stretches.
    for (int i = 0; i < 3; ++i)
        layout->addWidget(m_modes[i], 4 + i, 0, 1, 2);
    layout->addWidget(m_output, 7, 0, 1, 2);
    layout->setRowStretch(7, 1);
    layout->setColumnStretch(0, 1);
    resize(620, 560);
    // The default size is set before this, so that a restored placement can replace it, and the
    // fit to the monitor comes last so that it acts on the final geometry.
    RestoreDialogPlacement(this, kSection, false);
    FitWindowToMonitor(this);

    m_mapPath->setText(ToQString(ProfileGetString(kSection, L"PathMap", L"")));
    m_typPath->setText(ToQString(ProfileGetString(kSection, L"PathTyp", L"")));
    // With nothing stored the mode is 1; a stored number outside 0 to 2, such as 7, selects button
    // 0, so one button is checked from the start.
    int mode = ProfileGetInt(kSection, L"TypMode", 1);
    m_modes[mode >= 0 && mode <= 2 ? mode : 0]->setChecked(true);
}

CDlgGarminMapAnalysis::~CDlgGarminMapAnalysis()
{
    // Saves the field texts themselves, not GetMapPath's result: an empty field stays empty and
    // goes on following the current map next time. The child widgets can still be read here,
    // because QWidget's destructor deletes them later.
    ProfileWriteString(kSection, L"PathMap", FromQString(m_mapPath->text()));
    ProfileWriteString(kSection, L"PathTyp", FromQString(m_typPath->text()));
    ProfileWriteInt(kSection, L"TypMode", static_cast<int>(GetTypMode()));
    KeepDialogPlacement(this, kSection);
}

std::wstring CDlgGarminMapAnalysis::GetMapPath() const
{
    std::wstring field = FromQString(m_mapPath->text());
    return field.empty() ? m_mapPathInitial : field;
}

std::wstring CDlgGarminMapAnalysis::GetTypPath() const
{
    std::wstring field = FromQString(m_typPath->text());
    return field.empty() ? m_typPathInitial : field;
}

GarminTypMode CDlgGarminMapAnalysis::GetTypMode() const
{
    // The button's index is the enum value and also the number stored as TypMode, so the button
    // order, GarminTypMode and saved settings must stay in step.
    for (int i = 0; i < 3; ++i)
        if (m_modes[i]->isChecked())
            return static_cast<GarminTypMode>(i);
    return GarminTypMode::Defaults;
}

QAction* CDlgGarminMapAnalysis::FindCommand(unsigned id) const
{
    // The menu bar's own actions stand for the menus, so the commands are one level down. Ids must
    // be non-zero: a separator has no data, and that reads as 0.
    for (QAction* menu : m_menu->actions())
        if (menu->menu())
            for (QAction* action : menu->menu()->actions())
                if (action->data().toUInt() == id)
                    return action;
    return nullptr;
}

void CDlgGarminMapAnalysis::Show(const GarminReport& report)
{
    m_output->setPlainText(ToQString(report.text));
    // A report can point at the path field it concerns, and the focus then moves there for
    // correction; with other values the focus stays where it is.
    if (report.focus == GarminReportFocus::MapPath)
        m_mapPath->setFocus();
    else if (report.focus == GarminReportFocus::TypPath)
        m_typPath->setFocus();
}

void CDlgGarminMapAnalysis::Browse(QLineEdit* field, const QString& title)
{
    // Cancelling the dialog returns an empty string, and the field then keeps its text.
    QString path = QFileDialog::getOpenFileName(this, title, field->text(), QStringLiteral("All Files (*)"));
    if (!path.isEmpty())
        field->setText(path);
}

void CDlgGarminMapAnalysis::OnListElements(bool undefinedOnly)
{
    // Paths and mode are read before the scan starts, so edits made while PumpScan handles events
    // do not affect the running report.
    const GarminReport report = BusyCursor::Run([&] {
        return ListElements(GetMapPath(), GetTypPath(), GetTypMode(), undefinedOnly, PumpScan, nullptr);
    });
    Show(report);
}

void CDlgGarminMapAnalysis::OnListTiles()
{
    const GarminReport report = BusyCursor::Run([&] { return ListTiles(GetMapPath()); });
    Show(report);
}

void CDlgGarminMapAnalysis::OnListBoxTiles(const std::wstring* box)
{
    // The field's text is used as it stands, without the fallback of GetMapPath; it is read once,
    // so the cancel message and the report name the same path.
    const std::wstring field = FromQString(m_mapPath->text());
    std::wstring text;
    if (box) {
        text = *box;
    } else {
        // The first prompt shows the expected form as its text. Each answer is stored back into
        // the same variable, so after a warning the user corrects the last entry instead of typing
        // it again. Only an empty warning or Cancel ends the loop.
        QString input = QStringLiteral("BOX: <latFrom>,<lonFrom>,<latTo>,<lonTo>");
        for (;;) {
            bool ok = false;
            input = QInputDialog::getText(
                this, QStringLiteral("List Boundary Box Tiles"),
                QStringLiteral("Please specify boundary box (Menu-Edit-Copy Boundary Box)"),
                QLineEdit::Normal, input, &ok);
            if (!ok) {
                // Cancelling also produces a report, so the output does not go on showing the
                // result of an earlier command.
                GarminReport cancelled;
                cancelled.text = L"List Boundary Box Tiles\n-----------------------\nmap path: \"" + field +
                                 L"\"\n\nCommand canceled by user request.\n";
                Show(cancelled);
                return;
            }
            std::wstring warning = ValidateBoxInput(FromQString(input));
            if (warning.empty())
                break;
            QMessageBox::warning(this, windowTitle(), ToQString(warning));
        }
        text = FromQString(input);
    }
    const GarminReport report = BusyCursor::Run([&] { return ListBoxTiles(field, text); });
    Show(report);
}

void CDlgGarminMapAnalysis::OnListSubdivBoundaries()
{
    const GarminReport report =
        BusyCursor::Run([&] { return ListSubdivBoundaries(FromQString(m_mapPath->text())); });
    Show(report);
}

void CDlgGarminMapAnalysis::OnExtractTypFile(const std::wstring* output)
{
    std::wstring path;
    if (output) {
        path = *output;
    } else {
        // The suggested name is the map path with the ending added, not exchanged: maps/a.img
        // becomes maps/a.img.typ.
        QString chosen =
            QFileDialog::getSaveFileName(this, QStringLiteral("Save Typ File"),
                                         ToQString(GetMapPath() + L".typ"), QStringLiteral("All Files (*)"));
        path = FromQString(chosen);
    }
    // A cancelled dialog does not stop the command: the report function gets an empty path and its
    // report is shown. NativePath is called only for a path that is not empty.
    Show(ExtractTypFile(GetMapPath(), GetTypMode(),
                        path.empty() ? std::filesystem::path() : NativePath(path)));
}

ChooseFolder CDlgGarminMapAnalysis::FolderChooser(const std::wstring* folder)
{
    // No dialog opens until the report function calls this closure. It captures the window and the
    // folder pointer, not a copy of the text, so both must outlive the call.
    return [this, folder]() -> std::filesystem::path {
        std::wstring chosen;
        if (folder) {
            chosen = *folder;
        } else {
            const QString start = ToQString(ProfileGetString(kSection, L"ImageExtractPath", L""));
            chosen = FromQString(
                QFileDialog::getExistingDirectory(this, QStringLiteral("Select Output Folder"), start));
        }
        // Returning before the write keeps the previously remembered folder when the user cancels.
        if (chosen.empty())
            return {};
        ProfileWriteString(kSection, L"ImageExtractPath", chosen);
        return NativePath(chosen);
    };
}

void CDlgGarminMapAnalysis::OnExtractEmbeddedTypImages(const std::wstring* folder)
{
    // Takes the map path, whereas OnExtractTypFileImages takes the TYP path; the mode buttons play
    // no part in either.
    Show(ExtractEmbeddedTypImages(GetMapPath(), FolderChooser(folder)));
}

void CDlgGarminMapAnalysis::OnExtractTypFileImages(const std::wstring* folder)
{
    Show(ExtractTypFileImages(GetTypPath(), FolderChooser(folder)));
}
