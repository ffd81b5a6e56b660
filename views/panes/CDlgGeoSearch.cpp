/*
 * Shows the results of an online place search in a table and lets the user sort, select, show and
 * turn them into waypoints. The text goes to GeoSearchPane's StartSearch; when its worker ends, a
 * queued call runs FinishSearch, and changed rows reach the table through SyncRows. The table
 * model reads the pane's results directly, so a change to them must be followed by Reset.
 * Selection and current row live in the view's selection model, from which SelectedRows and
 * FocusedRow derive what the buttons act on. The docking bar puts this page and the Garmin page on
 * one sheet and attaches both to the document.
 */
#include "views/panes/CDlgGeoSearch.h"

#include <algorithm>

#include <QAbstractTableModel>
#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QTableView>

#include "core/CAppDoc.h"
#include "platform/qt/QtText.h"
#include "views/controls/CTabPropertySheet.h"
#include "views/panes/PaneMnemonics.h"

// The rows of GeoSearchResults as the list shows them.
class GeoSearchTableModel : public QAbstractTableModel {
public:
    GeoSearchTableModel(GeoSearchResults& results, QObject* parent)
        : QAbstractTableModel(parent), m_results(results)
    {
    }
    int rowCount(const QModelIndex& parent = {}) const override
    {
        // A valid parent means a cell, and the cells of a flat table have no children, so Qt
        // expects 0 there.
        return parent.isValid() ? 0 : static_cast<int>(m_results.GetRowCount());
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : GeoSearchResults::kColumnCount;
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        // The row is checked against the live results, as an index may date from before they
        // shrank.
        if (!index.isValid() || static_cast<size_t>(index.row()) >= m_results.GetRowCount())
            return {};
        if (role == Qt::DisplayRole)
            return ToQString(m_results.GetRow(index.row()).texts[index.column()]);
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Alignment(index.column()));
        return {};
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || section < 0 || section >= GeoSearchResults::kColumnCount)
            return {};
        if (role == Qt::DisplayRole)
            return QString::fromWCharArray(GeoSearchResults::kTitles[section]);
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Alignment(section));
        return {};
    }
    // Begin and end enclose nothing because the results have already changed when this is called.
    // The reset makes the view forget its selection and current index, so a caller that wants to
    // keep them must save them before, as SortBy does.
    void Reset()
    {
        beginResetModel();
        endResetModel();
    }

private:
    static Qt::Alignment Alignment(int column)
    {
        // Coordinates sit at the right, texts at the left; headers use the same rule, so a title
        // stands over its values.
        const bool right = column == GeoSearchResults::kLatitude || column == GeoSearchResults::kLongitude;
        return (right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    }

    GeoSearchResults& m_results;
};

namespace {

// The Search button's small magnifier.
QIcon SearchIcon()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(40, 40, 40), 1.6));
    painter.setBrush(QColor(190, 220, 255));
    painter.drawEllipse(QRectF(1.5, 1.5, 9, 9));
    painter.setPen(QPen(QColor(60, 40, 20), 3, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(10, 10), QPointF(14.5, 14.5));
    // The painter has to let go of the pixmap before the icon takes it over.
    painter.end();
    return QIcon(pixmap);
}

QPushButton* MakeButton(const char* text, const char* tip, QWidget* parent)
{
    auto* button = new QPushButton(QString::fromUtf8(text), parent);
    button->setToolTip(QString::fromUtf8(tip));
    button->setAutoDefault(false);
    return button;
}

} // namespace

