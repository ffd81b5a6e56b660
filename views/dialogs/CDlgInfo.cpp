#include "views/dialogs/CDlgInfo.h"

#include <QFontDatabase>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/text/TextEncoding.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/WindowLayer.h"
#include "platform/qt/QtText.h"
#include "platform/qt/WindowPlacementQt.h"
#include "resources/StringTable.h"
#include "resources/TextResources.h"

CDlgInfo::CDlgInfo(QWidget* owner, int captionId, int textId, std::wstring placementKey)
    : QDialog(owner), m_placementKey(std::move(placementKey)), m_text(new QPlainTextEdit(this)),
      m_buttons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this))
{
    setWindowTitle(ToQString(LoadStringResource(captionId)));
    setSizeGripEnabled(true);
    m_text->setReadOnly(true);
    m_text->setPlainText(ToQString(LoadText(textId)));
    SetWordWrap(false);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addWidget(m_buttons);
    resize(720, 480);
    WINDOWPLACEMENT placement;
    PlacementStore store = GetPlacementStore();
    if (!m_placementKey.empty() && store.load && store.load(m_placementKey, placement)) {
        const RECT& r = placement.rcNormalPosition;
        if (r.right > r.left && r.bottom > r.top)
            setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
    }
    m_buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    m_buttons->button(QDialogButtonBox::Ok)->setFocus();
}

void CDlgInfo::SetWordWrap(bool on)
{
    m_text->setLineWrapMode(on ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    // Texts laid out in columns read best in a fixed font.
    m_text->setFont(on ? QFont() : QFontDatabase::systemFont(QFontDatabase::FixedFont));
}

int CDlgInfo::DoModal()
{
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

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
    if (!FindTextResource(textId, text))
        return {};
    return AnsiToWideString(text);
}
