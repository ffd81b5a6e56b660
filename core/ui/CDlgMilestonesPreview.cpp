/*
 * Fills a read-only table from the given points once, in the constructor, and keeps no pointer to
 * them afterwards. Column widths and window placement are read from one settings section while the
 * dialog is built and written back in done() when it ends.
 */
#include "core/ui/CDlgMilestonesPreview.h"

#include <algorithm>
#include <iterator>

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "model/items/Wpts.h"
#include "model/settings/Profile.h"
#include "model/text/Format.h"
#include "model/text/NumberTexts.h"
#include "model/text/TimeTexts.h"
#include "model/text/TitleTexts.h"
#include "platform/qt/DialogPlacement.h"
#include "platform/qt/Monitor.h"
#include "platform/qt/QtText.h"

namespace {

constexpr int kColumns = 7;

} // namespace

CDlgMilestonesPreview::CDlgMilestonesPreview(QWidget* parent, const Wpts* points, const std::wstring& caption)
    : QDialog(parent), m_list(new QTreeWidget(this))
{
    setWindowTitle(caption.empty() ? QStringLiteral("Milestones Preview") : ToQString(caption));
    setSizeGripEnabled(true);
    m_list->setRootIsDecorated(false);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setUniformRowHeights(true);
    m_list->setHeaderLabels({QStringLiteral("No."), QStringLiteral("Name"), QStringLiteral("Comment"),
                             QStringLiteral("Latitude"), QStringLiteral("Longitude"),
                             QStringLiteral("Elevation [m]"), QStringLiteral("Daytime")});
    // Columns 3 to 6 hold numbers and times and are aligned right; the header needs this
    // separately from the rows below.
    for (int column = 3; column < kColumns; ++column)
        m_list->headerItem()->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);

    int widths[kColumns] = {100, 100, 100, 100, 100, 100, 100};
    int stored[kColumns];
    // Parsing goes into a second array, so missing or unreadable text leaves the default widths
    // untouched.
    if (ParseIntList(ProfileGetString(kSection, L"HeaderPos", L""), stored, kColumns))
        std::copy(std::begin(stored), std::end(stored), std::begin(widths));
    // A stored width of zero or less would make the column invisible or invalid, so it becomes
    // 100: "120,0,80,..." gives 120, 100, 80.
    for (int column = 0; column < kColumns; ++column)
        m_list->setColumnWidth(column, widths[column] > 0 ? widths[column] : 100);

    QList<QTreeWidgetItem*> rows;
    // A null list counts as empty and shows only the header.
    const unsigned count = points ? points->m_points.GetCount() : 0;
    rows.reserve(static_cast<qsizetype>(count));
    for (unsigned i = 0; i < count; ++i) {
        const Waypoint& p = *points->m_points.GetAt(i);
        auto* row = new QTreeWidgetItem;
        // Numbering starts at 0, so the last of 20 points is number 19.
        row->setText(0, QString::number(i));
        row->setText(1, ToQString(p.Name()));
        // Line breaks are flattened because the list uses uniform row heights, where one row's
        // height stands for all.
        row->setText(2, ToQString(FlattenLinesToString(p.Comment())));
        row->setText(3, ToQString(StrFormat(L"%.8lf", p.m_lat)));
        row->setText(4, ToQString(StrFormat(L"%.8lf", p.m_lon)));
        // Elevation and time stay blank when the point has none, which keeps a missing elevation
        // distinct from a real 0.0.
        if (p.HasElevation())
            row->setText(5, ToQString(StrFormat(L"%.1lf", p.m_ele)));
        if (p.HasTime())
            row->setText(6, ToQString(FormatDateTimeString(p.m_time)));
        for (int column = 3; column < kColumns; ++column)
            row->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
        rows.append(row);
    }
    m_list->addTopLevelItems(rows);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* close = buttons->addButton(QStringLiteral("&Close"), QDialogButtonBox::RejectRole);
    close->setDefault(true);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addWidget(buttons);
    // This size comes first so that a stored placement can replace it; the fit to the monitor
    // comes last and so acts on the final geometry.
    resize(760, 420);
    RestoreDialogPlacement(this, kSection, false);
    FitWindowToMonitor(this);
}

// Close, Escape and the window's own close button all end here through reject(), so the layout is
// kept whichever way the user leaves.
void CDlgMilestonesPreview::done(int result)
{
    int widths[kColumns];
    for (int column = 0; column < kColumns; ++column)
        widths[column] = m_list->columnWidth(column);
    ProfileWriteString(kSection, L"HeaderPos", FormatIntList(widths, kColumns));
    KeepDialogPlacement(this, kSection);
    QDialog::done(result);
}
