/*
 * A preferences page for map download and calibration that works on a copy of the settings.
 * OnInitDialog builds the controls and fills them through ShowValues; from then on the controls
 * hold the user's changes until OnOK writes them back to m_copy. The server list is edited in its
 * widget, whose items carry the data from which GetServers rebuilds the list. Methods that use the
 * controls need OnInitDialog to have run, except GetServers, which falls back to m_copy.
 */
#include "shell/prefs/CPrefCalibration.h"

#include <climits>

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidgetItem>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/settings/Settings.h"
#include "platform/qt/ControlId.h"
#include "platform/qt/QtText.h"
#include "raster/ui/CDlgServerNameEdit.h"
#include "shell/prefs/PrefDataExchange.h"
#include "views/controls/CUpDownListBox.h"

namespace {

// Each row keeps its own copy of the server beside the line it shows.
constexpr int kNameRole = Qt::UserRole;
constexpr int kUrlRole = Qt::UserRole + 1;

// Only 4 and 8 reduce a downloaded map; any other depth keeps 24 bits.
bool Reduces(int bitsPerPixel)
{
    return bitsPerPixel == 4 || bitsPerPixel == 8;
}

// Name and address are stored apart from the visible line, because a name that itself contains " -
// " could not be split out of that line again. The caller hands the item to a list, which then
// owns it.
QListWidgetItem* ServerItem(const TileServer& server)
{
    auto* item = new QListWidgetItem(CPrefCalibration::ServerLine(server));
    item->setData(kNameRole, ToQString(server.name));
    item->setData(kUrlRole, ToQString(server.url));
    return item;
}

} // namespace

// Makes none of the page's controls itself; OnInitDialog does that.
CPrefCalibration::CPrefCalibration(Settings& copy, QWidget* parent, IMapTileServerFactory* tileServers)
    : CPrefPage(copy, kDialogId, QStringLiteral("Calibration/Download"), parent), m_tileServers(tileServers)
{
}

QString CPrefCalibration::ServerLine(const TileServer& server)
{
    return ToQString(server.name) + QStringLiteral(" - ") + ToQString(server.url);
}

