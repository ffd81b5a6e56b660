/*
 * Edits a private gesture set, m_set, that is loaded from m_copy when the page opens and written
 * back in OnOK. Two lists are views of that set: m_samples shows the command chosen in m_commands,
 * m_overview shows the gestures of the commands in the box. The handlers change the set first,
 * then bring the lists in line and set m_dirty, which puts off the slow training until test, save
 * or OK. The item data differs between the lists: a sample id in m_samples, a command id in
 * m_overview.
 */
#include "shell/prefs/CPrefGestures.h"

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/settings/Settings.h"
#include "model/text/VersionInfo.h"
#include "model/ui/GestureText.h"
#include "model/ui/PromptFileName.h"
#include "platform/AtomicFile.h"
#include "platform/FileBytes.h"
#include "platform/gui/MenuIterator.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/WindowLayer.h"
#include "platform/qt/BusyCursor.h"
#include "platform/qt/ControlId.h"
#include "platform/qt/QtText.h"
#include "platform/qt/WindowHandle.h"
#include "resources/MainMenu.h"
#include "shell/gestures/CDlgGesturesAdd.h"
#include "shell/gestures/CDlgGesturesTest.h"
#include "shell/gestures/CDlgMenuCmdSelect.h"
#include "shell/gestures/GestureItemDelegate.h"

namespace {

// Pairs of shown text and pattern, parted by "|" and closed by "||".
constexpr wchar_t kFilter[] = L"Lomvarendo Gestures (*.lvg)|*.lvg|all files (*.*)|*.*||";
// Given both to the menu walk that fills the command box and to m_names.
constexpr wchar_t kSeparator[] = L" - ";

// Trains under the wait cursor: a hundred epochs take a moment on a large set.
void TrainWithWaitCursor(GestureSet& set)
{
    // Lives to the end of the function, so the cursor covers the whole training.
    const BusyCursor busy;
    set.Train(GestureSet::kTrainingEpochs);
}

} // namespace

// Sets the default dialogs and prompts here, before any control exists, so that a caller can
// replace them before the page is used.
CPrefGestures::CPrefGestures(Settings& copy, QWidget* parent)
    : CPrefPage(copy, 156, QStringLiteral("Mouse Gestures"), parent), m_set(16), m_names(true, kSeparator)
{
    runAdd = [](QWidget* owner) { return CDlgGesturesAdd::Ask(owner); };
    // The dialog works on the set it is handed by reference, which in OnTest is the page's own
    // m_set and not a copy.
    runTest = [](QWidget* owner, GestureSet& set, const MenuCommandNames& names) {
        CDlgGesturesTest dialog(set, names, owner);
        dialog.exec();
    };
    selectCommand = [](QWidget* owner, const std::wstring& caption, unsigned& cmd) {
        return CDlgMenuCmdSelect::Ask(owner, caption, cmd);
    };
    // The owner window is looked up at each call, not now, because the page may only later be
    // placed in its dialog. Opening demands an existing file; saving asks before it overwrites
    // one.
    promptFile = [this](bool open) {
        if (open)
            return PromptFileName(true, std::nullopt, L"", OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, kFilter,
                                  HandleFromWidget(window()), 136, L"OptionsLoadDir");
        return PromptFileName(false, std::nullopt, L"", OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY, kFilter,
                              HandleFromWidget(window()), 135, L"OptionsSaveDir");
    };
}

CPrefGestures::~CPrefGestures() = default;

