/*
 * Shows the raster maps of a MapExplorerRequest in a sortable list with check boxes and records in
 * that request what the user decides. Each tree item points to a row in m_rows and to the shared
 * m_sort, so both must stay in place while the items live. Deletions are only noted in the request
 * as they are made; done asks for confirmation and then either turns the check boxes into
 * exclusions or, on cancel, drops the deletions and the action. UpdateButtons follows selection
 * and check changes and passes the selection to the optional overview window. MakeMapExplorer
 * wraps the dialog in a function that tells whether it was accepted.
 */
#include "raster/ui/CDlgMapExplorer.h"

#include <algorithm>
#include <set>
#include <string>
#include <utility>

#include <QGridLayout>
#include <QHeaderView>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>

#include "model/settings/Profile.h"
#include "model/settings/Settings.h"
#include "model/text/NumberTexts.h"
#include "model/text/TextEncoding.h"
#include "platform/gui/Clipboard.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/WindowLayer.h"
#include "platform/qt/BusyCursor.h"
#include "platform/qt/Monitor.h"
#include "platform/qt/QtText.h"
#include "platform/qt/WindowHandle.h"
#include "platform/qt/WindowPlacementQt.h"
#include "raster/top50/Top50Map.h"
#include "raster/top50/Top50MapExplorerCsvRow.h"

