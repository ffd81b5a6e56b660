/*
 * Runs the map search window: the inputs become a GarminSearch, its hits are appended to a table
 * model while it runs, and chosen hits go to the owner through hooks for showing or making
 * waypoints. The model keeps hits in the order found and a separate order list that maps rows to
 * hits, so sorting rearranges only that list. The m_searching flag blocks a nested search while
 * the progress display handles events. Hooks may be unset, and each is tested before it is called.
 * Inputs are loaded from the settings at construction and saved on destruction.
 */
#include "garmin/ui/CDlgGarminSearch.h"

#include <algorithm>
#include <iterator>

#include <QApplication>
#include <QPointer>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTableView>

#include "garmin/img/GarminMap.h"
#include "model/geo/FormatLatLon.h"
#include "model/geo/ParsedLatLon.h"
#include "model/settings/Profile.h"
#include "model/text/Format.h"
#include "platform/gui/HelpContext.h"
#include "platform/qt/QtText.h"

namespace {

// Indexed by the values of GarminHitColumn in headerData, so order and number of entries must
// match that enum.
const char* const kColumns[] = {"No", "Name", "Class", "Type", "Distance", "Latitude", "Longitude"};

// The category images: a coloured disc with the category's first letter after the dash.
QIcon CategoryIcon(const GarminSearchCategory& category)
{
    static const QColor colours[] = {Qt::darkGray, Qt::darkBlue,    Qt::darkGreen,  Qt::darkRed,
                                     Qt::darkCyan, Qt::darkMagenta, Qt::darkYellow, Qt::black};
    QPixmap pixmap(24, 24);
    // A new pixmap has undefined content; the fill makes the area around the disc transparent.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Image numbers from 8 on start again at the first colour: 9 gives the same dark blue as 1.
    painter.setBrush(colours[category.image % 8]);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(2, 2, 20, 20);
    std::wstring name = category.name;
    size_t dash = name.find(L" - ");
    // The letter follows the three characters of the separator: in "Points - Food" the dash text
    // is found at 6, so the letter is the F at 9. A name without a separator gets an A.
    QChar letter = dash == std::wstring::npos ? QChar('A') : QChar(static_cast<char16_t>(name[dash + 3]));
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(12);
    painter.setFont(font);
    painter.drawText(QRect(0, 0, 24, 24), Qt::AlignCenter, QString(letter));
    return QIcon(pixmap);
}

} // namespace

int GarminHitTableModel::rowCount(const QModelIndex& parent) const
{
    // A table has no child rows, so a valid parent gives 0, as Qt expects of flat models.
    return parent.isValid() ? 0 : static_cast<int>(m_order.size());
}

int GarminHitTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(GarminHitColumn::Count);
}

QVariant GarminHitTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    // Latitude and every column after it are right-aligned; this must precede the next test, which
    // drops all roles but the display text.
    if (role == Qt::TextAlignmentRole && index.column() >= static_cast<int>(GarminHitColumn::Latitude))
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    const GarminSearchHit& hit = HitAt(index.row());
    switch (static_cast<GarminHitColumn>(index.column())) {
    case GarminHitColumn::No:
        // The number is the hit's place in the order found, not its row, so it stays with the hit
        // when the list is sorted.
        return static_cast<int>(m_order[index.row()] + 1);
    case GarminHitColumn::Name:
        return ToQString(hit.label);
    case GarminHitColumn::Class:
        return ToQString(hit.className);
    case GarminHitColumn::Type:
        return ToQString(hit.typeName);
    case GarminHitColumn::Distance:
        // The distance is held in metres: 1234 shows as "1.2 km".
        return ToQString(StrFormat(L"%.1lf km", hit.distance / 1000));
    case GarminHitColumn::Latitude:
        return ToQString(FormatLatitude(hit.latitude, hit.longitude, m_latFormat));
    case GarminHitColumn::Longitude:
        return ToQString(FormatLongitude(hit.latitude, hit.longitude, m_lonFormat));
    default:
        return {};
    }
}

QVariant GarminHitTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < static_cast<int>(GarminHitColumn::Count))
        return QString::fromLatin1(kColumns[section]);
    return {};
}