void CPrefCalibration::OnInitDialog()
{
    auto* download = new QGroupBox(QStringLiteral("D&ownload"), this);
    auto* downloadLayout = new QGridLayout(download);
    m_tileLimit = Edit(kIdTileLimit, download);
    m_tileLimit->setMaximumWidth(80);
    m_reduceColors = Check(kIdReduceColors,
                           QStringLiteral("Reduce color depth to 256 colors (saves disk space)"), download);
    m_downloadGoto = Check(kIdDownloadGoto, QStringLiteral("Select map after download"), download);
    m_downloadCalibrate =
        Check(kIdDownloadCalibrate, QStringLiteral("Ask for calibration after map download"), download);
    m_servers = new CUpDownListBox(download);
    SetControlId(m_servers, kIdServers);
    m_servers->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QPushButton* edit = Button(kIdEdit, QStringLiteral("&Edit"), download);
    QPushButton* add = Button(kIdAdd, QStringLiteral("&Add"), download);
    QPushButton* remove = Button(kIdRemove, QStringLiteral("&Remove"), download);
    auto* limitLabel = new QLabel(QStringLiteral("Fair use policy [tiles] (0: no limit):"), download);
    limitLabel->setBuddy(m_tileLimit);
    downloadLayout->addWidget(limitLabel, 0, 0);
    downloadLayout->addWidget(m_tileLimit, 0, 1, Qt::AlignLeft);
    downloadLayout->addWidget(m_reduceColors, 1, 0, 1, 2);
    downloadLayout->addWidget(m_downloadGoto, 2, 0, 1, 2);
    downloadLayout->addWidget(m_downloadCalibrate, 3, 0, 1, 2);
    auto* serversLabel = new QLabel(QStringLiteral("&Servers"), download);
    // A label takes no focus, so Alt+S goes to its buddy, the list.
    serversLabel->setBuddy(m_servers);
    downloadLayout->addWidget(serversLabel, 4, 0, 1, 2);
    downloadLayout->addWidget(m_servers, 5, 0, 1, 2);
    auto* serverButtons = new QHBoxLayout;
    serverButtons->addStretch(1);
    serverButtons->addWidget(edit);
    serverButtons->addWidget(add);
    serverButtons->addWidget(remove);
    downloadLayout->addLayout(serverButtons, 6, 0, 1, 2);

    auto* calibration = new QGroupBox(QStringLiteral("&Calibration"), this);
    auto* calibrationLayout = new QVBoxLayout(calibration);
    m_quantization = Check(kIdQuantization, QStringLiteral("Allow user to reduce color depth"), calibration);
    m_noOverwrite = Check(kIdNoOverwrite,
                          QStringLiteral("Save color-reduced map to separate file name (append color count)"),
                          calibration);
    m_calibGoto = Check(kIdCalibGoto, QStringLiteral("Select map after calibration"), calibration);
    m_tempDir = Edit(kIdTempDir, calibration);
    for (QWidget* w : {static_cast<QWidget*>(m_quantization), static_cast<QWidget*>(m_noOverwrite),
                       static_cast<QWidget*>(m_calibGoto)})
        calibrationLayout->addWidget(w);
    auto* tempLabel = new QLabel(QStringLiteral("Temp file directory (empty for default path)"), calibration);
    tempLabel->setBuddy(m_tempDir);
    calibrationLayout->addWidget(tempLabel);
    calibrationLayout->addWidget(m_tempDir);

    QPushButton* defaults = Button(kIdDefault, QStringLiteral("&Default"));
    auto* layout = new QVBoxLayout(this);
    // The stretch gives spare height to the download group, and with it to the server list.
    layout->addWidget(download, 1);
    layout->addWidget(calibration);
    layout->addWidget(defaults, 0, Qt::AlignRight);

    connect(add, &QPushButton::clicked, this, [this] { OnAdd(); });
    connect(edit, &QPushButton::clicked, this, [this] { OnEdit(); });
    connect(m_servers, &QListWidget::itemDoubleClicked, this, [this] { OnEdit(); });
    connect(remove, &QPushButton::clicked, this, [this] { RemoveSelected(); });
    // Default replaces what the whole page shows, the server list and unsaved edits included.
    // m_copy keeps its values until OnOK.
    connect(defaults, &QPushButton::clicked, this, [this] { ShowValues(DefaultSettings()); });
    // Comes last, since ShowValues writes to controls created above.
    ShowValues(m_copy);
}

void CPrefCalibration::ShowValues(const Settings& s)
{
    m_tileLimit->setText(ToQString(shell::IntText(s.m_DownloadFairUseTileLimit)));
    m_reduceColors->setChecked(Reduces(s.m_DownloadBitsPerPixel));
    // The check box can only say yes or no, so the depth behind it is remembered here. A stored 4
    // shows as checked and is saved as 4 again; a stored 24 shows as unchecked, and checking the
    // box then saves 8.
    m_shownDepth = Reduces(s.m_DownloadBitsPerPixel) ? s.m_DownloadBitsPerPixel : 8;
    m_downloadGoto->setChecked(s.m_DownloadGotoMap);
    m_downloadCalibrate->setChecked(s.m_DownloadCalibrate);
    m_quantization->setChecked(s.m_CalibQuantizationEnable);
    m_noOverwrite->setChecked(s.m_CalibQuantizationNoOverwrite);
    m_calibGoto->setChecked(s.m_CalibGotoMap);
    m_tempDir->setText(ToQString(s.m_CalibQuantizationTmpDir));
    FillServers(s.m_DownloadServers);
}

void CPrefCalibration::FillServers(const std::wstring& text)
{
    TileServerList list;
    list.Parse(text.c_str());
    // clear() deletes the old items, so no item pointer may be kept across a refill.
    m_servers->clear();
    for (std::size_t i = 0; i < list.GetCount(); ++i)
        m_servers->addItem(ServerItem(list.GetAt(i)));
}

TileServerList CPrefCalibration::GetServers() const
{
    TileServerList list;
    // Before OnInitDialog there is no list widget, and the servers come from the settings copy.
    if (!m_servers) {
        list.Parse(m_copy.m_DownloadServers.c_str());
        return list;
    }
    // No row is skipped, because OnEdit uses a row number of the widget as an index into this
    // list.
    for (int i = 0; i < m_servers->count(); ++i) {
        const QListWidgetItem* item = m_servers->item(i);
        list.Add(
            {FromQString(item->data(kNameRole).toString()), FromQString(item->data(kUrlRole).toString())});
    }
    return list;
}