namespace {

constexpr int kRowRole = Qt::UserRole;
constexpr int kDefaultWidth = 100;

// The separator with the two-character escapes \t, \r and \n replaced.
std::wstring Unescape(const std::wstring& text)
{
    std::wstring out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A backslash at the end of the text or before any other character is copied as it stands,
        // so "\x" stays two characters while "\t" becomes one tab.
        if (text[i] == L'\\' && i + 1 < text.size()) {
            const wchar_t next = text[i + 1];
            if (next == L't' || next == L'r' || next == L'n') {
                out += next == L't' ? L'\t' : next == L'r' ? L'\r' : L'\n';
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// Uses the stored rectangle only if it has a positive width and height: left 100, top 50, right
// 1000, bottom 470 gives a window of 900 by 420. The fit to the monitor runs in either case, so a
// size set before the call is fitted too.
void RestorePlacement(QWidget* dialog, std::wstring_view key)
{
    WINDOWPLACEMENT placement;
    const PlacementStore store = GetPlacementStore();
    if (store.load && store.load(key, placement)) {
        const RECT& r = placement.rcNormalPosition;
        if (r.right > r.left && r.bottom > r.top)
            dialog->setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
    }
    FitWindowToMonitor(dialog);
}

void KeepPlacement(QWidget* dialog, std::wstring_view key)
{
    // The store may come without a save function, and then nothing is kept.
    const PlacementStore store = GetPlacementStore();
    if (!store.save)
        return;
    WINDOWPLACEMENT placement;
    GetWindowPlacement(dialog, placement);
    store.save(key, placement);
}

// Items compare by the explorer's keys, falling back to the input order.
class Item : public QTreeWidgetItem {
public:
    // Nothing passed here is copied or owned. Because `sort` is a pointer, a change to the
    // explorer's sort keys takes effect at the next sort without new items.
    Item(const MapExplorerRow* row, int order, const MapExplorerSort* sort)
        : m_row(row), m_order(order), m_sort(sort)
    {
    }
    const MapExplorerRow* Row() const { return m_row; }
    // The column that Qt sorts by plays no part. Rows that compare equal keep their input order:
    // with a result of 0, the row made third comes before the one made seventh. The cast requires
    // that every item in the tree is an Item.
    bool operator<(const QTreeWidgetItem& other) const override
    {
        const auto& o = static_cast<const Item&>(other);
        const int c = m_sort->Compare(*m_row, *o.m_row);
        return c != 0 ? c < 0 : m_order < o.m_order;
    }

private:
    const MapExplorerRow* m_row;
    int m_order;
    const MapExplorerSort* m_sort;
};

} // namespace

// Order matters here: buttons exist before UpdateButtons looks them up, rows are complete before
// Fill takes their addresses, and a current item is chosen before the overview opens, which copies
// the selection.
CDlgMapExplorer::CDlgMapExplorer(QWidget* parent, const Settings& settings, MapExplorerRequest& request,
                                 MapOverviewMaker overview)
    : QDialog(parent), m_settings(settings), m_request(request), m_list(new QTreeWidget(this)),
      m_ok(new QPushButton(QStringLiteral("OK"), this)), m_overviewMaker(std::move(overview))
{
    setWindowTitle(QStringLiteral("Raster Map Explorer"));
    setSizeGripEnabled(true);
    m_list->setColumnCount(MapExplorerRow::kColumnCount);
    QStringList headers;
    for (int c = 0; c < MapExplorerRow::kColumnCount; ++c)
        headers << ToQString(MapExplorerRow::Header(c));
    m_list->setHeaderLabels(headers);
    for (int c = 2; c < MapExplorerRow::kColumnCount; ++c)
        m_list->headerItem()->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setAllColumnsShowFocus(true);
    m_list->header()->setSectionsClickable(true);
    // The order comes from m_sort, which Qt's own indicator knows nothing about.
    m_list->header()->setSortIndicatorShown(false);
    int widths[MapExplorerRow::kColumnCount];
    // Filled beforehand so that entries the profile text does not set have a usable width. Zero or
    // negative values are replaced below, as they would hide the column.
    std::fill(std::begin(widths), std::end(widths), kDefaultWidth);
    ParseIntList(ProfileGetString(kSection, L"HeaderPos", L""), widths, MapExplorerRow::kColumnCount);
    for (int c = 0; c < MapExplorerRow::kColumnCount; ++c)
        m_list->setColumnWidth(c, widths[c] > 0 ? widths[c] : kDefaultWidth);

    // The position in this table is the button's grid row, and the id is what GetButton searches
    // for. Unsort has no id of its own and goes by 0, so no other button may use 0.
    const std::pair<int, const char*> buttons[] = {
        {kActivate, "&Activate"},  {kCalibrate, "&Calibrate"},    {kDelete, "&Delete"},
        {kCheckAll, "C&heck All"}, {kUncheckAll, "&Uncheck All"}, {0, "Un&sort"},
        {kCopyCsv, "Copy CS&V"},   {kOverview, "&Overview"},
    };
    auto* layout = new QGridLayout(this);
    // With eight buttons the list spans rows 0 to 8. Row 8 takes the spare height beside it, and
    // OK and Cancel go into row 9.
    layout->addWidget(m_list, 0, 0, static_cast<int>(std::size(buttons)) + 1, 1);
    int row = 0;
    for (const auto& [id, text] : buttons) {
        auto* button = new QPushButton(QString::fromUtf8(text), this);
        button->setProperty("id", id);
        // Keeps a side button from becoming the default just by getting the focus; UpdateButtons
        // decides between Activate and OK.
        button->setAutoDefault(false);
        m_buttons.push_back(button);
        layout->addWidget(button, row++, 1);
    }
    layout->setRowStretch(row, 1);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(m_ok);
    bottom->addWidget(cancel);
    layout->addLayout(bottom, row + 1, 0, 1, 2);
    layout->setColumnStretch(0, 1);
    if (!m_overviewMaker) {
        GetButton(kOverview)->setEnabled(false);
        GetButton(kOverview)->setToolTip(QStringLiteral("The overview map is not available yet"));
    }

    connect(GetButton(kActivate), &QPushButton::clicked, this,
            [this] { Finish(MapExplorerRequest::Activate); });
    connect(GetButton(kCalibrate), &QPushButton::clicked, this,
            [this] { Finish(MapExplorerRequest::Calibrate); });
    connect(GetButton(kDelete), &QPushButton::clicked, this, &CDlgMapExplorer::DeleteSelected);
    connect(GetButton(kCheckAll), &QPushButton::clicked, this, [this] { CheckAll(true); });
    connect(GetButton(kUncheckAll), &QPushButton::clicked, this, [this] { CheckAll(false); });
    connect(GetButton(0), &QPushButton::clicked, this, &CDlgMapExplorer::Unsort);
    connect(GetButton(kCopyCsv), &QPushButton::clicked, this, &CDlgMapExplorer::CopyCsv);
    connect(GetButton(kOverview), &QPushButton::clicked, this, &CDlgMapExplorer::OpenOverview);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_list->header(), &QHeaderView::sectionClicked, this, &CDlgMapExplorer::SortBy);
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &CDlgMapExplorer::UpdateButtons);
    connect(m_list, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem*, int column) {
        if (column == 0)
            UpdateButtons();
    });
    // Needs a checked map, the same condition under which the Activate button is enabled.
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        if (item && item->checkState(0) == Qt::Checked)
            Finish(MapExplorerRequest::Activate);
    });

    resize(900, 420);
    RestorePlacement(this, kSection);
    m_rows.reserve(request.maps.size());
    for (const Top50Map* map : request.maps)
        m_rows.push_back(MapExplorerRow::Make(*map));
    Fill();
    std::string stored;
    // A stored context of any other size is ignored, and the rows then stay in the order Fill gave
    // them.
    if (ProfileGetBinary(kSection, L"SortContext", stored) && stored.size() == MapExplorerSort::kStoredSize) {
        m_sort.Load(std::vector<std::uint8_t>(stored.begin(), stored.end()));
        Sort();
    }
    // Falls back to the first row if the current map is null or not listed. In an empty list that
    // is null as well, and nothing gets selected.
    QTreeWidgetItem* current = ItemOf(request.current);
    if (!current)
        current = m_list->topLevelItem(0);
    if (current) {
        m_list->setCurrentItem(current);
        m_list->scrollToItem(current);
    }
    UpdateButtons();
    if (ProfileGetInt(kSection, L"Overview", 0) == 1)
        OpenOverview();
}

