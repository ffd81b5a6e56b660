/*
 * Puts a KeyboardPageModel on screen: the model holds the commands, the shortcuts and the selected
 * command, and the page shows them in a box and two lists. Handlers pass each change to the model
 * and then refill both lists from it, so the lists hold no state of their own. The index in the
 * command box and the model's selection must stay equal. m_copy is written only in OnOK.
 */
#include "shell/prefs/CPrefKeyboard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "model/settings/Settings.h"
#include "model/text/VersionInfo.h"
#include "model/ui/PromptFileName.h"
#include "platform/FileBytes.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/WindowLayer.h"
#include "platform/qt/ControlId.h"
#include "platform/qt/QtText.h"
#include "platform/qt/WindowHandle.h"
#include "shell/prefs/CDlgShortcut.h"

namespace {

constexpr wchar_t kFilter[] = L"Lomvarendo Keyboard (*.lvk)|*.lvk|all files (*.*)|*.*||";

} // namespace

CPrefKeyboard::CPrefKeyboard(Settings& copy, QWidget* parent)
    : CPrefPage(copy, 174, QStringLiteral("Keyboard Shortcuts"), parent)
{
    // Both hooks get their defaults here and can be replaced before the page is used.
    captureKey = &CDlgShortcut::Ask;
    // The owner window is looked up at the time of the call, when the page has its place in a
    // dialog.
    promptFile = [this](bool open) {
        if (open)
            return PromptFileName(true, std::nullopt, L"", OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, kFilter,
                                  HandleFromWidget(window()), 141, L"OptionsLoadDir");
        return PromptFileName(false, std::nullopt, L"", OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY, kFilter,
                              HandleFromWidget(window()), 140, L"OptionsSaveDir");
    };
}

CPrefKeyboard::~CPrefKeyboard() = default;

void CPrefKeyboard::OnInitDialog()
{
    // The other methods use m_model without a check, so this has to run before any of them.
    m_model =
        std::make_unique<shell::KeyboardPageModel>(m_copy.m_ShortcutsV2, m_copy.m_ShortcutsSetupRecentCmd);
    m_enable = Check(1048, QStringLiteral("Enable &Keyboard Shortcuts"));
    m_commands = Combo(1042, {});
    // Items go in in the model's order, so an index in the box is also an index in the model.
    // Sorting or filtering the box would break SetSelection and IndexOfCommand.
    for (const auto& command : m_model->GetCommands())
        m_commands->addItem(ToQString(command.path), command.id);
    m_shortcuts = new QListWidget(this);
    SetControlId(m_shortcuts, 1054);
    m_shortcuts->setSelectionMode(QAbstractItemView::ExtendedSelection);
    QPushButton* add = Button(1044, QStringLiteral("&Add..."));
    QPushButton* remove = Button(1045, QStringLiteral("D&elete"));
    auto* overviewBox = new QGroupBox(QStringLiteral("S&hortcut overview"), this);
    m_overview = new QTreeWidget(overviewBox);
    SetControlId(m_overview, 1015);
    m_overview->setColumnCount(2);
    m_overview->setHeaderHidden(true);
    m_overview->setRootIsDecorated(false);
    m_overview->setSelectionBehavior(QAbstractItemView::SelectRows);
    (new QVBoxLayout(overviewBox))->addWidget(m_overview);
    QPushButton* load = Button(1055, QStringLiteral("&Load..."));
    QPushButton* save = Button(1056, QStringLiteral("&Save..."));
    QPushButton* defaults = Button(1053, QStringLiteral("&Default"));

    auto* commandLabel = new QLabel(QStringLiteral("Command:"), this);
    auto* grid = new QGridLayout;
    grid->addWidget(commandLabel, 0, 0);
    grid->addWidget(m_commands, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Shortcuts:"), this), 1, 0, Qt::AlignTop);
    grid->addWidget(m_shortcuts, 1, 1, 2, 1);
    grid->addWidget(add, 1, 2);
    grid->addWidget(remove, 2, 2, Qt::AlignTop);
    auto* files = new QHBoxLayout;
    files->addWidget(load);
    files->addWidget(save);
    files->addStretch(1);
    files->addWidget(defaults);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_enable);
    layout->addLayout(grid);
    layout->addWidget(overviewBox, 1);
    layout->addLayout(files);
    m_shortcuts->setMaximumHeight(90);

    m_enable->setChecked(m_copy.m_ShortcutsEnable);
    // Set before the signals are connected, so the list is filled by hand below.
    m_commands->setCurrentIndex(m_model->GetSelection());
    FillCommandList();
    FillOverview();

    // Sent for changes from code as well, so a click in the overview also updates the model and
    // the list through this handler.
    connect(m_commands, &QComboBox::currentIndexChanged, this, [this](int index) {
        m_model->SetSelection(index);
        FillCommandList();
    });
    // The item is null when nothing is current any more.
    connect(m_overview, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (!item)
            return;
        const int index = m_model->IndexOfCommand(item->data(0, Qt::UserRole).toUInt());
        // A command that the model does not know gives a negative index and leaves the box as it
        // is.
        if (index >= 0)
            m_commands->setCurrentIndex(index);
    });
    connect(add, &QPushButton::clicked, this, [this] { OnAdd(); });
    connect(remove, &QPushButton::clicked, this, [this] { OnDelete(); });
    connect(load, &QPushButton::clicked, this, [this] { OnLoad(); });
    connect(save, &QPushButton::clicked, this, [this] { OnSave(); });
    connect(defaults, &QPushButton::clicked, this, [this] { OnDefault(); });
}

