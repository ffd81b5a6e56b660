/*
 * Runs the dialog that picks and orders list columns, keeping a HeaderSetupList model and a list
 * widget in step. The widget can be reordered by dragging, so handlers first call PullOrder to
 * bring its order and current row into the model. They then change the model, and Render rebuilds
 * the widget from it. While Render works, m_rendering keeps the selection handlers from reading a
 * half-built list. The result is copied out on OK.
 */
#include "views/dialogs/CDlgHdrSetup.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/gui/MessageBox.h"
#include "platform/qt/QtText.h"
#include "platform/qt/WindowHandle.h"
#include "views/controls/CUpDownListBox.h"

CDlgHdrSetup::CDlgHdrSetup(QWidget* parent, const HeaderSetupRequest& request)
    : QDialog(parent), m_model(request), m_combo(new QComboBox(this)), m_list(new CUpDownListBox(this)),
      m_add(new QPushButton(QStringLiteral("&Add"), this)),
      m_remove(new QPushButton(QStringLiteral("&Remove"), this)),
      m_up(new QPushButton(QStringLiteral("Move &up"), this)),
      m_down(new QPushButton(QStringLiteral("Move &down"), this)),
      m_default(new QPushButton(QStringLiteral("De&fault"), this)),
      m_all(new QPushButton(QStringLiteral("A&ll"), this))
{
    setWindowTitle(QStringLiteral("Arrange Fields"));
    m_add->setObjectName(QStringLiteral("add"));
    m_remove->setObjectName(QStringLiteral("remove"));
    m_up->setObjectName(QStringLiteral("up"));
    m_down->setObjectName(QStringLiteral("down"));
    m_default->setObjectName(QStringLiteral("default"));
    m_all->setObjectName(QStringLiteral("all"));
    // Stops at the shorter of the two vectors. The column index travels as item data, so a row in
    // the combo need not equal its column.
    for (size_t i = 0; i < request.columns.size() && i < request.titles.size(); ++i)
        m_combo->addItem(ToQString(request.titles[i]), request.columns[i]);
    if (m_combo->count() > 0)
        m_combo->setCurrentIndex(0);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {m_add, m_remove, m_up, m_down, m_default, m_all}) {
        // Push buttons in a dialog are auto-default otherwise, and Enter could press one of these
        // instead of OK.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(box, &QDialogButtonBox::accepted, this, &CDlgHdrSetup::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    buttons->addWidget(box);
    auto* left = new QVBoxLayout;
    left->addWidget(m_combo);
    left->addWidget(m_list, 1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);
    connect(m_add, &QPushButton::clicked, this, &CDlgHdrSetup::OnAdd);
    // Wraps a model operation in the pull, change, render sequence. Without the pull, an order
    // made by dragging would be lost when Render refills the list.
    const auto act = [this](void (HeaderSetupList::*op)()) {
        PullOrder();
        (m_model.*op)();
        Render();
    };
    connect(m_remove, &QPushButton::clicked, this, [act] { act(&HeaderSetupList::Remove); });
    connect(m_up, &QPushButton::clicked, this, [act] { act(&HeaderSetupList::MoveUp); });
    connect(m_down, &QPushButton::clicked, this, [act] { act(&HeaderSetupList::MoveDown); });
    connect(m_default, &QPushButton::clicked, this, [act] { act(&HeaderSetupList::Default); });
    connect(m_all, &QPushButton::clicked, this, [act] { act(&HeaderSetupList::All); });
    m_list->onSelChange = [this] {
        // Render clears and refills the list, which changes the current row. Pulling at that
        // moment would replace the model's columns with an empty or partial order.
        if (!m_rendering) {
            PullOrder();
            UpdateButtons();
        }
    };
    connect(m_list, &QListWidget::currentRowChanged, this, [this] {
        if (!m_rendering) {
            PullOrder();
            UpdateButtons();
        }
    });
    resize(460, 360);
    // Comes after the connections and gives the list its first content and the buttons their first
    // state.
    Render();
}

CDlgHdrSetup::~CDlgHdrSetup() = default;

HeaderSetupDialog CDlgHdrSetup::Runner(QWidget* parent)
{
    // The returned function may outlive the parent. The guarded pointer then turns null and the
    // dialog opens without an owner instead of using a dead widget.
    QPointer<QWidget> owner(parent);
    return [owner](const HeaderSetupRequest& request, std::vector<int>& chosen) {
        CDlgHdrSetup dialog(owner.data(), request);
        // On Cancel `chosen` keeps what the caller passed in.
        if (dialog.exec() != QDialog::Accepted)
            return false;
        chosen = dialog.GetResult();
        return true;
    };
}

// Finds a button by the object name set in the constructor, such as "up"; an unknown name gives
// null.
QPushButton* CDlgHdrSetup::GetButton(const char* name) const
{
    return findChild<QPushButton*>(QString::fromLatin1(name));
}

void CDlgHdrSetup::PullOrder()
{
    // The list may have been reordered by dragging.
    std::vector<int> order;
    for (int i = 0; i < m_list->count(); ++i)
        order.push_back(m_list->item(i)->data(Qt::UserRole).toInt());
    // The current row goes along with the order, and is -1 when no row is current.
    m_model.SetChosen(order, m_list->currentRow());
}

void CDlgHdrSetup::Render()
{
    ++m_rendering;
    m_list->clear();
    for (int column : m_model.GetChosen()) {
        // Constructing the item with the list as parent appends it, so rows follow the order of
        // GetChosen, and the list owns the item.
        auto* item = new QListWidgetItem(ToQString(m_model.TitleOf(column)), m_list);
        item->setData(Qt::UserRole, column);
    }
    m_list->setCurrentRow(m_model.GetSelected());
    --m_rendering;
    // Needed here because the handlers that normally refresh the buttons are held off during the
    // rebuild.
    UpdateButtons();
}

void CDlgHdrSetup::UpdateButtons()
{
    m_up->setEnabled(m_model.CanMoveUp());
    m_down->setEnabled(m_model.CanMoveDown());
    m_remove->setEnabled(m_model.CanRemove());
    m_add->setEnabled(m_combo->currentIndex() >= 0);
}

void CDlgHdrSetup::OnAdd()
{
    // Done before AddAsks, so that the question and the insert position depend on the list as the
    // user sees it.
    PullOrder();
    if (m_combo->currentIndex() < 0)
        return;
    const int column = m_combo->currentData().toInt();
    // Without a question the column goes to the end. Yes keeps that, No inserts at the current
    // position, and Cancel leaves without adding.
    bool append = true;
    if (m_model.AddAsks()) {
        const int answer =
            ::MessageBox(HandleFromWidget(this),
                         L"Append field?\nPress Yes to append item at end of list or No to insert "
                         L"item at current position.",
                         L"Arrange Fields", MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDCANCEL)
            return;
        append = answer == IDYES;
    }
    m_model.Add(column, append);
    Render();
}

void CDlgHdrSetup::accept()
{
    // Picks up a drag made just before OK. The result is stored before the base call, which ends
    // exec in Runner.
    PullOrder();
    m_result = m_model.GetChosen();
    QDialog::accept();
}
