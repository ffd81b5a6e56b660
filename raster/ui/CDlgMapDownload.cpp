/*
 * Builds the window in which a raster map is fetched and saved, and carries data between its
 * widgets and the MapDownload object m_logic. The edits and the scale list are packed into
 * MapDownload::Fields, m_logic works on them, and ShowMessage shows the DownloadMessage that comes
 * back. A position in the server list is also the index into m_logic's servers, so both must keep
 * the same order. Long steps report through the object that Progress picks. MakeMapDownload wraps
 * the window as an IMapDownload that runs it modally and hands back the exit code and the saved
 * path.
 */
#include "raster/ui/CDlgMapDownload.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/services/IPumpProgress.h"
#include "model/settings/Profile.h"
#include "model/settings/Settings.h"
#include "model/text/Format.h"
#include "platform/gui/DlgPumpProgress.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/WindowLayer.h"
#include "platform/qt/DialogHelpKey.h"
#include "platform/qt/Monitor.h"
#include "platform/qt/QtText.h"
#include "platform/qt/WindowHandle.h"
#include "raster/ImageFormatFilter.h"
#include "raster/top50/Top50MapFiles.h"
#include "raster/ui/CTileCtrl.h"
#include "platform/gui/HelpContext.h"

namespace {

// Used both for the window's help context and for the "?" button, so the two lead to the same
// topic.
constexpr uint32_t kHelpContext = 0x200BB;

constexpr wchar_t kCaption[] = L"Raster Map Download";

// The window layer's progress dialog over the download window.
class WindowProgress : public IPumpProgress {
public:
    explicit WindowProgress(QWidget* owner) : m_owner(HandleFromWidget(owner)), m_dialog(1000) {}
    bool Start(std::wstring_view caption, std::wstring_view key, unsigned marquee) override
    {
        // One object serves many steps in turn: a dialog still up from an earlier Start is closed
        // first, so the new caption, key and marquee get a fresh one.
        if (m_dialog.IsCreated())
            m_dialog.Stop();
        return m_dialog.Start(m_owner, caption, key, marquee);
    }
    void SetText(std::wstring_view text, int pos) override { m_dialog.SetText(text, pos); }
    void SetMessage(std::wstring_view text) override { m_dialog.SetMessage(text); }
    bool Pump() override { return m_dialog.Pump(); }
    void Stop() override { m_dialog.Stop(); }

private:
    HWND m_owner;
    CDlgPumpProgressResizable m_dialog;
};

} // namespace