int GarminHitTableModel::RowOf(size_t hit) const
{
    // A linear search of the order list, the reverse of looking up a row's hit; -1 when the hit is
    // not listed.
    const auto found = std::find(m_order.begin(), m_order.end(), hit);
    return found == m_order.end() ? -1 : static_cast<int>(found - m_order.begin());
}

void GarminHitTableModel::SetFormats(std::wstring latitude, std::wstring longitude)
{
    // The reset makes views read every cell again. It also drops their selection and current cell
    // without selection signals, which is why Redraw updates the buttons itself.
    beginResetModel();
    m_latFormat = std::move(latitude);
    m_lonFormat = std::move(longitude);
    endResetModel();
}

void GarminHitTableModel::Clear()
{
    beginResetModel();
    m_hits.clear();
    m_order.clear();
    std::fill(std::begin(m_ascending), std::end(m_ascending), true);
    m_ascending[static_cast<int>(GarminHitColumn::No)] = false;
    endResetModel();
}

void GarminHitTableModel::Append(const GarminSearchHit& hit)
{
    // New hits go below the existing rows whatever the current sort. The order list takes the old
    // size of m_hits, the index the hit is about to get: with three hits stored, 3 is added. Qt
    // requires the insertion to be announced before the data changes.
    const int row = rowCount();
    beginInsertRows(QModelIndex(), row, row);
    m_order.push_back(m_hits.size());
    m_hits.push_back(hit);
    endInsertRows();
}

void GarminHitTableModel::SortBy(int column)
{
    if (column < 0 || column >= static_cast<int>(GarminHitColumn::Count))
        return;
    // Each column remembers its own last direction, and sorting by it again reverses that. The
    // hits are not moved, so hit indices taken before the sort remain valid after it.
    const bool ascending = !m_ascending[column];
    beginResetModel();
    m_order = SortHits(m_hits, static_cast<GarminHitColumn>(column), ascending);
    endResetModel();
    m_ascending[column] = ascending;
}