// Builds the controls, shows the stored values and connects the signals last, so that filling the
// controls does not run the handlers. The lists must exist before SelectCommand, which fills
// m_samples.
void CPrefGestures::OnInitDialog()
{
    // With nothing stored the set stays as it was constructed.
    if (!m_copy.m_GesturesV2.empty())
        m_set.Load(m_copy.m_GesturesV2);
    m_enable = Check(1048, QStringLiteral("Enable &Mouse Gestures (draw gesture with right button pressed)"));
    m_commands = Combo(1042, {});
    // Without a menu the command box stays empty and GetSelectedCommand gives 0.
    if (MenuPtr menu = LoadMenuResource(kMainMenu)) {
        CMenuIterator it(*menu);
        std::wstring path;
        // A command that sits in two menus gets two items with the same id; SelectCommand and
        // FillOverview both allow for that.
        while (it.Next())
            if (it.IsCommand() && it.GetItemPath(path, kSeparator))
                m_commands->addItem(ToQString(path), it.GetItemID());
    }
    auto list = [this](int id) {
        auto* widget = new QListWidget(this);
        SetControlId(widget, id);
        // A view does not take ownership of its delegate, so the list is made its parent to have
        // it freed.
        widget->setItemDelegate(new GestureItemDelegate(widget));
        widget->setUniformItemSizes(true);
        return widget;
    };
    m_samples = list(1054);
    m_samples->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_overview = list(1015);
    m_overview->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QPushButton* add = Button(1044, QStringLiteral("&Add..."));
    QPushButton* remove = Button(1045, QStringLiteral("D&elete"));
    QPushButton* reassign = Button(1046, QStringLiteral("&Re-assign..."));
    QPushButton* test = Button(1047, QStringLiteral("&Test"));
    QPushButton* removeAll = Button(1049, QStringLiteral("De&lete All"));
    QPushButton* load = Button(1055, QStringLiteral("&Load..."));
    QPushButton* save = Button(1056, QStringLiteral("&Save..."));
    QPushButton* defaults = Button(1053, QStringLiteral("&Default"));

    auto* commandBox = new QGroupBox(QStringLiteral("&Command overview"), this);
    auto* commandGrid = new QGridLayout(commandBox);
    commandGrid->addWidget(new QLabel(QStringLiteral("Command:"), commandBox), 0, 0);
    // Adding a control to the box's layout also makes the box its parent, so it does not matter
    // that it was created on the page.
    commandGrid->addWidget(m_commands, 0, 1, 1, 4);
    commandGrid->addWidget(new QLabel(QStringLiteral("Gestures:"), commandBox), 1, 0, Qt::AlignTop);
    commandGrid->addWidget(m_samples, 1, 1, 1, 4);
    commandGrid->addWidget(add, 2, 1);
    commandGrid->addWidget(remove, 2, 2);
    commandGrid->addWidget(reassign, 2, 3);
    commandGrid->addWidget(test, 2, 4);
    auto* overviewBox = new QGroupBox(QStringLiteral("&Gesture overview"), this);
    auto* overviewGrid = new QGridLayout(overviewBox);
    overviewGrid->addWidget(new QLabel(QStringLiteral("Gestures:"), overviewBox), 0, 0, Qt::AlignTop);
    overviewGrid->addWidget(m_overview, 0, 1, 1, 4);
    overviewGrid->addWidget(removeAll, 1, 1);
    overviewGrid->addWidget(load, 1, 2);
    overviewGrid->addWidget(save, 1, 3);
    overviewGrid->addWidget(defaults, 1, 4);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_enable);
    layout->addWidget(commandBox, 1);
    layout->addWidget(overviewBox, 1);

    // A remembered command that is no longer in the menu changes nothing here, which is why the
    // next lines make sure of a selection and fill the list once more.
    SelectCommand(static_cast<unsigned>(m_copy.m_GesturesSetupRecentCmd));
    if (m_commands->currentIndex() < 0 && m_commands->count() > 0)
        m_commands->setCurrentIndex(0);
    m_enable->setChecked(m_copy.m_GesturesEnable);
    FillCommandList();
    FillOverview();

    // This signal comes only from a choice by the user. Code that sets the index has to refill the
    // list itself, as SelectCommand does.
    connect(m_commands, &QComboBox::activated, this, [this] { FillCommandList(); });
    // Row -1 means that no item is current. SelectCommand leaves the overview alone, so the click
    // cannot loop back here.
    connect(m_overview, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row < 0)
            return;
        SelectCommand(m_overview->item(row)->data(Qt::UserRole).toUInt());
    });
    connect(add, &QPushButton::clicked, this, [this] { OnAdd(); });
    connect(remove, &QPushButton::clicked, this, [this] { OnDelete(); });
    connect(reassign, &QPushButton::clicked, this, [this] { OnReassign(); });
    connect(test, &QPushButton::clicked, this, [this] { OnTest(); });
    connect(removeAll, &QPushButton::clicked, this, [this] { OnDeleteAll(); });
    connect(load, &QPushButton::clicked, this, [this] { OnLoad(); });
    connect(save, &QPushButton::clicked, this, [this] { OnSave(); });
    connect(defaults, &QPushButton::clicked, this, [this] { OnDefault(); });
}

unsigned CPrefGestures::GetSelectedCommand() const
{
    // The null check lets this be called before OnInitDialog has made the box.
    return m_commands && m_commands->currentIndex() >= 0 ? m_commands->currentData().toUInt() : 0;
}