// Keeps the order of GetCommandShortcuts, since OnDelete passes row numbers of this list back to
// the model.
void CPrefKeyboard::FillCommandList()
{
    m_shortcuts->clear();
    for (const ShortcutEntry* entry : m_model->GetCommandShortcuts())
        m_shortcuts->addItem(ToQString(entry->text));
}

void CPrefKeyboard::FillOverview()
{
    // Stops the rebuild from sending currentItemChanged, which would move the command box to
    // another command.
    const QSignalBlocker block(m_overview);
    m_overview->clear();
    for (const auto& row : m_model->GetOverview()) {
        auto* item = new QTreeWidgetItem(m_overview, {ToQString(row.keyText), ToQString(row.command)});
        // The id sits in column 0, where the currentItemChanged handler looks for it whichever
        // column was clicked.
        item->setData(0, Qt::UserRole, row.id);
    }
    // Done after the rows are in, as the widths come from their texts.
    m_overview->resizeColumnToContents(0);
    m_overview->resizeColumnToContents(1);
}

void CPrefKeyboard::OnAdd()
{
    uint16_t key = 0;
    uint8_t flags = 0;
    // A cancel in the capture dialog leaves the model untouched.
    if (!captureKey || !captureKey(this, key, flags))
        return;
    bool reassign = false;
    // The values follow the field order of ACCEL: flags, key, command. The command is cut to 16
    // bits because that is all the field holds.
    const ACCEL accel{flags, key, static_cast<uint16_t>(m_model->GetSelectedCommand())};
    if (const ShortcutEntry* existing = m_model->FindConflict(accel)) {
        // Anything but Yes drops the new key and leaves the existing shortcut in place.
        if (MessageBox(HandleFromWidget(window()), m_model->ConflictQuestion(*existing), GetAppName(),
                       MB_YESNOCANCEL | MB_ICONWARNING) != IDYES)
            return;
        reassign = true;
    }
    // reassign is true only after the user has agreed to take the key from its present shortcut.
    m_model->AddShortcut(key, flags, reassign);
    FillCommandList();
    FillOverview();
}

void CPrefKeyboard::OnDelete()
{
    std::vector<int> rows;
    for (int i = 0; i < m_shortcuts->count(); ++i)
        if (m_shortcuts->item(i)->isSelected())
            rows.push_back(i);
    // Does nothing without a selection and, unlike the gestures page, gives no warning.
    if (rows.empty())
        return;
    // The rows are ascending positions in the selected command's list, so the model's selection
    // must not change before this call.
    m_model->DeleteShortcuts(rows);
    FillCommandList();
    FillOverview();
}

void CPrefKeyboard::OnLoad()
{
    const std::wstring path = promptFile ? promptFile(true) : std::wstring();
    if (path.empty())
        return;
    FileBytes bytes;
    if (!bytes.Read(std::filesystem::path(path))) {
        MessageBox(HandleFromWidget(window()), L"Failed to open file.", L"Load Shortcuts",
                   MB_OK | MB_ICONWARNING);
        return;
    }
    // On failure the lists are not refilled and the user gets a message.
    if (!m_model->LoadBytes(std::string(bytes.GetBytes()))) {
        MessageBox(HandleFromWidget(window()), L"Failed to import data.", L"Load Shortcuts",
                   MB_OK | MB_ICONWARNING);
        return;
    }
    FillCommandList();
    FillOverview();
}

void CPrefKeyboard::OnSave()
{
    const std::wstring path = promptFile ? promptFile(false) : std::wstring();
    if (path.empty())
        return;
    // Writes the shortcuts as the page shows them now, whether or not they are ever accepted with
    // OK.
    if (!m_model->SaveFile(std::filesystem::path(path)))
        MessageBox(HandleFromWidget(window()), L"Unable to open file.", L"Save Shortcuts",
                   MB_OK | MB_ICONWARNING);
}

// Resets the check box and the shortcuts on the page; m_copy keeps the old values until OnOK.
void CPrefKeyboard::OnDefault()
{
    m_enable->setChecked(DefaultSettings().m_ShortcutsEnable);
    m_model->LoadDefault();
    FillCommandList();
    FillOverview();
}

void CPrefKeyboard::OnOK()
{
    // An empty command box leaves the remembered command as it was.
    if (m_commands->currentIndex() >= 0)
        m_copy.m_ShortcutsSetupRecentCmd = static_cast<int>(m_model->GetSelectedCommand());
    std::string bytes;
    // Saves into a local string first, so that a failure leaves the stored shortcuts untouched.
    if (m_model->SaveBytes(bytes))
        m_copy.m_ShortcutsV2 = bytes;
    m_copy.m_ShortcutsEnable = m_enable->isChecked();
}