CDlgGarminSearch::CDlgGarminSearch(QWidget* parent, GarminSearchHooks hooks)
    : QWidget(parent), m_hooks(std::move(hooks)), m_category(new QComboBox(this)),
      m_subcategory(new QComboBox(this)), m_find(new QLineEdit(this)), m_reference(new QLineEdit(this)),
      m_search(new QPushButton(QStringLiteral("&Search"), this)),
      m_help(new QPushButton(QStringLiteral("?"), this)),
      m_getReference(new QPushButton(QStringLiteral("Map"), this)),
      m_showReference(new QPushButton(QStringLiteral("Show"), this)), m_table(new QTableView(this)),
      m_all(new QPushButton(QStringLiteral("&All"), this)),
      m_show(new QPushButton(QStringLiteral("Sh&ow"), this)),
      m_waypoint(new QPushButton(QStringLiteral("&Waypoint..."), this))
{
    setWindowTitle(ToQString(kTitle));
    for (const GarminSearchCategory& c : GarminSearchCategories())
        m_category->addItem(CategoryIcon(c), ToQString(c.name));
    m_category->setIconSize(QSize(24, 24));
    m_find->setPlaceholderText(QStringLiteral("Find text, 0x type code, typ filter, address or zip: code"));
    m_reference->setPlaceholderText(
        QStringLiteral("Reference: lat, lon (empty: map centre) or corridor metres"));
    m_search->setToolTip(QStringLiteral("Start search"));
    m_help->setToolTip(QStringLiteral("Show help manual"));
    // The help button is of use only when a topic handler is registered; this is tested once, at
    // construction.
    m_help->setEnabled(HasHelpTopicHandler());
    m_getReference->setToolTip(QStringLiteral("Get reference position from map"));
    m_showReference->setToolTip(QStringLiteral("Show reference position in map"));
    m_all->setToolTip(QStringLiteral("Select all results"));
    m_show->setToolTip(QStringLiteral("Show focused result in map"));
    m_waypoint->setToolTip(QStringLiteral("Create waypoints from selected results"));
    // Inside a dialog these buttons would otherwise compete for the Enter key; the search button
    // is deliberately not in the list.
    for (QPushButton* button : {m_help, m_getReference, m_showReference, m_all, m_show, m_waypoint})
        button->setAutoDefault(false);
    m_table->setModel(&m_model);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 6);
    m_table->setWordWrap(false);
    m_table->horizontalHeader()->setDefaultSectionSize(100);
    m_table->horizontalHeader()->setSectionsClickable(true);

    auto* layout = new QGridLayout(this);
    layout->addWidget(m_category, 0, 0);
    layout->addWidget(m_subcategory, 0, 1);
    layout->addWidget(m_search, 0, 2, Qt::AlignRight);
    layout->addWidget(m_find, 1, 0, 1, 2);
    layout->addWidget(m_help, 1, 2, Qt::AlignRight);
    layout->addWidget(m_reference, 2, 0, 1, 2);
    auto* referenceButtons = new QHBoxLayout;
    referenceButtons->addWidget(m_getReference);
    referenceButtons->addWidget(m_showReference);
    layout->addLayout(referenceButtons, 2, 2);
    layout->addWidget(m_table, 3, 0, 1, 3);
    layout->addWidget(m_all, 4, 0, Qt::AlignLeft);
    auto* bottomRight = new QHBoxLayout;
    bottomRight->addWidget(m_show);
    bottomRight->addWidget(m_waypoint);
    layout->addLayout(bottomRight, 4, 1, 1, 2, Qt::AlignRight);
    layout->setColumnStretch(0, 1);
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(3, 1);

    connect(m_search, &QPushButton::clicked, this, &CDlgGarminSearch::OnSearch);
    connect(m_find, &QLineEdit::returnPressed, this, &CDlgGarminSearch::OnSearch);
    connect(m_reference, &QLineEdit::returnPressed, this, &CDlgGarminSearch::OnSearch);
    connect(m_show, &QPushButton::clicked, this, &CDlgGarminSearch::OnShow);
    connect(m_waypoint, &QPushButton::clicked, this, &CDlgGarminSearch::OnWaypoint);
    connect(m_showReference, &QPushButton::clicked, this, &CDlgGarminSearch::OnShowReference);
    connect(m_help, &QPushButton::clicked, this, [] { ShowHelpTopic(kHelpContext); });
    connect(m_table, &QTableView::doubleClicked, this, &CDlgGarminSearch::OnShow);
    // Lets eventFilter see the table's key presses before the table does.
    m_table->installEventFilter(this);
    connect(m_all, &QPushButton::clicked, m_table, &QTableView::selectAll);
    connect(m_table->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { SortBy(column); });
    connect(m_category, &QComboBox::currentIndexChanged, this, [this] { RebuildSubcategories(); });
    // The centre is written in the user's coordinate formats, so the field matches the list's
    // columns.
    connect(m_getReference, &QPushButton::clicked, this, [this] {
        double lat, lon;
        if (m_hooks.getMapCenter && m_hooks.getMapCenter(lat, lon)) {
            const auto formats = CoordinateFormats();
            m_reference->setText(ToQString(FormatLatLon(lat, lon, false, formats.first, formats.second)));
        } else {
            Warn(L"Unable to determine map center position.");
        }
    });

    m_reference->setText(ToQString(ProfileGetString(kSection, L"Reference", L"")));
    m_find->setText(ToQString(ProfileGetString(kSection, L"What", L"")));
    m_category->setCurrentIndex(
        static_cast<int>(ClampCategoryIndex(ProfileGetInt(kSection, L"TypeIndex", 0))));
    // Needed although the category's change signal does the same: the combo box already stands at
    // 0 after being filled, so a saved category of 0 sends no signal and the subcategories would
    // stay empty.
    RebuildSubcategories();
    const int sub = ProfileGetInt(kSection, L"TypeSubIndex", 0);
    // Can be restored only once the list for the saved category exists; an index beyond its end
    // falls back to 0.
    m_subcategory->setCurrentIndex(sub >= 0 && sub < m_subcategory->count() ? sub : 0);
    Redraw();
    // The selection model is created by setModel, so these connections must come after it, and
    // would have to be made again if the model were replaced.
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { UpdateButtons(); });
    connect(m_table->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { UpdateButtons(); });
}

CDlgGarminSearch::~CDlgGarminSearch()
{
    // Runs while the child widgets still exist; QWidget's destructor deletes them afterwards.
    ProfileWriteString(kSection, L"Reference", FromQString(m_reference->text()));
    ProfileWriteString(kSection, L"What", FromQString(m_find->text()));
    ProfileWriteInt(kSection, L"TypeIndex", m_category->currentIndex());
    ProfileWriteInt(kSection, L"TypeSubIndex", m_subcategory->currentIndex());
}