void CPrefGestures::SelectCommand(unsigned cmd)
{
    // The last item of the command, as a command may sit in several menus.
    for (int i = m_commands->count() - 1; i >= 0; --i)
        if (m_commands->itemData(i).toUInt() == cmd) {
            m_commands->setCurrentIndex(i);
            // Needed even when the index is unchanged, since setting it from code does not send
            // the signal that refills the list.
            FillCommandList();
            return;
        }
}

void CPrefGestures::FillCommandList()
{
    m_samples->clear();
    // A command without gestures has no entry in the set, which leaves the list empty.
    const Gesture* gesture = m_set.Find(static_cast<int>(GetSelectedCommand()));
    if (!gesture)
        return;
    for (const auto& [id, angles] : gesture->samples) {
        auto* item = new QListWidgetItem(ToQString(FormatGestureText(angles, L"")), m_samples);
        // OnDelete and OnReassign read this id to find the sample in the set, so each item must
        // carry one.
        item->setData(Qt::UserRole, id);
    }
}

void CPrefGestures::FillOverview()
{
    // Rebuilding would otherwise reach the currentRowChanged handler, which could switch the
    // command box under the user.
    const QSignalBlocker block(m_overview);
    m_overview->clear();
    std::set<unsigned> seen;
    for (int i = 0; i < m_commands->count(); ++i) {
        const unsigned cmd = m_commands->itemData(i).toUInt();
        // Lists a command once, under its first path. If it sits at items 3 and 9, the text comes
        // from item 3, while a click selects item 9, because SelectCommand searches from the end.
        if (!seen.insert(cmd).second)
            continue;
        const Gesture* gesture = m_set.Find(static_cast<int>(cmd));
        if (!gesture)
            continue;
        std::wstring name = FromQString(m_commands->itemText(i));
        std::wstring menuName;
        // The name stored with the gesture is added only when it differs from the menu's name or
        // the menu has none: path "A - B" with the stored name "C" gives "A - B (C)".
        if (!gesture->name.empty() && (!m_names.Find(cmd, menuName) || menuName != gesture->name))
            name += L" (" + gesture->name + L")";
        for (const auto& [id, angles] : gesture->samples) {
            auto* item = new QListWidgetItem(ToQString(FormatGestureText(angles, name)), m_overview);
            item->setData(Qt::UserRole, cmd);
        }
    }
}

// Makes the set ready for use, at no cost if nothing changed since the last training or load.
// Whoever edits m_set must set m_dirty, or the edit is used untrained.
void CPrefGestures::TrainIfDirty()
{
    if (!m_dirty)
        return;
    TrainWithWaitCursor(m_set);
    m_dirty = false;
}

// True means at least one row, so callers simply stop on false. The ascending order is what lets
// them remove items from the back.
bool CPrefGestures::SelectedSamples(std::vector<int>& rows)
{
    rows.clear();
    for (int i = 0; i < m_samples->count(); ++i)
        if (m_samples->item(i)->isSelected())
            rows.push_back(i);
    if (rows.empty() && m_samples->count() > 0)
        Warn(m_samples, L"Please select at least one gesture.");
    return !rows.empty();
}

void CPrefGestures::OnAdd()
{
    // A missing hook counts as a cancel.
    const std::wstring text = runAdd ? runAdd(this) : std::wstring();
    if (text.empty())
        return;
    std::vector<double> directions;
    std::wstring name;
    ParseGestureText(text, directions, name);
    // A negative id means that no sample was added, so lists and flag stay as they are.
    const int id = m_set.AddSample(static_cast<int>(GetSelectedCommand()), directions);
    if (id < 0)
        return;
    // Appends one item in place of a refill; it needs the new id so that it can be deleted or
    // re-assigned later.
    auto* item = new QListWidgetItem(ToQString(text), m_samples);
    item->setData(Qt::UserRole, id);
    FillOverview();
    m_dirty = true;
}

void CPrefGestures::OnDelete()
{
    std::vector<int> rows;
    if (!SelectedSamples(rows))
        return;
    const int cmd = static_cast<int>(GetSelectedCommand());
    // Goes from the last row to the first so that the remaining row numbers stay valid. With rows
    // 1 and 3, taking 1 first would move 3 to 2.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        m_set.RemoveSample(cmd, m_samples->item(*it)->data(Qt::UserRole).toInt());
        // takeItem hands the item over to the caller, who has to delete it.
        delete m_samples->takeItem(*it);
    }
    FillOverview();
    m_dirty = true;
}