CDlgGeoSearch::CDlgGeoSearch(QWidget* parent, IGeoSearchServices* services)
    : QWidget(parent), GeoSearchPane(services)
{
    setWindowTitle(QString::fromWCharArray(kCaption));
    auto* findLabel = new QLabel(QStringLiteral("&Find what:"), this);
    m_edit = new QLineEdit(this);
    findLabel->setBuddy(m_edit);
    m_search = MakeButton("&Search", "Start search", this);
    m_search->setIcon(SearchIcon());
    m_search->setIconSize(QSize(16, 16));
    m_list = new QTableView(this);
    m_model = new GeoSearchTableModel(Results(), this);
    m_list->setModel(m_model);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setWordWrap(false);
    m_list->verticalHeader()->hide();
    m_list->verticalHeader()->setDefaultSectionSize(m_list->fontMetrics().height() + 6);
    m_list->horizontalHeader()->setDefaultSectionSize(100);
    // The header emits sectionClicked, which drives SortBy, only while its sections are clickable.
    m_list->horizontalHeader()->setSectionsClickable(true);
    m_list->horizontalHeader()->setHighlightSections(false);
    m_list->horizontalHeader()->setStretchLastSection(false);
    m_list->setMinimumHeight(60);
    m_all = MakeButton("&All", "Select all results", this);
    m_show = MakeButton("Sh&ow", "Show focused result in map", this);
    m_waypoint = MakeButton("&Waypoint...", "Create waypoints from selected results", this);

    // The edit and the list grow with the pane; Search keeps to the top right, All to the
    // bottom left, Show and Waypoint to the bottom right.
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->addWidget(findLabel, 0, 0);
    grid->addWidget(m_edit, 0, 1, 1, 3);
    grid->addWidget(m_search, 0, 4);
    grid->addWidget(m_list, 1, 0, 1, 5);
    grid->addWidget(m_all, 2, 0);
    grid->addWidget(m_show, 2, 3);
    grid->addWidget(m_waypoint, 2, 4);
    // Column 2 holds no button of its own, so the spare width opens between All and Show, and the
    // edit and list that span it grow.
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(1, 1);
    setFocusProxy(m_edit);

    m_edit->setText(ToQString(LoadWhat()));
    connect(m_edit, &QLineEdit::returnPressed, this, [this] { OnSearch(); });
    connect(m_search, &QPushButton::clicked, this, [this] { OnSearch(); });
    connect(m_all, &QPushButton::clicked, this, [this] { OnAll(); });
    connect(m_show, &QPushButton::clicked, this, [this] { OnShow(); });
    connect(m_waypoint, &QPushButton::clicked, this, [this] { OnWaypoint(); });
    connect(m_list, &QTableView::doubleClicked, this, [this] { OnShow(); });
    connect(m_list->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { SortBy(column); });
    // Both signals are needed: FocusedRow depends on the current index and on the selection, and
    // either can change without the other. The connections come after setModel, which gives the
    // view a new selection model.
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { UpdateButtons(); });
    connect(m_list->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { UpdateButtons(); });
    m_list->installEventFilter(this);

    // Called when the worker ends, so it must not touch widgets directly; the queued call moves
    // FinishSearch to the thread this pane lives in.
    onWorkerDone = [this] {
        // The worker is joined before this object goes, so the queued call finds it.
        QMetaObject::invokeMethod(
            this, [this] { FinishSearch(); }, Qt::QueuedConnection);
    };
    onRowsChanged = [this] { SyncRows(); };
    UpdateButtons();
}

CDlgGeoSearch::~CDlgGeoSearch()
{
    // Cleared before CancelSearch, so that cancelling cannot run SyncRows on a pane being
    // destroyed. The edit can still be read below, because QWidget's destructor deletes the child
    // widgets later.
    onRowsChanged = nullptr;
    CancelSearch();
    SaveWhat(FromQString(m_edit->text()));
    if (CAppDoc* doc = GetDocument())
        doc->RemoveObserver(this);
}

void CDlgGeoSearch::SetBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    if (busy)
        setCursor(Qt::BusyCursor);
    else
        unsetCursor();
}

