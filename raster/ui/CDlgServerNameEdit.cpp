/*
 * Edits the title and URL of one tile server and can try the URL before it is saved. Test() and
 * accept() both pass through Validate(), so neither goes on with an empty field. A test builds a
 * temporary client from the text as typed, fetches one tile into m_store and has the view show
 * that store. The settings are held by reference and the factory by plain pointer, so both must
 * outlive the dialog.
 */
#include "raster/ui/CDlgServerNameEdit.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/services/IMapTileServer.h"
#include "model/settings/Settings.h"
#include "platform/gui/MessageBox.h"
#include "platform/qt/QtText.h"
#include "platform/qt/WindowHandle.h"
#include "raster/ui/CTileCtrl.h"

CDlgServerNameEdit::CDlgServerNameEdit(QWidget* parent, const Settings& settings,
                                       IMapTileServerFactory* servers, const std::wstring& caption,
                                       const TileServer* server)
    : QDialog(parent), m_settings(settings), m_servers(servers)
{
    setWindowTitle(ToQString(caption.empty() ? std::wstring(L"Edit Server") : caption));
    auto* layout = new QGridLayout(this);
    auto* titleLabel = new QLabel(QStringLiteral("T&itle"), this);
    m_title = new QLineEdit(this);
    m_title->setObjectName(QStringLiteral("title"));
    titleLabel->setBuddy(m_title);
    auto* urlLabel = new QLabel(QStringLiteral("&URL\tplaceholders: {{x}} {{y}} {{z}}"), this);
    m_url = new QLineEdit(this);
    m_url->setObjectName(QStringLiteral("url"));
    urlLabel->setBuddy(m_url);
    m_view = new CTileCtrl(this);
    // The view works on the dialog's own store, which has no tile until a test succeeds.
    m_view->ShowStore(&m_store, kMinTileZoom, kMaxTileZoom);
    m_test = new QPushButton(QStringLiteral("&Test"), this);
    m_test->setEnabled(m_servers != nullptr);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(titleLabel, 0, 0, 1, 2);
    layout->addWidget(m_title, 1, 0, 1, 2);
    layout->addWidget(urlLabel, 2, 0, 1, 2);
    layout->addWidget(m_url, 3, 0, 1, 2);
    // The view spans rows 4 and 5 while the button sits in row 4 only. Row 5 and column 0 take the
    // stretch, so enlarging the dialog enlarges the view and not the button.
    layout->addWidget(m_view, 4, 0, 2, 1);
    layout->addWidget(m_test, 4, 1, Qt::AlignTop);
    layout->addWidget(buttons, 6, 0, 1, 2);
    layout->setRowStretch(5, 1);
    layout->setColumnStretch(0, 1);
    if (server) {
        m_title->setText(ToQString(server->name));
        m_url->setText(ToQString(server->url));
    }
    connect(m_test, &QPushButton::clicked, this, [this] { Test(); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    resize(520, 420);
}

TileServer CDlgServerNameEdit::GetServer() const
{
    return {FromQString(m_title->text()), FromQString(m_url->text())};
}

bool CDlgServerNameEdit::Validate()
{
    // The title is checked first, so with both fields empty the warning and the focus go to the
    // title. Only zero length counts as empty; a single space passes.
    QLineEdit* empty = m_title->text().isEmpty() ? m_title : m_url->text().isEmpty() ? m_url : nullptr;
    if (!empty)
        return true;
    MessageBox(HandleFromWidget(this),
               empty == m_title ? L"The title must not be empty." : L"The URL must not be empty.",
               L"Lomvarendo", MB_OK | MB_ICONWARNING);
    empty->setFocus();
    return false;
}

bool CDlgServerNameEdit::Test()
{
    // Validation comes first, so an empty field is reported even without a factory. The factory
    // check is needed although the button is greyed, because Test() is public.
    if (!Validate() || !m_servers)
        return false;
    std::unique_ptr<IMapTileServer> server = m_servers->CreateTileServer(
        FromQString(m_url->text()), {m_settings.m_ProxyHost, m_settings.m_ProxyUser, m_settings.m_ProxyPass});
    TileBitmap tile;
    // Asks for 0, 0, 0 because zoom level 0 of the usual tile scheme is a single tile covering the
    // whole world.
    if (!server || !server->GetTile(tile, 0, 0, 0)) {
        MessageBox(HandleFromWidget(this), L"Unable to download a test tile.", L"Lomvarendo",
                   MB_OK | MB_ICONWARNING);
        return false;
    }
    // A fetch can succeed and still carry no picture, which gets its own warning and leaves the
    // store as it was.
    if (tile.IsEmpty()) {
        MessageBox(HandleFromWidget(this), L"The server returned an empty image.", L"Lomvarendo",
                   MB_OK | MB_ICONWARNING);
        return false;
    }
    // The store is sized to exactly this tile, which then fills it from the origin: a 256 x 256
    // tile makes a 256 x 256 picture.
    m_store.SetSize(tile.width, tile.height);
    m_store.AddTile(tile, 0, 0);
    // Handing over the same store again makes the view take up its new size, starting from zoom 1.
    m_view->ShowStore(&m_store, kMinTileZoom, kMaxTileZoom);
    return true;
}

void CDlgServerNameEdit::accept()
{
    if (Validate())
        QDialog::accept();
}