CDlgMapExplorer::~CDlgMapExplorer()
{
    // Before the rows the overview's outlines point at go.
    delete m_overviewWindow.data();
    // Widths and sort order are written here rather than in done, so they are kept after a cancel
    // too.
    int widths[MapExplorerRow::kColumnCount];
    for (int c = 0; c < MapExplorerRow::kColumnCount; ++c)
        widths[c] = m_list->columnWidth(c);
    ProfileWriteString(kSection, L"HeaderPos", FormatIntList(widths, MapExplorerRow::kColumnCount));
    const std::vector<std::uint8_t> context = m_sort.Save();
    ProfileWriteBinary(kSection, L"SortContext", context.data(), context.size());
}

// Callers use the result without a null test, so each id they pass must be in the constructor's
// table.
QPushButton* CDlgMapExplorer::GetButton(int id) const
{
    for (QPushButton* button : m_buttons) {
        if (button->property("id").toInt() == id)
            return button;
    }
    return nullptr;
}

// The cast holds because Fill is the only place that adds items, and it adds Item objects. The row
// belongs to m_rows and outlives the item.
const MapExplorerRow* CDlgMapExplorer::RowOf(const QTreeWidgetItem* item) const
{
    return item ? static_cast<const Item*>(item)->Row() : nullptr;
}

// A null map ends the loop before its first step and gives null, as does a map that is no longer
// listed.
QTreeWidgetItem* CDlgMapExplorer::ItemOf(const Top50Map* map) const
{
    for (int i = 0; map && i < m_list->topLevelItemCount(); ++i) {
        if (RowOf(m_list->topLevelItem(i))->map == map)
            return m_list->topLevelItem(i);
    }
    return nullptr;
}

void CDlgMapExplorer::Fill()
{
    // Rebuilding the list must not run UpdateButtons halfway through. Since no signal gets out,
    // callers update the buttons themselves afterwards.
    const QSignalBlocker block(m_list);
    m_list->clear();
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        const MapExplorerRow& row = m_rows[i];
        // Keeps maps already marked for deletion from coming back when Unsort refills the list.
        if (std::find(m_request.deleted.begin(), m_request.deleted.end(), row.map) != m_request.deleted.end())
            continue;
        auto* item = new Item(&row, static_cast<int>(i), &m_sort);
        for (int c = 0; c < MapExplorerRow::kColumnCount; ++c) {
            item->setText(c, ToQString(row.Text(c, row.map == m_request.current)));
            if (c >= 2)
                item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        }
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, m_request.exclusions.count(row.map->Identity()) ? Qt::Unchecked : Qt::Checked);
        m_list->addTopLevelItem(item);
    }
}

// Column and direction are formal here, as Item's operator< asks m_sort for both. Scrolling keeps
// the current row in view after it has moved.
void CDlgMapExplorer::Sort()
{
    QTreeWidgetItem* current = m_list->currentItem();
    m_list->sortItems(0, Qt::AscendingOrder);
    if (current)
        m_list->scrollToItem(current);
}