// Brings the table, cursor and buttons in line with the results. The reset comes first, since it
// would wipe the selection made further down.
void CDlgGeoSearch::SyncRows()
{
    m_model->Reset();
    SetBusy(IsSearching());
    // The list takes the focus only when a search is over and has found something; while one runs,
    // or with no rows, the user can go on typing in the edit.
    if (!IsSearching() && Results().GetRowCount() > 0) {
        m_list->resizeColumnToContents(GeoSearchResults::kName);
        m_list->setFocus(Qt::OtherFocusReason);
        // Makes the first row both current and selected. FocusedRow asks for both, so Enter or
        // Show works on it at once.
        m_list->selectionModel()->setCurrentIndex(m_model->index(0, 0), QItemSelectionModel::ClearAndSelect |
                                                                            QItemSelectionModel::Rows);
    }
    // Called directly because a model reset clears the selection without emitting the signals
    // connected to UpdateButtons.
    UpdateButtons();
}

void CDlgGeoSearch::UpdateButtons()
{
    const GeoSearchButtons state =
        GeoSearchButtons::For(Results().GetRowCount(), FocusedRow() >= 0, SelectedRows().size());
    // Search depends on the running search alone, not on the rows, so it stays outside the
    // GeoSearchButtons rule.
    m_search->setEnabled(!IsSearching());
    m_all->setEnabled(state.all);
    m_show->setEnabled(state.show);
    m_waypoint->setEnabled(state.waypoint);
}

