/*
 * Shows a read-only text in a resizable window and remembers where that window was. The
 * constructors fill in caption and text, and callers may then adjust font, wrapping and buttons
 * before DoModal. A placement key ties the window to the placement store: showEvent loads the
 * geometry on the first show, and done saves it on closing. An empty key turns both off.
 */
#include "views/dialogs/CDlgInfo.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QPushButton>
#include <QShowEvent>
#include <QTextCursor>
#include <QVBoxLayout>

#include "model/text/TextEncoding.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/WindowLayer.h"
#include "platform/qt/ControlId.h"
#include "platform/qt/QtText.h"
#include "platform/qt/WindowPlacementQt.h"
#include "resources/Icons.h"
#include "resources/StringTable.h"
#include "resources/TextResources.h"

namespace {

QIcon AppIcon()
{
    QIcon icon;
    for (int side : {16, 32}) {
        const IconImage image = LoadIconResource(kAppIcon, side, side);
        // A size that cannot be loaded is left out, so the icon may hold one size or none.
        if (image.IsEmpty())
            continue;
        const QImage view(reinterpret_cast<const uchar*>(image.pixels.data()), image.width, image.height,
                          image.width * 4, QImage::Format_ARGB32);
        // The QImage only wraps the pixels of `image`, which is gone after this pass; copy makes
        // the data independent of it.
        icon.addPixmap(QPixmap::fromImage(view.copy()));
    }
    return icon;
}

} // namespace

CDlgInfo::CDlgInfo(QWidget* owner, std::wstring caption, std::wstring text, std::wstring placementKey)
    : QDialog(owner), m_placementKey(std::move(placementKey)), m_text(new QPlainTextEdit(this)),
      m_buttons(new QDialogButtonBox(QDialogButtonBox::Ok, this))
{
    setWindowTitle(caption.empty() ? QStringLiteral("Info") : ToQString(caption));
    setWindowIcon(AppIcon());
    setSizeGripEnabled(true);
    SetControlId(m_text, kTextControl);
    m_text->setReadOnly(true);
    m_text->setPlainText(ToQString(text));
    // Starts the view at the top of the text.
    m_text->moveCursor(QTextCursor::Start);
    m_buttons->setCenterButtons(true);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addWidget(m_buttons);
    resize(720, 480);
    SetWordWrap(false);
    ApplyFont();
    m_buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    m_text->setFocus();
}

// A caption id of 0 passes an empty caption, which the other constructor turns into "Info".
CDlgInfo::CDlgInfo(QWidget* owner, int captionId, int textId, std::wstring placementKey)
    : CDlgInfo(owner, captionId ? LoadStringResource(captionId) : std::wstring(), LoadText(textId),
               std::move(placementKey))
{
}

void CDlgInfo::SetFont(std::wstring face, int points)
{
    m_fontFace = std::move(face);
    // A face of 35 characters keeps its first 31.
    if (m_fontFace.size() > 31)
        m_fontFace.resize(31);
    m_fontPoints = points;
    ApplyFont();
}

void CDlgInfo::SetWordWrap(bool on)
{
    m_text->setLineWrapMode(on ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void CDlgInfo::ApplyFont()
{
    // Both a face and a positive size are required. With an empty face and 12 points, for example,
    // the 12 is ignored and the default below applies.
    if (!m_fontFace.empty() && m_fontPoints > 0) {
        QFont font(ToQString(m_fontFace), m_fontPoints);
        font.setStyleHint(QFont::TypeWriter);
        m_text->setFont(font);
        return;
    }
    // Texts laid out in columns read best in a fixed face; the hint finds one where no
    // "Courier" is installed.
    QFont font(QStringLiteral("Courier"));
    font.setPointSizeF(QFont().pointSizeF());
    font.setStyleHint(QFont::TypeWriter);
    m_text->setFont(font);
}

void CDlgInfo::SetCancelButton(bool on)
{
    m_buttons->setStandardButtons(on ? QDialogButtonBox::Ok | QDialogButtonBox::Cancel
                                     : QDialogButtonBox::Ok);
    // setStandardButtons replaces the existing buttons, so the new OK has to be made the default
    // again.
    m_buttons->button(QDialogButtonBox::Ok)->setDefault(true);
}

int CDlgInfo::DoModal()
{
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CDlgInfo::showEvent(QShowEvent* event)
{
    // Placed when shown, so that a size a caller set after construction gives way to the
    // kept one.
    if (!m_placed) {
        // Set even when no placement is found, so hiding and showing the dialog again leaves its
        // geometry alone.
        m_placed = true;
        WINDOWPLACEMENT placement;
        PlacementStore store = GetPlacementStore();
        // The checks run left to right: an empty key or an absent load function stops before the
        // call, and `placement` is read only after load succeeds.
        if (!m_placementKey.empty() && store.load && store.load(m_placementKey, placement)) {
            const RECT& r = placement.rcNormalPosition;
            // Skips an empty or inverted rectangle. Edges 100 and 820 give a width of 720, while
            // 100 and 100 leave the size as it was.
            if (r.right > r.left && r.bottom > r.top)
                setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
        }
    }
    QDialog::showEvent(event);
}

// OK and Cancel both end here, since accept and reject call done, so the placement is saved either
// way. It is read before the base call hides the window.
void CDlgInfo::done(int result)
{
    PlacementStore store = GetPlacementStore();
    if (!m_placementKey.empty() && store.save) {
        WINDOWPLACEMENT placement;
        GetWindowPlacement(this, placement);
        store.save(m_placementKey, placement);
    }
    QDialog::done(result);
}

std::wstring CDlgInfo::LoadText(int textId)
{
    std::string_view text;
    // An unknown id gives an empty text, and the dialog then opens blank.
    if (!FindTextResource(textId, text))
        return {};
    return Utf8ToWide(text);
}