void CDlgMapExplorer::SortBy(int column)
{
    m_sort.Click(column);
    Sort();
}

// Items cannot be put back in input order by m_sort alone, so the list is built anew. The selected
// row is remembered by its MapExplorerRow, which survives the clearing, whereas the item does not.
void CDlgMapExplorer::Unsort()
{
    // The check boxes survive the refill.
    std::set<std::uint32_t> unchecked;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        if (m_list->topLevelItem(i)->checkState(0) != Qt::Checked)
            unchecked.insert(RowOf(m_list->topLevelItem(i))->map->Identity());
    }
    const MapExplorerRow* selected = RowOf(m_list->currentItem());
    m_sort.Reset();
    // Fill reads the check states from the request, so the present ones are lent to it for the
    // call. The request's own set is put back at once, because a later cancel must leave it
    // unchanged.
    const std::set<std::uint32_t> kept = m_request.exclusions;
    m_request.exclusions = unchecked;
    Fill();
    m_request.exclusions = kept;
    if (QTreeWidgetItem* item = selected ? ItemOf(selected->map) : nullptr)
        m_list->setCurrentItem(item);
    UpdateButtons();
}

void CDlgMapExplorer::CheckAll(bool check)
{
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        m_list->topLevelItem(i)->setCheckState(0, check ? Qt::Checked : Qt::Unchecked);
    UpdateButtons();
}

// Takes the map off the list and marks it in the request; nothing is deleted on disk here. The
// item has to live until the last RowOf(item), so it is removed after the outline.
void CDlgMapExplorer::DeleteSelected()
{
    QTreeWidgetItem* item = m_list->currentItem();
    if (!item || !item->isSelected())
        return;
    const int index = m_list->indexOfTopLevelItem(item);
    m_request.deleted.push_back(RowOf(item)->map);
    if (IMapOverview* overview = Overview())
        overview->RemoveOutline(RowOf(item)->map);
    delete m_list->takeTopLevelItem(index);
    // Selects the row that moved up, or the new last one: after removing index 4 of 5 rows, min(4,
    // 3) gives 3. In an emptied list the index is -1, which yields null.
    if (QTreeWidgetItem* next = m_list->topLevelItem(std::min(index, m_list->topLevelItemCount() - 1)))
        m_list->setCurrentItem(next);
    UpdateButtons();
}

void CDlgMapExplorer::CopyCsv()
{
    const BusyCursor busy;
    const std::wstring separator = Unescape(m_settings.m_CopyCsvSeparator);
    std::wstring text;
    if (m_settings.m_CopyCsvHeader)
        Top50MapExplorerCsvRow(text, separator, nullptr);
    // Goes through the request's maps, not the tree, so sorting and check boxes have no influence
    // on the text.
    for (const Top50Map* map : m_request.maps)
        Top50MapExplorerCsvRow(text, separator, map);
    // A clipboard set in m_clipboard takes precedence over the window layer's. With neither,
    // nothing is copied.
    IClipboard* clipboard = m_clipboard;
    if (!clipboard) {
        std::shared_ptr<IWindowLayer> layer = GetWindowLayer();
        clipboard = layer ? layer->GetClipboard() : nullptr;
    }
    if (clipboard && !text.empty())
        SetClipboardText(*clipboard, HandleFromWidget(this), text);
}

void CDlgMapExplorer::UpdateButtons()
{
    QTreeWidgetItem* item = m_list->currentItem();
    // An item can be current without being selected, so both are tested.
    const bool selected = item && item->isSelected();
    const bool activate = selected && item->checkState(0) == Qt::Checked;
    GetButton(kActivate)->setEnabled(activate);
    GetButton(kDelete)->setEnabled(selected);
    GetButton(kCalibrate)->setEnabled(selected);
    // Exactly one of Activate and OK is made the default, so Enter activates a checked selection
    // and otherwise accepts the dialog.
    GetButton(kActivate)->setDefault(activate);
    m_ok->setDefault(!activate);
    if (IMapOverview* overview = Overview())
        overview->SetSelection(selected ? RowOf(item)->map : nullptr);
}