// Gives row numbers that are within the current results, in ascending order; empty when nothing is
// selected.
std::vector<size_t> CDlgGeoSearch::SelectedRows() const
{
    std::vector<size_t> rows;
    for (const QModelIndex& index : m_list->selectionModel()->selectedRows())
        if (index.row() >= 0 && static_cast<size_t>(index.row()) < Results().GetRowCount())
            rows.push_back(static_cast<size_t>(index.row()));
    // Qt does not promise list order: clicking row 5 and then Ctrl+clicking row 2 may give 5, 2,
    // which becomes 2, 5 here.
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Qt keeps a current index even after Ctrl+click has deselected its row. Such a row counts as
// none, so the result is -1 unless the current row is selected too.
int CDlgGeoSearch::FocusedRow() const
{
    const QModelIndex current = m_list->selectionModel()->currentIndex();
    if (!current.isValid() || !m_list->selectionModel()->isRowSelected(current.row(), {}))
        return -1;
    return current.row();
}

void CDlgGeoSearch::OnSearch()
{
    StartSearch(FromQString(m_edit->text()));
    UpdateButtons();
}

void CDlgGeoSearch::OnAll()
{
    m_list->selectAll();
}

void CDlgGeoSearch::OnShow()
{
    const int row = FocusedRow();
    if (row < 0)
        return;
    // Show may move the focus. It is put back only when Show fails; after a success it stays where
    // Show left it. QPointer turns null if the widget is deleted meanwhile.
    QPointer<QWidget> focus = QApplication::focusWidget();
    if (!Show(static_cast<size_t>(row)) && focus)
        focus->setFocus(Qt::OtherFocusReason);
}

void CDlgGeoSearch::OnWaypoint()
{
    std::vector<size_t> rows = SelectedRows();
    // With two or more rows selected the focused row plays no part, and the whole selection is
    // passed on in list order.
    if (rows.size() <= 1) {
        // At most one selected: the row with the selection mark.
        const int row = FocusedRow();
        if (row < 0)
            return;
        rows = {static_cast<size_t>(row)};
    }
    QPointer<QWidget> focus = QApplication::focusWidget();
    // The focus goes back afterwards whether or not waypoints were made, provided the widget still
    // exists.
    MakeWaypoints(rows);
    if (focus)
        focus->setFocus(Qt::OtherFocusReason);
}

void CDlgGeoSearch::SortBy(int column)
{
    // The selection follows its places.
    std::vector<size_t> selected;
    // Sorting changes row numbers but not a row's location, so the selection is remembered by
    // location. With locations 7, 9, 4 and rows 0 and 2 selected, {7, 4} is kept; if the sort
    // gives 4, 7, 9, rows 0 and 1 are selected afterwards.
    for (size_t row : SelectedRows())
        selected.push_back(Results().GetRow(row).location);
    const int focused = FocusedRow();
    // SIZE_MAX stands for no focused row: it matches no location, so the loop leaves the current
    // index unset.
    const size_t focusedPlace = focused >= 0 ? Results().GetRow(focused).location : SIZE_MAX;
    Results().Sort(column);
    m_model->Reset();
    QItemSelection selection;
    for (size_t row = 0; row < Results().GetRowCount(); ++row) {
        const size_t place = Results().GetRow(row).location;
        // The range spans all columns, because selectedRows reports a row only when it is selected
        // across its whole width.
        if (std::find(selected.begin(), selected.end(), place) != selected.end())
            selection.select(m_model->index(static_cast<int>(row), 0),
                             m_model->index(static_cast<int>(row), GeoSearchResults::kColumnCount - 1));
        // NoUpdate moves the current index without touching the selection, which is applied in one
        // go after the loop.
        if (place == focusedPlace)
            m_list->selectionModel()->setCurrentIndex(m_model->index(static_cast<int>(row), 0),
                                                      QItemSelectionModel::NoUpdate);
    }
    m_list->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    UpdateButtons();
}

bool CDlgGeoSearch::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Key_Return is the main key, Key_Enter the one on the keypad; both must act alike.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Enter in the list shows the focused place; with no rows it searches.
            if (Results().GetRowCount() > 0)
                OnShow();
            else
                OnSearch();
            // True consumes the key, so the table does not also react to it.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

CGeoSearchCtrlBar::CGeoSearchCtrlBar(QWidget* parent, IGeoSearchServices* services)
    : QDockWidget(QStringLiteral("Geo Search"), parent)
{
    setObjectName("GeoSearchBar");
    m_sheet = new CTabPropertySheet(this);
    m_online = new CDlgGeoSearch(m_sheet, services);
    m_garmin = new CGarminSearchPage(m_sheet);
    // The tab titles are the pages' window titles, so each page has to set its own in its
    // constructor.
    m_sheet->addTab(m_online, m_online->windowTitle());
    m_sheet->addTab(m_garmin, m_garmin->windowTitle());
    // Each page's mnemonics act while the focus is in that page.
    InstallPaneMnemonics(m_online);
    InstallPaneMnemonics(m_garmin);
    setWidget(m_sheet);
    setFocusProxy(m_sheet);
    m_sheet->setFocusPolicy(Qt::StrongFocus);
    // The focus given to the sheet goes on to the page shown (the online page: its edit),
    // not to the tab bar.
    const auto focusPage = [this] { m_sheet->setFocusProxy(m_sheet->currentWidget()); };
    connect(m_sheet, &QTabWidget::currentChanged, this, focusPage);
    // Run once by hand, because the tabs were added before the connection and their currentChanged
    // signal has already passed.
    focusPage();
}

CGeoSearchCtrlBar::~CGeoSearchCtrlBar()
{
    DetachDocument();
}

void CGeoSearchCtrlBar::AttachDocument(CAppDoc* document)
{
    if (!document)
        return;
    document->AddObserver(m_online);
    document->AddObserver(m_garmin);
}

void CGeoSearchCtrlBar::DetachDocument()
{
    // The pages have different classes; CExView is the base through which a document knows its
    // observers, and the casts give the loop one pointer type. Each page is asked for its own
    // document, so one that is not attached is skipped.
    for (CExView* page : {static_cast<CExView*>(m_online), static_cast<CExView*>(m_garmin)})
        if (CAppDoc* doc = page->GetDocument())
            doc->RemoveObserver(page);
}

void CGeoSearchCtrlBar::closeEvent(QCloseEvent* event)
{
    // A search still running is of no use to a closed pane.
    m_online->CancelSearch();
    QDockWidget::closeEvent(event);
}