// The widgets are filled before any signal that reads them is connected, so the first URL and
// status are set by hand. `area` may be null; `update` is only stored here and passed on by
// SaveMap, so it must outlive the window.
CDlgMapDownload::CDlgMapDownload(QWidget* parent, const Settings& settings, IMapTileServerFactory* servers,
                                 const MapArea* area, IMapUpdate* update)
    : QDialog(parent), m_logic(settings, servers), m_update(update)
{
    setWindowTitle(ToQString(kCaption));
    setSizeGripEnabled(true);
    SetHelpContext(this, kHelpContext);
    auto* layout = new QGridLayout(this);

    auto* serverGroup = new QGroupBox(QStringLiteral("Map Download Server"), this);
    auto* serverLayout = new QVBoxLayout(serverGroup);
    m_server = new QComboBox(serverGroup);
    serverLayout->addWidget(m_server);
    layout->addWidget(serverGroup, 0, 0, 1, 4);

    auto* centreLabel = new QLabel(QStringLiteral("Center [lat,lon]:"), this);
    m_centre = new QLineEdit(this);
    centreLabel->setBuddy(m_centre);
    m_mouse = new QPushButton(QStringLiteral("&Mouse"), this);
    layout->addWidget(centreLabel, 1, 0);
    layout->addWidget(m_centre, 1, 1, 1, 2);
    layout->addWidget(m_mouse, 1, 3);

    auto* sizeLabel = new QLabel(QStringLiteral("Width/height [px]:"), this);
    m_width = new QLineEdit(this);
    m_height = new QLineEdit(this);
    sizeLabel->setBuddy(m_width);
    layout->addWidget(sizeLabel, 2, 0);
    layout->addWidget(m_width, 2, 1);
    layout->addWidget(m_height, 2, 2);

    auto* scaleLabel = new QLabel(QStringLiteral("Scale:"), this);
    m_scale = new QComboBox(this);
    scaleLabel->setBuddy(m_scale);
    // Entries go in from zoom 0 upwards without gaps, so the list index is the zoom level itself.
    // ReadFields and WriteFields depend on that.
    for (int z = 0; z <= MapDownload::kMaxZoom; ++z)
        m_scale->addItem(ToQString(StrFormat(L"1:%.0lf (z=%i)", ZoomToScale(z), z)));
    auto* zoomButtons = new QHBoxLayout;
    m_zoomOut = new QPushButton(QStringLiteral("-"), this);
    m_zoomIn = new QPushButton(QStringLiteral("+"), this);
    m_zoomOut->setFixedWidth(32);
    m_zoomIn->setFixedWidth(32);
    zoomButtons->addWidget(m_zoomOut);
    zoomButtons->addWidget(m_zoomIn);
    layout->addWidget(scaleLabel, 3, 0);
    layout->addWidget(m_scale, 3, 1, 1, 2);
    layout->addLayout(zoomButtons, 3, 3);

    auto* titleLabel = new QLabel(QStringLiteral("Title:"), this);
    m_title = new QLineEdit(this);
    titleLabel->setBuddy(m_title);
    layout->addWidget(titleLabel, 4, 0);
    layout->addWidget(m_title, 4, 1, 1, 3);

    m_view = new CTileCtrl(this);
    m_view->setObjectName(QStringLiteral("tiles")); // control 1142
    m_view->ShowStore(&m_logic.GetStore(), kMinTileZoom, kMaxTileZoom);
    layout->addWidget(m_view, 5, 0, 1, 4);
    m_url = new QLabel(this);
    m_url->setObjectName(QStringLiteral("url"));
    m_url->setTextFormat(Qt::PlainText);
    m_size = new QLabel(this);
    m_size->setObjectName(QStringLiteral("size"));
    layout->addWidget(m_url, 6, 0, 1, 5);
    layout->addWidget(m_size, 7, 0, 1, 5);
    layout->setRowStretch(5, 1);
    layout->setColumnStretch(1, 1);
    layout->setColumnStretch(2, 1);

    auto* buttons = new QVBoxLayout;
    m_query = new QPushButton(QStringLiteral("&Query"), this);
    m_saveImage = new QPushButton(QStringLiteral("Save &Image..."), this);
    m_saveMap = new QPushButton(QStringLiteral("&Save Map..."), this);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    for (QPushButton* button : {m_query, m_saveImage, m_saveMap, close})
        buttons->addWidget(button);
    auto* help = new QPushButton(QStringLiteral("?"), this);
    help->setObjectName(QStringLiteral("help"));
    // Without this, the button would become the dialog's default while it has the focus, and Enter
    // would open the help.
    help->setAutoDefault(false);
    help->setFixedWidth(32);
    help->setToolTip(QStringLiteral("Show help manual"));
    help->setEnabled(HasHelpTopicHandler());
    connect(help, &QPushButton::clicked, this, [] { ShowHelpTopic(kHelpContext); });
    buttons->addWidget(help);
    buttons->addStretch(1);
    layout->addLayout(buttons, 0, 4, 6, 1);
    m_query->setDefault(true);

    // Added in the order of GetServers(), because UpdateUrl, Query and done use the combo index to
    // address a server.
    for (std::size_t i = 0; i < m_logic.GetServers().GetCount(); ++i)
        m_server->addItem(ToQString(m_logic.GetServers().GetAt(i).name));
    // The choice is stored as a URL, not as a position, so it survives a change in the order of
    // the servers. A URL that is not found gives a negative index and selects the first server.
    const int stored = m_logic.GetServers().FindUrl(ProfileGetString(kSection, L"ServerUrl", L""));
    m_server->setCurrentIndex(stored >= 0 ? stored : 0);
    UpdateUrl();

    MapArea initial;
    if (area)
        initial = *area;
    // Negative sizes become 0, so a width of -5 is written as "0". The zoom is clamped to an index
    // that exists in the scale list; a zoom of -1 would otherwise leave the list with no
    // selection.
    WriteFields({m_logic.FormatCentre(initial.lat, initial.lon), std::to_wstring(std::max(initial.width, 0)),
                 std::to_wstring(std::max(initial.height, 0)),
                 std::clamp(initial.zoom, 0, MapDownload::kMaxZoom)});
    m_title->setText(ToQString(ProfileGetString(kSection, L"Title", L"")));
    UpdateStatus();

    // textEdited fires for typing but not for setText, so code that writes the fields has to call
    // UpdateStatus itself, as Zoom does.
    connect(m_server, &QComboBox::currentIndexChanged, this, [this] { UpdateUrl(); });
    connect(m_width, &QLineEdit::textEdited, this, [this] { UpdateStatus(); });
    connect(m_height, &QLineEdit::textEdited, this, [this] { UpdateStatus(); });
    // Ends the dialog with 1141 as its result, which the caller can tell from the 0 of Close.
    connect(m_mouse, &QPushButton::clicked, this, [this] { done(kMouseButton); });
    connect(m_zoomOut, &QPushButton::clicked, this, [this] { Zoom(false); });
    connect(m_zoomIn, &QPushButton::clicked, this, [this] { Zoom(true); });
    connect(m_query, &QPushButton::clicked, this, [this] { Query(); });
    connect(m_saveImage, &QPushButton::clicked, this, [this] { SaveImage(); });
    connect(m_saveMap, &QPushButton::clicked, this, [this] { SaveMap(); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    resize(760, 620);
    FitWindowToMonitor(this);
}

CDlgMapDownload::~CDlgMapDownload() = default;

// Translates the control ids that a DownloadMessage carries into widgets. An unknown id gives
// null, which ShowMessage takes as "leave the focus alone".
QWidget* CDlgMapDownload::Control(int id) const
{
    switch (id) {
    case kServerCombo:
        return m_server;
    case kCentreEdit:
        return m_centre;
    case kWidthEdit:
        return m_width;
    case kHeightEdit:
        return m_height;
    case kMouseButton:
        return m_mouse;
    case kScaleCombo:
        return m_scale;
    case kZoomOut:
        return m_zoomOut;
    case kZoomIn:
        return m_zoomIn;
    case kTitleEdit:
        return m_title;
    case kUrlStatic:
        return m_url;
    case kSizeStatic:
        return m_size;
    case kQueryButton:
        return m_query;
    case kSaveImageButton:
        return m_saveImage;
    case kSaveMapButton:
        return m_saveMap;
    default:
        return nullptr;
    }
}

// Hands over the raw text without checking it; the index is the zoom, or -1 if nothing is
// selected.
MapDownload::Fields CDlgMapDownload::ReadFields() const
{
    return {FromQString(m_centre->text()), FromQString(m_width->text()), FromQString(m_height->text()),
            m_scale->currentIndex()};
}

// The zoom must lie in 0..kMaxZoom to select an entry. No status update follows from this, so
// callers do that afterwards.
void CDlgMapDownload::WriteFields(const MapDownload::Fields& fields)
{
    m_centre->setText(ToQString(fields.centre));
    m_width->setText(ToQString(fields.width));
    m_height->setText(ToQString(fields.height));
    m_scale->setCurrentIndex(fields.zoom);
}

// An empty message means there is nothing to report. Otherwise the focus moves after the box has
// closed, which puts the user in the field the message is about.
void CDlgMapDownload::ShowMessage(const DownloadMessage& message)
{
    if (message.IsEmpty())
        return;
    MessageBox(HandleFromWidget(this), message.text, message.title, MB_OK | MB_ICONWARNING);
    if (QWidget* control = Control(message.control))
        control->setFocus();
}

void CDlgMapDownload::UpdateStatus()
{
    m_size->setText(ToQString(m_logic.StatusText(ReadFields())));
}

void CDlgMapDownload::UpdateUrl()
{
    // The index is -1 while the list is empty; cast to size_t it would become a huge position,
    // hence the test.
    const int index = m_server->currentIndex();
    m_url->setText(index >= 0 ? ToQString(m_logic.GetServers().GetAt(static_cast<std::size_t>(index)).url)
                              : QString());
}

// An object set with SetProgress wins. Otherwise the window's own one is made on first use and
// kept for later steps; this class owns only that one.
IPumpProgress* CDlgMapDownload::Progress()
{
    if (m_progressOverride)
        return m_progressOverride;
    if (!m_progress)
        m_progress = std::make_unique<WindowProgress>(this);
    return m_progress.get();
}

void CDlgMapDownload::Zoom(bool in)
{
    MapDownload::Fields fields = ReadFields();
    // ZoomBy changes `fields` in place; on false the widgets keep what they show.
    if (m_logic.ZoomBy(in, fields)) {
        WriteFields(fields);
        UpdateStatus();
    }
}

// The message comes last because its box waits for the user: by then the status and the picture
// behind it are already up to date. The server index is passed on as it is, so it can be -1.
void CDlgMapDownload::Query()
{
    const DownloadMessage message = m_logic.Query(m_server->currentIndex(), ReadFields(), Progress());
    UpdateStatus();
    // A new picture: its size, zoom 1, the top-left corner.
    m_view->ShowStore(&m_logic.GetStore(), kMinTileZoom, kMaxTileZoom);
    ShowMessage(message);
}

// Checks first, so that nobody has to choose a file when there is nothing that can be saved. A
// path from SetSavePath skips the file dialog, the remembered folder and the overwrite question.
void CDlgMapDownload::SaveMap()
{
    const DownloadMessage check = m_logic.CheckSaveMap();
    if (!check.IsEmpty()) {
        ShowMessage(check);
        return;
    }
    const std::wstring title = FromQString(m_title->text());
    std::wstring path = m_savePath;
    if (path.empty()) {
        FileDialogRequest request;
        request.open = false;
        request.title = L"Save Map";
        request.fileName = m_logic.ProposedMapName(title);
        request.folder = ProfileGetString(L"Settings", L"MapImportDirOut", L"");
        request.filter = L"Top50Map (*.mpr *.mph)|*.mpr;*.mph||";
        request.defaultExtension = L"mph";
        request.owner = HandleFromWidget(this);
        const FileDialogAnswer answer = GetWindowLayer()->RunFileDialog(request);
        if (answer.end != FileDialogEnd::Ok || answer.path.empty())
            return;
        path = answer.path;
        // Keeps the folder for the next time: "/maps/a.mph" stores "/maps". A path without a slash
        // leaves the stored folder as it was.
        const std::size_t slash = path.find_last_of(L'/');
        if (slash != std::wstring::npos)
            ProfileWriteString(L"Settings", L"MapImportDirOut", path.substr(0, slash));
        // This request sets no OFN_OVERWRITEPROMPT, unlike the one in SaveImage, so the question
        // is asked here. Any answer but OK abandons the save.
        if (Top50MapFiles::Exists(path) &&
            MessageBox(HandleFromWidget(this), L"The map already exists, overwrite?", L"Save Map",
                       MB_OKCANCEL | MB_ICONWARNING) != IDOK)
            return;
    }
    ShowMessage(m_logic.SaveMap(path, title, m_update, Progress()));
}

// Follows the same steps as SaveMap, but the file dialog itself asks about overwriting, and the
// chosen file type is remembered along with the folder.
void CDlgMapDownload::SaveImage()
{
    const DownloadMessage check = m_logic.CheckSaveImage();
    if (!check.IsEmpty()) {
        ShowMessage(check);
        return;
    }
    std::wstring path = m_savePath;
    if (path.empty()) {
        FileDialogRequest request;
        request.open = false;
        request.title = L"Export Map";
        request.fileName = m_logic.ProposedMapName(FromQString(m_title->text()));
        request.folder = ProfileGetString(L"Settings", L"MapExportDir", L"");
        request.filter = ImageFormatFilter(false);
        request.filterIndex = ProfileGetInt(L"Settings", L"MapExportType", 0);
        request.flags = OFN_OVERWRITEPROMPT;
        request.owner = HandleFromWidget(this);
        const FileDialogAnswer answer = GetWindowLayer()->RunFileDialog(request);
        if (answer.end != FileDialogEnd::Ok || answer.path.empty())
            return;
        path = answer.path;
        ProfileWriteInt(L"Settings", L"MapExportType", answer.filterIndex);
        const std::size_t slash = path.find_last_of(L'/');
        if (slash != std::wstring::npos)
            ProfileWriteString(L"Settings", L"MapExportDir", path.substr(0, slash));
    }
    // No and Cancel both count as a refusal, as only Yes returns true.
    const auto confirm = [this] {
        return MessageBox(HandleFromWidget(this),
                          L"The image is too large to save it to a single file.\n\nWant to split into tiles?",
                          L"Export Map", MB_YESNOCANCEL | MB_ICONWARNING) == IDYES;
    };
    // With a preset path there may be no user to ask, so a null function is passed instead of the
    // question.
    ShowMessage(
        m_logic.SaveImage(path, Progress(), m_savePath.empty() ? std::function<bool()>(confirm) : nullptr));
}

// Close and the Mouse button both end up here, so the server and the title are remembered however
// the window is left. With no server selected the stored URL stays untouched.
void CDlgMapDownload::done(int result)
{
    const int index = m_server->currentIndex();
    if (index >= 0)
        ProfileWriteString(kSection, L"ServerUrl",
                           m_logic.GetServers().GetAt(static_cast<std::size_t>(index)).url);
    ProfileWriteString(kSection, L"Title", FromQString(m_title->text()));
    QDialog::done(result);
}

namespace {

// Builds a new dialog for each Run, so what carries over between runs is what the profile holds.
// The QPointer turns null if the parent is destroyed, and the dialog then opens without one. The
// server factory is not owned and must outlive this object.
class MapDownloadWindow : public IMapDownload {
public:
    MapDownloadWindow(QWidget* parent, IMapTileServerFactory* servers) : m_parent(parent), m_servers(servers)
    {
    }
    Result Run(const MapArea& area, const Settings& settings, IMapUpdate& update) override
    {
        CDlgMapDownload dialog(m_parent.data(), settings, m_servers, &area, &update);
        Result result;
        result.code = dialog.exec();
        // Read while the dialog still exists, since the logic that holds the path is destroyed
        // with it.
        result.savedPath = dialog.GetLogic().GetSavedPath();
        return result;
    }

private:
    QPointer<QWidget> m_parent;
    IMapTileServerFactory* m_servers;
};

} // namespace

std::unique_ptr<IMapDownload> MakeMapDownload(QWidget* parent, IMapTileServerFactory* servers)
{
    return std::make_unique<MapDownloadWindow>(parent, servers);
}
