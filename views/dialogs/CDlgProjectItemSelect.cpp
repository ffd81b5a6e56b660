/*
 * Shows the project's rows as a tree and returns the one item the user picks. The picker owns the
 * rows and decides which may be taken; the tree mirrors them, and each tree item carries the
 * address of its row. OK and a double click both end in accept(), which finds the selected row by
 * that address and asks the picker.
 */
#include "views/dialogs/CDlgProjectItemSelect.h"

#include <functional>

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/gui/MessageBox.h"
#include "platform/qt/QtText.h"
#include "platform/qt/WindowHandle.h"
#include "resources/StringTable.h"

namespace {

// The row a tree item shows.
constexpr int kRowRole = Qt::UserRole + 1;

} // namespace

CDlgProjectItemSelect::CDlgProjectItemSelect(QWidget* parent, const std::wstring& caption,
                                             const std::wstring& prompt, ProjectData& project,
                                             bool segmentsAllowed)
    : QDialog(parent), m_picker(project, segmentsAllowed), m_prompt(new QLabel(this)),
      m_tree(new QTreeWidget(this))
{
    setWindowTitle(caption.empty() ? QStringLiteral("Item Selection") : ToQString(caption));
    m_prompt->setText(ToQString(prompt));
    m_prompt->setWordWrap(true);
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    m_tree->setRootIsDecorated(true);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    // The root row gets an item of its own, so it appears as the top of the tree.
    Fill(m_tree->invisibleRootItem(), m_picker.GetRoot());
    // Starts with nothing selected, so OK without a choice does not take a row by chance.
    m_tree->setCurrentItem(nullptr);
    m_tree->clearSelection();
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this] { accept(); });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgProjectItemSelect::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDlgProjectItemSelect::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_prompt);
    layout->addWidget(m_tree, 1);
    layout->addWidget(buttons);
    // About 320 x 183 dialog units.
    resize(480, 300);
}

CDlgProjectItemSelect::CDlgProjectItemSelect(QWidget* parent, int captionId, int promptId,
                                             ProjectData& project, bool segmentsAllowed)
    : CDlgProjectItemSelect(parent, LoadStringResource(captionId), LoadStringResource(promptId), project,
                            segmentsAllowed)
{
}

CDlgProjectItemSelect::~CDlgProjectItemSelect() = default;

// Adds the row and then, by recursion, its children. The address is stored, not a copy, so the
// picker's rows must neither move nor be rebuilt while the tree exists. Creating the item under
// its parent puts it in the tree at once, which setExpanded() needs.
void CDlgProjectItemSelect::Fill(QTreeWidgetItem* into, const ProjectPickerRow& row)
{
    auto* item = new QTreeWidgetItem(into, QStringList(ToQString(row.text)));
    item->setData(0, kRowRole, QVariant::fromValue(static_cast<const void*>(&row)));
    for (const ProjectPickerRow& child : row.children)
        Fill(item, child);
    item->setExpanded(row.expanded);
}

// Searches depth first, a parent before its children, and returns the first match.
QTreeWidgetItem* CDlgProjectItemSelect::FindItem(const MetaItem& wanted) const
{
    // A std::function, because the lambda has to call itself by name.
    std::function<QTreeWidgetItem*(QTreeWidgetItem*)> find = [&](QTreeWidgetItem* item) -> QTreeWidgetItem* {
        const auto* row = static_cast<const ProjectPickerRow*>(item->data(0, kRowRole).value<const void*>());
        // The invisible root carries no row, so its pointer reads as null and the search goes
        // straight to its children. The type asked for, const void*, must be the one Fill()
        // stored.
        if (row && row->item == wanted)
            return item;
        for (int i = 0; i < item->childCount(); ++i)
            if (QTreeWidgetItem* found = find(item->child(i)))
                return found;
        return nullptr;
    };
    return find(m_tree->invisibleRootItem());
}

// Passes null to the picker when nothing is selected, so that case is decided there too. On a
// refusal the picker's message is shown under the dialog's title and the dialog stays open for
// another choice.
void CDlgProjectItemSelect::accept()
{
    const QList<QTreeWidgetItem*> selected = m_tree->selectedItems();
    const ProjectPickerRow* row =
        selected.isEmpty()
            ? nullptr
            : static_cast<const ProjectPickerRow*>(selected.front()->data(0, kRowRole).value<const void*>());
    std::wstring message;
    if (!m_picker.Accept(row, m_result, message)) {
        MessageBox(HandleFromWidget(this), message, FromQString(windowTitle()), MB_OK | MB_ICONWARNING);
        return;
    }
    QDialog::accept();
}