void CDlgGarminSearch::RebuildSubcategories()
{
    // Read before clear() resets the index. The position is kept, not the entry: position 3 stays
    // selected if the new list has at least four entries, otherwise the first one is chosen.
    const int kept = m_subcategory->currentIndex();
    const bool ids = m_hooks.showTypeIds && m_hooks.showTypeIds();
    m_subcategory->clear();
    // The code travels as item data, and OnSearch reads it back from the current item.
    for (const GarminSubcategory& s :
         BuildSubcategories(GarminSearchCategories()[ClampCategoryIndex(m_category->currentIndex())], ids))
        m_subcategory->addItem(ToQString(s.text), s.code);
    m_subcategory->setCurrentIndex(kept > 0 && kept < m_subcategory->count() ? kept : 0);
}

bool CDlgGarminSearch::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_table && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter in the list shows the focused hit; with no hits it searches.
            if (m_model.rowCount() > 0)
                OnShow();
            else
                OnSearch();
            // The key press ends here, so neither the table nor a surrounding dialog acts on it as
            // well.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CDlgGarminSearch::SortBy(int column)
{
    // Selection and focus are held as rows, which the sort changes, so they are noted as hit
    // indices first and turned back into rows afterwards. If hit 0 is selected in row 0 and the
    // new order is 2, 0, 1, RowOf gives 1 and row 1 is selected.
    QItemSelectionModel* selection = m_table->selectionModel();
    std::vector<size_t> selected;
    for (const QModelIndex& index : selection->selectedRows())
        selected.push_back(m_model.HitIndex(index.row()));
    const QModelIndex current = selection->currentIndex();
    // SIZE_MAX marks that no cell had the focus.
    const size_t focused = current.isValid() ? m_model.HitIndex(current.row()) : SIZE_MAX;
    m_model.SortBy(column);
    QItemSelection rows;
    for (size_t hit : selected) {
        const int row = m_model.RowOf(hit);
        rows.select(m_model.index(row, 0), m_model.index(row, m_model.columnCount() - 1));
    }
    selection->select(rows, QItemSelectionModel::ClearAndSelect);
    // NoUpdate moves the focus without touching the selection restored just before.
    if (focused != SIZE_MAX)
        selection->setCurrentIndex(m_model.index(m_model.RowOf(focused), 0), QItemSelectionModel::NoUpdate);
    UpdateButtons();
}

void CDlgGarminSearch::OnMapConfigChanged()
{
    // Subcategory texts depend on the type id setting and the cells on the coordinate formats;
    // both come from hooks and are asked for again here.
    RebuildSubcategories();
    Redraw();
}

void CDlgGarminSearch::Redraw()
{
    auto [lat, lon] = CoordinateFormats();
    m_model.SetFormats(std::move(lat), std::move(lon));
    UpdateButtons();
}

std::pair<std::wstring, std::wstring> CDlgGarminSearch::CoordinateFormats() const
{
    return m_hooks.coordinateFormats ? m_hooks.coordinateFormats() : std::pair<std::wstring, std::wstring>();
}

void CDlgGarminSearch::Warn(const std::wstring& text)
{
    // An owner that sets the hook takes over the messages; otherwise a message box appears.
    if (m_hooks.warn)
        m_hooks.warn(text);
    else
        QMessageBox::warning(this, ToQString(kTitle), ToQString(text));
}

void CDlgGarminSearch::UpdateButtons()
{
    const QItemSelectionModel* selection = m_table->selectionModel();
    m_search->setEnabled(!m_searching);
    m_all->setEnabled(m_model.rowCount() > 0);
    // Showing needs a focused row and making waypoints a selection; the two can differ. Both are
    // off during a search, so this must be called whenever m_searching, the rows or the selection
    // change.
    m_show->setEnabled(!m_searching && selection && selection->currentIndex().isValid());
    m_waypoint->setEnabled(!m_searching && selection && selection->hasSelection());
}

std::wstring CDlgGarminSearch::ProgressTitle(GarminSearchKind kind)
{
    // Indexed by GarminSearchKind, so the order must follow that enum; a kind beyond the table
    // gets the text search title.
    static const wchar_t* const kFormats[] = {L"%s - Text Search", L"%s - Hex Search", L"%s - Type Search",
                                              L"%s - Address Search", L"%s - ZIP Search"};
    const auto index = static_cast<size_t>(kind);
    return StrFormat(index < std::size(kFormats) ? kFormats[index] : kFormats[0], kTitle);
}

