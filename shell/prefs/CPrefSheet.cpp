#include "shell/prefs/CPrefSheet.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "model/settings/Settings.h"
#include "platform/gui/HelpContext.h"
#include "platform/qt/ControlId.h"
#include "shell/prefs/CPrefPage.h"
#include "shell/prefs/PrefPageRules.h"

namespace {

constexpr uint32_t kDialogHelpBase = 0x20000;

// The room the largest page asks for, measured once a run on pages over a scratch copy of
// the default settings; the sheet's own pages are still made only when first shown.
QSize PageArea()
{
    static QSize area;
    if (area.isValid())
        return area;
    Settings scratch = DefaultSettings();
    QStackedWidget stack;
    QSize largest(0, 0);
    for (CPrefPage* page : shell::MakePrefPages(scratch, &stack)) {
        stack.addWidget(page);
        page->EnsureInitialised();
        largest = largest.expandedTo(page->sizeHint()).expandedTo(page->minimumSizeHint());
    }
    area = largest;
    return area;
}

} // namespace

CPrefSheet::CPrefSheet(Settings& copy, int startPage, QWidget* parent, IMapTileServerFactory* tileServers)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Preferences"));
    m_tree = new QTreeWidget(this);
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(false);
    m_tree->setFixedWidth(kTreeWidth);
    m_caption = new QLabel(this);
    QFont captionFont = m_caption->font();
    captionFont.setBold(true);
    m_caption->setFont(captionFont);
    m_caption->setFrameShape(QFrame::StyledPanel);
    m_caption->setMargin(4);
    m_stack = new QStackedWidget(this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    SetControlId(buttons->button(QDialogButtonBox::Ok), 1);
    SetControlId(buttons->button(QDialogButtonBox::Cancel), 2);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // Every page gets the room of the largest, so that the sheet keeps one size whichever
    // page it opens on or shows.
    m_stack->setMinimumSize(PageArea());
    m_pages = shell::MakePrefPages(copy, m_stack, tileServers);
    for (CPrefPage* page : m_pages) {
        m_stack->addWidget(page);
        new QTreeWidgetItem(m_tree, QStringList(page->GetTitle()));
    }

    auto* right = new QVBoxLayout;
    right->addWidget(m_caption);
    right->addWidget(m_stack, 1);
    auto* top = new QHBoxLayout;
    top->addWidget(m_tree);
    top->addLayout(right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(buttons);

    connect(m_tree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current, QTreeWidgetItem*) { OnTreeSelection(current); });
    SetActivePage(shell::ClampPrefPage(startPage));
    // The dialog gives the focus to its first control when it shows; the tree takes it then,
    // so that the arrow keys walk the pages at once.
    QTimer::singleShot(0, m_tree, [tree = m_tree] { tree->setFocus(Qt::OtherFocusReason); });
}

CPrefPage* CPrefSheet::GetPage(int index) const
{
    return index >= 0 && index < GetPageCount() ? m_pages[static_cast<size_t>(index)] : nullptr;
}

bool CPrefSheet::SetActivePage(int index)
{
    CPrefPage* page = GetPage(index);
    if (!page)
        return false;
    if (index != m_active) {
        if (CPrefPage* old = GetPage(m_active); old && !old->OnKillActive()) {
            // The row goes back to the page that stays, now and once more after the click
            // that asked has been handled: the list selects the clicked row after this.
            SelectActiveRow();
            QTimer::singleShot(0, this, [this] { SelectActiveRow(); });
            return false;
        }
        page->EnsureInitialised();
        m_active = index;
        m_stack->setCurrentWidget(page);
        m_caption->setText(page->GetTitle());
    }
    const QSignalBlocker block(m_tree);
    m_tree->setCurrentItem(m_tree->topLevelItem(index));
    return true;
}

void CPrefSheet::SelectActiveRow()
{
    const QSignalBlocker block(m_tree);
    m_tree->setCurrentItem(m_tree->topLevelItem(m_active));
}

void CPrefSheet::OnTreeSelection(QTreeWidgetItem* current)
{
    if (current)
        SetActivePage(m_tree->indexOfTopLevelItem(current));
}

void CPrefSheet::accept()
{
    CPrefPage* active = GetPage(m_active);
    if (active && !active->OnKillActive())
        return;
    for (CPrefPage* page : m_pages)
        if (page->IsInitialised())
            page->OnOK();
    QDialog::accept();
}

void CPrefSheet::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        if (CPrefPage* page = GetPage(m_active))
            ShowHelpTopic(kDialogHelpBase + static_cast<uint32_t>(page->GetDialogId()));
        return;
    }
    QDialog::keyPressEvent(event);
}

namespace shell {

bool PreferencesSheet::DoModal(Settings& copy, int& page)
{
    CPrefSheet sheet(copy, page, m_parent, m_tileServers);
    const bool ok = sheet.exec() == QDialog::Accepted;
    page = sheet.GetActiveIndex();
    return ok;
}

std::unique_ptr<IPreferencesSheet> MakePreferencesSheet(QWidget* parent, IMapTileServerFactory* tileServers)
{
    return std::make_unique<PreferencesSheet>(parent, tileServers);
}

} // namespace shell
