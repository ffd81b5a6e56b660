/*
 * Assembles a dialog from one tab sheet, four calculator pages and a Cancel row, and steers the
 * keys to the right place. The constructor adds the pages before it restores the stored tab,
 * installs the key filters and listens for tab changes, since these steps work on tabs that
 * already exist. On a tab change the page's Calculate button becomes the default, while Enter
 * reaching the dialog runs that page's calculation directly. Escape is caught by the event filter
 * and ends in the same reject as Cancel.
 */
#include "views/dialogs/CGeoCalcPropSheet.h"

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "views/controls/CTabPropertySheet.h"
#include "views/dialogs/CDlgConversion.h"
#include "views/dialogs/CDlgDatumConv.h"
#include "views/dialogs/CDlgDistance.h"
#include "views/dialogs/CDlgProjection.h"
#include "views/dialogs/GeoCalcPageModels.h"

CGeoCalcPropSheet::CGeoCalcPropSheet(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Geo Calculations"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* layout = new QVBoxLayout(this);
    m_sheet = new CTabPropertySheet(this, geocalc::kSheetSection);
    // A stored page outside the four opens the first.
    const int start = m_sheet->GetStartPage();
    CGeoCalcPage* pages[] = {new CDlgConversion(m_sheet), new CDlgDistance(m_sheet),
                             new CDlgProjection(m_sheet), new CDlgDatumConv(m_sheet)};
    for (CGeoCalcPage* page : pages)
        m_sheet->addTab(page, page->windowTitle());
    m_sheet->setCurrentIndex(start >= 0 && start < m_sheet->count() ? start : 0);
    layout->addWidget(m_sheet);

    // Nothing to accept: the pages change nothing, so there is no OK.
    auto* buttons = new QDialogButtonBox(this);
    m_cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    // With auto-default on, Enter on a focused Cancel would press it and close the dialog instead
    // of calculating.
    m_cancel->setAutoDefault(false);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // The sheet hands Esc to the main window as a docked pane would; in this dialog Esc
    // closes, so a filter of ours goes first.
    m_sheet->installEventFilter(this);
    // The search is recursive but finds just the widgets that exist now. Qt runs the filter
    // installed last first, so this must follow the building of the pages.
    for (QWidget* child : m_sheet->findChildren<QWidget*>())
        child->installEventFilter(this);

    connect(m_sheet, &QTabWidget::currentChanged, this, [this](int index) { OnPageChanged(index); });
    // The restored tab was selected before the connection was made, so its default button is set
    // by hand here.
    OnPageChanged(m_sheet->currentIndex());
}

CGeoCalcPropSheet::~CGeoCalcPropSheet()
{
    // The sheet is a child widget that QObject's destructor deletes later, so it can still be used
    // here.
    m_sheet->SaveActivePage();
}

CGeoCalcPage* CGeoCalcPropSheet::GetPage(int index) const
{
    // An index without a tab, such as -1, yields null, so callers test the result.
    return dynamic_cast<CGeoCalcPage*>(m_sheet->widget(index));
}

void CGeoCalcPropSheet::OnPageChanged(int index)
{
    for (int i = 0; i < m_sheet->count(); ++i) {
        if (CGeoCalcPage* page = GetPage(i))
            page->GetCalculateButton()->setDefault(i == index);
    }
}

void CGeoCalcPropSheet::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (CGeoCalcPage* page = GetPage(m_sheet->currentIndex())) {
            page->Calculate();
            event->accept();
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

bool CGeoCalcPropSheet::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Escape with a modifier, such as Shift+Esc, passes through.
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            reject();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