void CPrefCalibration::AddServer(const TileServer& server)
{
    m_servers->addItem(ServerItem(server));
    m_servers->setCurrentRow(m_servers->count() - 1);
}

void CPrefCalibration::ReplaceServer(int row, const TileServer& server)
{
    // A row outside the list is ignored; inserting there would add a server instead of replacing
    // one.
    if (row < 0 || row >= m_servers->count())
        return;
    // Painting is held back while the old and the new row are both in the list.
    m_servers->setUpdatesEnabled(false);
    m_servers->insertItem(row, ServerItem(server));
    // The insertion has pushed the old item down to row + 1. takeItem gives up ownership, so the
    // item must be deleted here.
    delete m_servers->takeItem(row + 1);
    m_servers->setCurrentRow(row);
    m_servers->setUpdatesEnabled(true);
}

void CPrefCalibration::RemoveSelected()
{
    const int row = m_servers->currentRow();
    // In a Qt list the current row need not be selected. Both are required, so that nothing is
    // removed that the user does not see marked.
    if (row < 0 || !m_servers->item(row)->isSelected())
        return;
    delete m_servers->takeItem(row);
    // The row that moves up becomes current, or the new last one: removing row 0 of 3 keeps row 0,
    // removing row 2 gives min(2, 1) = 1. An empty list is left out, as count - 1 would be -1.
    if (m_servers->count() > 0)
        m_servers->setCurrentRow(std::min(row, m_servers->count() - 1));
}

void CPrefCalibration::OnAdd()
{
    CDlgServerNameEdit dialog(window(), m_copy, m_tileServers, CDlgServerNameEdit::kNewCaption);
    // Cancelling the dialog leaves the list as it is.
    if (dialog.exec() == QDialog::Accepted)
        AddServer(dialog.GetServer());
}

void CPrefCalibration::OnEdit()
{
    const int row = m_servers->currentRow();
    if (row < 0 || !m_servers->item(row)->isSelected())
        return;
    // Has to be a copy, because GetServers returns a temporary list. It is declared before the
    // dialog, which receives its address, and so outlives it.
    const TileServer server = GetServers().GetAt(static_cast<std::size_t>(row));
    CDlgServerNameEdit dialog(window(), m_copy, m_tileServers, CDlgServerNameEdit::kEditCaption, &server);
    if (dialog.exec() == QDialog::Accepted)
        ReplaceServer(row, dialog.GetServer());
}

// Only checks the tile limit; the number read is dropped, and OnOK reads the text again. The upper
// bound is INT_MAX because the setting is stored as an int.
bool CPrefCalibration::OnKillActive()
{
    unsigned limit = 0;
    return ReadUnsignedRange(m_tileLimit, 0, INT_MAX, limit);
}

void CPrefCalibration::OnOK()
{
    unsigned limit = 0;
    std::wstring message;
    // A text that does not pass leaves the stored limit unchanged, and the message is not shown
    // here.
    if (shell::ExchangeUnsignedRange(FromQString(m_tileLimit->text()), 0, INT_MAX, limit, message))
        m_copy.m_DownloadFairUseTileLimit = static_cast<int>(limit);
    // Unchecked is saved as 0, whatever depth was stored before: a 24 also turns into 0. Reduces
    // treats both alike, so the box shows the same next time.
    m_copy.m_DownloadBitsPerPixel = m_reduceColors->isChecked() ? m_shownDepth : 0;
    m_copy.m_DownloadGotoMap = m_downloadGoto->isChecked();
    m_copy.m_DownloadCalibrate = m_downloadCalibrate->isChecked();
    // Saved in the text form that FillServers parses, with the rows in the order shown.
    m_copy.m_DownloadServers = GetServers().ToText();
    m_copy.m_CalibQuantizationEnable = m_quantization->isChecked();
    m_copy.m_CalibQuantizationNoOverwrite = m_noOverwrite->isChecked();
    m_copy.m_CalibGotoMap = m_calibGoto->isChecked();
    m_copy.m_CalibQuantizationTmpDir = FromQString(m_tempDir->text());
}
