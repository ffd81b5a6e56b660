/*
 * Offers the recent Garmin map configurations in a drop-down list, with a last entry that carries
 * no configuration and stands for the preferences. List rows and `m_entries` share their indices,
 * so both must be filled in the same order. A click goes to Commit, which passes the chosen
 * configuration to the controller and closes the popup, which then deletes itself.
 */
#include "garmin/ui/CDlgMapList.h"

#include <algorithm>

#include <QLabel>
#include <QListWidget>

#include "core/services/IMapListController.h"
#include "platform/qt/QtText.h"

namespace {

constexpr int kWidth = 220;
constexpr int kHeight = 180;

} // namespace

CDlgMapList::CDlgMapList(QWidget* parent, IMapListController& controller, std::function<void()> closed)
    : DropDownPopup(parent, kWidth, kHeight), m_controller(controller)
{
    setObjectName("mapList");
    setAttribute(Qt::WA_DeleteOnClose);
    SetCloseHook(std::move(closed));
    if (const std::wstring* saved = m_controller.GetRecentGarminMaps())
        GarminMapConfigList::Parse(m_entries, *saved);
    m_entries.push_back({L"<Preferences...>", std::nullopt});

    QListWidget* list = List();
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    for (const GarminMapListEntry& entry : m_entries)
        list->addItem(ToQString(entry.m_Title));
    Caption()->setText(QStringLiteral("Garmin Map Select"));

    // The current configuration's entry, else "<Preferences...>".
    int row = static_cast<int>(m_entries.size()) - 1;
    GarminMapConfig current;
    // With three saved maps the last entry is row 3, and it stays selected if the controller has
    // no current map or no entry equals it; among equal entries the first wins.
    if (m_controller.GetGarminMap(&current)) {
        auto equal = std::find_if(m_entries.begin(), m_entries.end(), [&](const GarminMapListEntry& e) {
            return e.m_Config && *e.m_Config == current;
        });
        if (equal != m_entries.end())
            row = static_cast<int>(equal - m_entries.begin());
    }
    list->setCurrentRow(row);
    list->scrollToItem(list->item(row), QAbstractItemView::PositionAtTop);
    // Only the mouse commits a change; the arrow keys just move the selection.
    connect(list, &QListWidget::itemClicked, this, [this] { Commit(); });
}

void CDlgMapList::Commit()
{
    const int row = List()->currentRow();
    // `m_committed` lets one click through, so another arriving before the popup is gone cannot
    // select twice.
    if (m_committed || row < 0 || row >= static_cast<int>(m_entries.size()))
        return;
    m_committed = true;
    hide();
    // repaint draws at once, clearing the popup's area before the controller call can hold up the
    // event loop.
    if (QWidget* owner = parentWidget())
        owner->repaint();
    // The controller copies the configuration before the list goes.
    const GarminMapListEntry& entry = m_entries[static_cast<size_t>(row)];
    // Null tells the controller that the preferences entry was chosen.
    m_controller.SelectGarminMap(entry.m_Config ? &*entry.m_Config : nullptr);
    close();
}
