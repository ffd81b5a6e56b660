/*
 * Builds the About box in its constructor from the version resource, the program icon and the
 * stored history text, and keeps nothing to refresh later. The EULA and Licensing buttons show no
 * text themselves but pass a command id to the callback the owner supplied. Size and place go
 * through the placement store: read at the end of construction, written back in done() as the box
 * closes.
 */
#include "shell/mainframe/CAboutDlg.h"

#include <QDialogButtonBox>
#include <QFont>
#include <QGridLayout>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextOption>
#include <QVBoxLayout>

#include "model/text/VersionInfo.h"
#include "platform/gui/WindowLayer.h"
#include "platform/qt/QtText.h"
#include "platform/qt/WindowPlacementQt.h"
#include "resources/CommandIds.h"
#include "resources/Icons.h"

namespace {

constexpr wchar_t kPlacementKey[] = L"Appearance\\DlgAbout";
constexpr int kIconSide = 32;

// The program's own icon at the size a dialog shows it.
QPixmap ProgramIcon()
{
    const IconImage image = LoadIconResource(kAppIcon, kIconSide, kIconSide);
    if (image.IsEmpty())
        return QPixmap();
    // Only a view over the pixels held by `image`: four bytes a pixel, so a 32-pixel row takes 128
    // bytes.
    const QImage view(reinterpret_cast<const uchar*>(image.pixels.data()), image.width, image.height,
                      image.width * 4, QImage::Format_ARGB32);
    // The deep copy owns its pixels, so nothing refers to `image` once it goes out of scope here.
    return QPixmap::fromImage(view.copy());
}

} // namespace

CAboutDlg::CAboutDlg(QWidget* owner, std::function<void(unsigned)> sendCommand) : QDialog(owner)
{
    setWindowTitle(QStringLiteral("About Lomvarendo GPS Tour Planner"));
    setObjectName(QStringLiteral("CAboutDlg"));
    setSizeGripEnabled(true);
    std::wstring description, legal;
    ReadVersionInfo(description, nullptr, nullptr, &legal);

    m_icon = new QLabel(this);
    m_icon->setPixmap(ProgramIcon());
    m_name = new QLabel(ToQString(description), this);
    QFont bold = m_name->font();
    bold.setBold(true);
    m_name->setFont(bold);
    m_name->setWordWrap(true);
    m_legal = new QLabel(ToQString(legal), this);
    m_legal->setWordWrap(true);
    auto* contact = new QLabel(QString::fromLatin1(kContactAddress), this);
    contact->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_history = new QPlainTextEdit(this);
    m_history->setReadOnly(true);
    m_history->setFont(QFont(QStringLiteral("Courier")));
    // Long entries wrap at the box's edge instead of scrolling sideways.
    m_history->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_history->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_history->setPlainText(ToQString(LoadVersionHistoryText()));

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    m_eula = new QPushButton(QStringLiteral("EULA"), this);
    m_licensing = new QPushButton(QStringLiteral("Licensing"), this);
    // Push buttons in a dialog are auto-default, so a focused one would take Enter; with that off,
    // Enter stays with OK.
    for (QPushButton* button : {m_eula, m_licensing})
        button->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // The callback is captured by copy because the click comes long after the constructor's
    // parameter is gone; an empty one makes the button do nothing.
    connect(m_eula, &QPushButton::clicked, this, [sendCommand] {
        if (sendCommand)
            sendCommand(kCmdEula);
    });
    connect(m_licensing, &QPushButton::clicked, this, [sendCommand] {
        if (sendCommand)
            sendCommand(kCmdLicensing);
    });

    auto* layout = new QGridLayout(this);
    layout->addWidget(m_icon, 0, 0, 3, 1, Qt::AlignTop);
    layout->addWidget(m_name, 0, 1);
    layout->addWidget(m_legal, 1, 1);
    layout->addWidget(contact, 2, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(m_eula);
    buttons->addWidget(m_licensing);
    buttons->addStretch(1);
    layout->addLayout(buttons, 0, 2, 4, 1);
    layout->addWidget(m_history, 3, 0, 1, 2);
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(3, 1);
    resize(560, 380);
    WINDOWPLACEMENT placement;
    PlacementStore store = GetPlacementStore();
    // An empty or inverted stored rectangle leaves the 560 by 380 size. Centring on the owner
    // happens only when nothing could be loaded.
    if (store.load && store.load(kPlacementKey, placement)) {
        const RECT& r = placement.rcNormalPosition;
        if (r.right > r.left && r.bottom > r.top)
            setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
    } else if (owner) {
        // An owner 1000 by 700 at (100, 100) has its centre at (599, 449); less this box's own
        // centre (279, 189), the box goes to (320, 260).
        move(owner->geometry().center() - rect().center());
    }
    ok->setFocus();
}

// OK, Esc and the title bar's close button all end here, so one override catches each way out. The
// placement is read before the base class hides the dialog.
void CAboutDlg::done(int result)
{
    PlacementStore store = GetPlacementStore();
    if (store.save) {
        WINDOWPLACEMENT placement;
        GetWindowPlacement(this, placement);
        store.save(kPlacementKey, placement);
    }
    QDialog::done(result);
}