// An overview that is already there is brought to the front instead of made twice. A new one gets
// outlines for the maps still listed, then the present selection, before it is shown.
void CDlgMapExplorer::OpenOverview()
{
    if (QWidget* window = m_overviewWindow.data()) {
        window->showNormal();
        window->raise();
        window->activateWindow();
        return;
    }
    // The button is disabled without a maker, but the constructor can also call this on account of
    // the stored "Overview" value.
    if (!m_overviewMaker)
        return;
    m_overview = m_overviewMaker(this, m_settings.m_WorldProj2,
                                 [this](const Top50Map* map) { SelectFromOverview(map); });
    if (!m_overview)
        return;
    m_overviewWindow = m_overview->Window();
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        m_overview->AddOutline(RowOf(m_list->topLevelItem(i))->map);
    QTreeWidgetItem* item = m_list->currentItem();
    m_overview->SetSelection(item && item->isSelected() ? RowOf(item)->map : nullptr);
    m_overviewWindow->show();
}

// The round trip ends by itself: choosing the row that is already selected raises no further
// selection change. A map that is not listed is ignored.
void CDlgMapExplorer::SelectFromOverview(const Top50Map* map)
{
    // Selecting the row selects the outline in turn.
    if (QTreeWidgetItem* item = ItemOf(map)) {
        m_list->setCurrentItem(item);
        m_list->scrollToItem(item);
    }
}

// Records the action before accept, which leads into done. If the deletion question is refused
// there, done clears the action again.
void CDlgMapExplorer::Finish(int action)
{
    const MapExplorerRow* row = RowOf(m_list->currentItem());
    if (!row)
        return;
    m_request.action = action;
    m_request.actionMap = row->map;
    accept();
}

// Every way of closing passes through here. Returning without calling QDialog::done keeps the
// dialog open.
void CDlgMapExplorer::done(int result)
{
    if (result == QDialog::Accepted) {
        if (!m_request.deleted.empty()) {
            std::wstring list;
            for (const Top50Map* map : m_request.deleted) {
                // A map with a title is listed as 'Title' ("path"), one without as "path" alone.
                const std::wstring title = AnsiToWideString(map->Header().Title());
                list += title.empty() ? L"\"" + map->Path() + L"\"\n"
                                      : L"'" + title + L"' (\"" + map->Path() + L"\")\n";
            }
            const std::wstring question =
                L"Your are about to permanently delete the following maps:\n\n" + list +
                L"\nThe maps get lost and can not be restored.\nBe sure you did not "
                L"pay for them!\n\nContinue?\n";
            // Only Yes goes on. After any other answer the dialog stays open with the deletions
            // still marked, so the question returns at the next OK, while Cancel drops them.
            if (MessageBox(HandleFromWidget(this), question, L"Raster Map Explorer",
                           MB_YESNOCANCEL | MB_ICONWARNING) != IDYES) {
                m_request.action = MapExplorerRequest::None;
                m_request.actionMap = nullptr;
                return;
            }
        }
        // Maps left in the list: unchecked ones are excluded. Deleted maps keep no
        // exclusion, their identity goes with them.
        m_request.exclusions.clear();
        for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
            if (m_list->topLevelItem(i)->checkState(0) != Qt::Checked)
                m_request.exclusions.insert(RowOf(m_list->topLevelItem(i))->map->Identity());
        }
    } else {
        // Clearing these makes a cancelled request carry no work for the caller. The exclusions
        // need no reset, since they are rewritten only on acceptance.
        m_request.deleted.clear();
        m_request.action = MapExplorerRequest::None;
        m_request.actionMap = nullptr;
    }
    // Visibility and placement are read before QDialog::done hides the dialog.
    ProfileWriteInt(kSection, L"Overview", OverviewVisible() ? 1 : 0);
    KeepPlacement(this, kSection);
    QDialog::done(result);
}

// The returned function holds `settings` by reference, so the settings must outlive it. The parent
// is held by a QPointer: if it has been destroyed by the time of the call, the dialog opens
// without a parent. The results are in the request, and true means it was accepted.
MapExplorerFn MakeMapExplorer(QWidget* parent, const Settings& settings, MapOverviewMaker overview)
{
    QPointer<QWidget> owner(parent);
    return [owner, &settings, overview](MapExplorerRequest& request) {
        CDlgMapExplorer dialog(owner.data(), settings, request, overview);
        return dialog.exec() == QDialog::Accepted;
    };
}