std::vector<GarminSearchHit> CDlgGarminSearch::ChosenHits() const
{
    std::vector<int> rows;
    for (const QModelIndex& index : m_table->selectionModel()->selectedRows())
        if (index.row() >= 0 && index.row() < m_model.rowCount())
            rows.push_back(index.row());
    // With no row or a single row selected the focused row counts instead, so one hit can be used
    // without selecting it; two or more selected rows are taken as they are.
    if (rows.size() < 2) {
        rows.clear();
        const QModelIndex current = m_table->selectionModel()->currentIndex();
        if (current.isValid() && current.row() < m_model.rowCount())
            rows.push_back(current.row());
    }
    // Qt does not return selected rows in list order; sorting makes the hits follow the list from
    // top to bottom.
    std::sort(rows.begin(), rows.end());
    std::vector<GarminSearchHit> hits;
    for (int row : rows)
        hits.push_back(m_model.HitAt(row));
    return hits;
}

void CDlgGarminSearch::OnWaypoint()
{
    const std::vector<GarminSearchHit> hits = ChosenHits();
    if (hits.empty() || !m_hooks.makeWaypoints || m_searching)
        return;
    // The hook may open windows that destroy the focused widget; the QPointer is then null and no
    // focus is restored.
    QPointer<QWidget> focus = QApplication::focusWidget();
    m_hooks.makeWaypoints(hits);
    if (focus)
        focus->setFocus(Qt::OtherFocusReason);
}

void CDlgGarminSearch::OnSearch()
{
    // The progress dialog pumps events: a second click must not start a search inside
    // the first.
    if (m_searching)
        return;
    QPointer<QWidget> focus = QApplication::focusWidget();
    GarminSearch search;
    const bool ids = m_hooks.showTypeIds && m_hooks.showTypeIds();
    search.Setup(ClampCategoryIndex(m_category->currentIndex()), m_subcategory->currentData().toUInt(),
                 FromQString(m_find->text()), ids);
    const std::wstring reference = FromQString(m_reference->text());
    uint32_t width = 0;
    double lat = 0, lon = 0;
    // The reference has three forms. A whole number is a corridor width in metres, an empty field
    // means the map centre, and other text is read as a position. The number must be tried first,
    // or "500" would go to the position parser.
    if (ReadCorridorWidth(reference, width)) {
        std::vector<GarminLatLon> points;
        if (!m_hooks.chooseCorridor || !m_hooks.chooseCorridor(width, points)) {
            if (focus)
                focus->setFocus(Qt::OtherFocusReason);
            return;
        }
        if (!search.SetCorridor(std::move(points), width)) {
            Warn(L"The selected route/track contains not enough points to define a corridor.");
            return;
        }
    } else if (reference.empty()) {
        if (!m_hooks.getMapCenter || !m_hooks.getMapCenter(lat, lon)) {
            Warn(L"Unable to determine map center position.");
            if (focus)
                focus->setFocus(Qt::OtherFocusReason);
            return;
        }
        search.SetReferencePoint(lat, lon);
    } else {
        // ReadPosition has already warned and put the focus into the field, so nothing more is
        // done here.
        if (!ReadPosition(reference, lat, lon))
            return;
        search.SetReferencePoint(lat, lon);
    }
    const GarminMap* map = m_hooks.getMap ? m_hooks.getMap() : nullptr;
    const GarminSearchKind kind = search.GetQuery().kind;
    // Address and zip searches look things up in the map's index; the other kinds run without one.
    const bool needsIndex = kind == GarminSearchKind::Address || kind == GarminSearchKind::Zip;
    if (!map || !map->HasMaps()) {
        Warn(L"The Garmin map is not available.\nPlease proceed to preferences and enter a valid Garmin "
             L"map path.");
        return;
    }
    if (needsIndex && !map->GetIndex().HasIndex()) {
        Warn(L"The Garmin map does not contain address information.");
        return;
    }

    // Cleared only after every check has passed, so a search that is refused leaves the previous
    // hits in the list.
    m_model.Clear();
    std::unique_ptr<IPumpProgress> progress = m_hooks.createProgress ? m_hooks.createProgress() : nullptr;
    // If the display does not start it is dropped, and the search runs on without status text or a
    // way to cancel.
    if (progress && !progress->Start(ProgressTitle(kind), kProgressKey, kMarqueePeriodMs))
        progress.reset();
    if (progress)
        progress->SetMessage(search.StatusText());
    // Called for each hit during Run, with the new hit last in the search's list. The listener and
    // the cancel check refer to local variables, which is sound because Run finishes before this
    // method returns.
    search.SetHitListener([&] {
        m_model.Append(search.GetHits().back());
        if (progress)
            progress->SetMessage(search.StatusText());
    });
    // Cancel ends the search early; the hits found so far stay listed.
    search.SetCancelCheck([&] { return progress && progress->Pump(); });
    // Set before Run because pumping the progress display lets clicks through; updating the
    // buttons at once also greys out the search, show and waypoint buttons.
    m_searching = true;
    UpdateButtons();
    search.Run(*map);
    m_searching = false;
    if (progress)
        progress->Stop();
    progress.reset();

    // Fits the name, class and type columns to their text; with no hits the present widths stay.
    if (m_model.rowCount() > 0)
        for (int column : {1, 2, 3})
            m_table->resizeColumnToContents(column);
    // Enables the buttons again now that the flag is off; this is also needed when nothing was
    // found and no row gets selected.
    UpdateButtons();
    if (m_model.rowCount() > 0) {
        m_table->setFocus(Qt::OtherFocusReason);
        // Selecting the first row also focuses it, so Enter shows that hit straight away.
        m_table->selectRow(0);
    } else if (focus) {
        focus->setFocus(Qt::OtherFocusReason);
    }
}