void CPrefGestures::OnReassign()
{
    std::vector<int> rows;
    if (!SelectedSamples(rows))
        return;
    // Kept apart because the picker starts from cmd and overwrites it.
    const unsigned old = GetSelectedCommand();
    unsigned cmd = old;
    // A cancel or the same command leaves everything alone. So does a command that is not in the
    // box, as its gestures could not be shown in either list.
    if (!selectCommand || !selectCommand(this, L"Re-assign Gestures", cmd) || cmd == old ||
        m_commands->findData(cmd) < 0)
        return;
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        const int id = m_samples->item(*it)->data(Qt::UserRole).toInt();
        if (const std::vector<double>* sample = m_set.GetSample(static_cast<int>(old), id)) {
            // The pointer comes from m_set, which AddSample is about to change, so the angles are
            // copied out first.
            const std::vector<double> copy = *sample;
            m_set.AddSample(static_cast<int>(cmd), copy);
            m_set.RemoveSample(static_cast<int>(old), id);
        }
        delete m_samples->takeItem(*it);
    }
    m_dirty = true;
    // Moves the page to the target command, where the moved gestures now appear.
    SelectCommand(cmd);
    FillCommandList();
    FillOverview();
}

void CPrefGestures::OnDeleteAll()
{
    // No and Cancel both keep the gestures.
    if (MessageBox(HandleFromWidget(window()), L"Want to delete all gestures?", GetAppName(),
                   MB_YESNOCANCEL | MB_ICONQUESTION) != IDYES)
        return;
    m_set.Clear();
    // The emptied set counts as an edit too, and reaches m_copy only through OnOK.
    m_dirty = true;
    FillCommandList();
    FillOverview();
}

void CPrefGestures::OnTest()
{
    // Comes before the dialog so that it tests the gestures as now edited.
    TrainIfDirty();
    if (runTest)
        runTest(this, m_set, m_names);
}

void CPrefGestures::OnLoad()
{
    const std::wstring path = promptFile ? promptFile(true) : std::wstring();
    if (path.empty())
        return;
    FileBytes bytes;
    if (!bytes.Read(std::filesystem::path(path))) {
        MessageBox(HandleFromWidget(window()), L"Failed to open file.", L"Load Gestures",
                   MB_OK | MB_ICONWARNING);
        return;
    }
    // A file that does not load leaves the page's set as it was.
    GestureSet loaded(16);
    // Only a trial: the bytes go into the page's set once they have proved loadable.
    if (!loaded.Load(bytes.GetBytes())) {
        MessageBox(HandleFromWidget(window()), L"Failed to import data.", L"Load Gestures",
                   MB_OK | MB_ICONWARNING);
        return;
    }
    m_set.Load(bytes.GetBytes());
    // A loaded set is taken as trained, so edits pending before the load no longer matter.
    m_dirty = false;
    FillCommandList();
    FillOverview();
}

void CPrefGestures::OnSave()
{
    const std::wstring path = promptFile ? promptFile(false) : std::wstring();
    if (path.empty())
        return;
    // Trains first so that the file holds the set with its latest edits learned.
    TrainIfDirty();
    std::string bytes;
    // Nothing is written if the set cannot be turned into bytes; both failures give the same
    // message.
    if (!m_set.Save(bytes) || !WriteFileAtomically(std::filesystem::path(path), bytes))
        MessageBox(HandleFromWidget(window()), L"Unable to open file.", L"Save Gestures",
                   MB_OK | MB_ICONWARNING);
}

void CPrefGestures::OnDefault()
{
    // Changes the check box alone; the setting follows in OnOK.
    m_enable->setChecked(DefaultSettings().m_GesturesEnable);
    std::string bytes;
    LoadDefaultGestureBlob(bytes);
    if (!m_set.Load(bytes))
        return;
    // The default set is used as it comes, without training.
    m_dirty = false;
    FillCommandList();
    FillOverview();
}

void CPrefGestures::OnOK()
{
    // With an empty box the remembered command is kept instead of being replaced by 0.
    if (m_commands->currentIndex() >= 0)
        m_copy.m_GesturesSetupRecentCmd = static_cast<int>(GetSelectedCommand());
    // Must come before Save, so that the stored bytes are those of a trained set.
    TrainIfDirty();
    m_set.Save(m_copy.m_GesturesV2);
    m_copy.m_GesturesEnable = m_enable->isChecked();
}
