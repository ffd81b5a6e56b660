/*
 * Builds one form for the project, route and track editors and carries its values between the
 * widgets and the edited copy. The template in the header reads the item into ItemEditValues
 * first, so the base fills its widgets from plain values and knows no item type. OK runs accept(),
 * which gathers the widgets through ReadValues() and hands them to the virtual Apply(). The
 * visible, colour and line style widgets exist just for the kinds that use them; elsewhere their
 * pointers stay null, and both filling and reading test for that.
 */
#include "views/dialogs/CDlgItemEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "model/items/TrackLineStyle.h"
#include "platform/qt/DialogHelpKey.h"
#include "platform/qt/DialogPlacement.h"
#include "platform/qt/QtText.h"
#include "resources/StringTable.h"
#include "views/dialogs/DialogKit.h"

namespace {

// F1's topics: 0x20000 plus the dialogs' resource ids.
constexpr uint32_t kEditRouteHelp = 0x20000 + 102;
constexpr uint32_t kEditTrackHelp = 0x20000 + 134;

// The field holds lines; the values hold "\r\n" line ends.
QString ToField(const std::wstring& text)
{
    // Drops each '\r', so "a\r\nb" is shown as "a\nb"; a '\r' without a line feed is lost too.
    std::wstring lines;
    for (const wchar_t c : text) {
        if (c != L'\r')
            lines += c;
    }
    return ToQString(lines);
}

// The reverse of ToField: "a\nb" becomes "a\r\nb". The round trip restores just those texts whose
// line ends were all "\r\n", as a bare '\n' also comes back as "\r\n".
std::wstring FromField(const QString& text)
{
    std::wstring out;
    for (const wchar_t c : FromQString(text)) {
        if (c == L'\n')
            out += L'\r';
        out += c;
    }
    return out;
}

} // namespace

CDlgItemEditBase::CDlgItemEditBase(QWidget* parent, unsigned captionId, const wchar_t* defaultTitle,
                                   const wchar_t* placementKey, Extras extras, const ItemEditValues& values)
    : QDialog(parent), m_placementKey(placementKey), m_name(new QLineEdit(this)),
      m_comment(new QPlainTextEdit(this))
{
    const std::wstring caption = captionId ? LoadStringResource(static_cast<int>(captionId)) : std::wstring();
    setWindowTitle(ToQString(caption.empty() ? std::wstring(defaultTitle) : caption));
    setSizeGripEnabled(true);
    m_comment->setTabChangesFocus(true);

    auto* layout = new QVBoxLayout(this);
    auto* nameLabel = new QLabel(QStringLiteral("&Name"), this);
    nameLabel->setBuddy(m_name);
    layout->addWidget(nameLabel);
    layout->addWidget(m_name);
    auto* commentLabel = new QLabel(QStringLiteral("&Comment"), this);
    commentLabel->setBuddy(m_comment);
    layout->addWidget(commentLabel);
    layout->addWidget(m_comment, 1);

    auto* bottom = new QHBoxLayout;
    if (extras != kNameAndComment) {
        m_visible = new QCheckBox(QStringLiteral("&Visible"), this);
        m_color = new QComboBox(this);
        FillColorCombo(m_color);
        auto* fields = new QGridLayout;
        fields->addWidget(m_visible, 0, 0, 1, 2);
        auto* colorLabel = new QLabel(QStringLiteral("C&olor"), this);
        colorLabel->setBuddy(m_color);
        fields->addWidget(colorLabel, 1, 0);
        fields->addWidget(m_color, 1, 1);
        if (extras == kTrackFields) {
            m_lineStyle = new QComboBox(this);
            // Added in style order, so the row in the box is the style number itself.
            for (int i = 0; i < kTrackLineStyleCount; ++i)
                m_lineStyle->addItem(ToQString(GetTrackLineStyleName(i)));
            auto* styleLabel = new QLabel(QStringLiteral("&Line"), this);
            styleLabel->setBuddy(m_lineStyle);
            fields->addWidget(styleLabel, 2, 0);
            fields->addWidget(m_lineStyle, 2, 1);
        }
        bottom->addLayout(fields);
    }
    bottom->addStretch(1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    bottom->addWidget(buttons, 0, Qt::AlignBottom);
    layout->addLayout(bottom);
    // QDialog::accept is virtual, so OK still reaches the override below that applies the values.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    m_name->setText(ToQString(values.name));
    m_comment->setPlainText(ToField(values.comment));
    if (m_visible) {
        m_visible->setChecked(values.visible);
        m_color->setCurrentIndex(values.colorIndex);
    }
    if (m_lineStyle)
        m_lineStyle->setCurrentIndex(values.lineStyle);

    // The size must be set before the move, which centres by it: at 400 x 300 the dialog's own
    // centre is (199, 149), so a parent centred on (800, 500) puts the corner at (601, 351). The
    // kept placement comes last, so that it can replace these defaults.
    resize(400, extras == kNameAndComment ? 240 : 300);
    if (parent)
        move(parent->geometry().center() - rect().center());
    RestoreDialogPlacement(this, m_placementKey, true);
}

// Values without a widget keep the defaults of ItemEditValues, so Apply() must not take them for
// the user's input.
ItemEditValues CDlgItemEditBase::ReadValues() const
{
    ItemEditValues values;
    values.name = FromQString(m_name->text());
    values.comment = FromField(m_comment->toPlainText());
    if (m_visible) {
        values.visible = m_visible->isChecked();
        values.colorIndex = m_color->currentIndex();
    }
    if (m_lineStyle)
        values.lineStyle = m_lineStyle->currentIndex();
    return values;
}

// Applies before the base class ends the dialog, so Changed() and the copy are up to date when
// exec() returns.
void CDlgItemEditBase::accept()
{
    m_changed = Apply(ReadValues());
    QDialog::accept();
}

// QDialog sends both accept() and reject() through here, so the placement is kept after Cancel
// too. It is stored before the base class hides the window.
void CDlgItemEditBase::done(int result)
{
    KeepDialogPlacement(this, m_placementKey);
    QDialog::done(result);
}

// The base keeps the placement key as a bare pointer, so it must outlive the dialog, as a literal
// does. The item must not be null: it is dereferenced while the base is being constructed.
CDlgProjectEdit::CDlgProjectEdit(QWidget* parent, unsigned captionId, ProjectData* project)
    : CDlgItemEditOf(parent, captionId, L"Project", L"Appearance\\DlgProjectEdit", kNameAndComment, project)
{
}

CDlgRouteEdit::CDlgRouteEdit(QWidget* parent, unsigned captionId, Route* route)
    : CDlgItemEditOf(parent, captionId, L"Edit Route", L"Appearance\\DlgRouteEdit", kRouteFields, route)
{
    SetHelpContext(this, kEditRouteHelp);
}

CDlgTrackEdit::CDlgTrackEdit(QWidget* parent, unsigned captionId, Track* track)
    : CDlgItemEditOf(parent, captionId, L"Edit Track", L"Appearance\\DlgTrackEdit", kTrackFields, track)
{
    SetHelpContext(this, kEditTrackHelp);
}