bool CDlgGarminSearch::ReadCorridorWidth(const std::wstring& text, uint32_t& width)
{
    // Accepts digits only, with blanks or tabs around them. " 250 " builds up 2, 25, 250 and
    // succeeds; blank text, a sign, a decimal point or an inner space returns false and leaves
    // `width` unchanged.
    const size_t first = text.find_first_not_of(L" \t");
    if (first == std::wstring::npos)
        return false;
    const size_t last = text.find_last_not_of(L" \t");
    uint64_t value = 0;
    for (size_t i = first; i <= last; ++i) {
        if (text[i] < L'0' || text[i] > L'9')
            return false;
        value = value * 10 + static_cast<uint64_t>(text[i] - L'0');
        // Testing after each digit keeps the 64-bit sum from overflowing however long the text is:
        // 4294967295 is accepted, 4294967296 is not.
        if (value > 0xFFFFFFFFu)
            return false;
    }
    width = static_cast<uint32_t>(value);
    return true;
}

bool CDlgGarminSearch::ReadPosition(const std::wstring& text, double& lat, double& lon)
{
    ParsedLatLon parsed;
    // On failure the user is warned and returned to the field, and `lat` and `lon` keep their
    // values; callers simply stop.
    if (!parsed.Parse(text)) {
        Warn(L"Invalid position value.");
        m_reference->setFocus(Qt::OtherFocusReason);
        return false;
    }
    lat = parsed.m_lat;
    lon = parsed.m_lon;
    return true;
}

void CDlgGarminSearch::OnShowReference()
{
    double lat = 0, lon = 0;
    if (!ReadPosition(FromQString(m_reference->text()), lat, lon))
        return;
    QPointer<QWidget> focus = QApplication::focusWidget();
    // A false result means the position was not shown, so the focus goes back; on success it stays
    // wherever the hook left it.
    if (m_hooks.showPosition && !m_hooks.showPosition(lat, lon) && focus)
        focus->setFocus(Qt::OtherFocusReason);
}

void CDlgGarminSearch::OnShow()
{
    // Uses the focused row even if it is not selected, so it also serves a double click and Enter
    // in the table.
    const QModelIndex current = m_table->currentIndex();
    if (!current.isValid())
        return;
    const GarminSearchHit& hit = m_model.HitAt(current.row());
    QPointer<QWidget> focus = QApplication::focusWidget();
    if (m_hooks.showPosition && !m_hooks.showPosition(hit.latitude, hit.longitude) && focus)
        focus->setFocus(Qt::OtherFocusReason);
}
