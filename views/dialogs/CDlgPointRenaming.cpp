/*
 * Collects the patterns, start index and prefixes for renaming points and checks them through
 * m_form. Both constructors end in Build(), which makes the widgets, connects them and then calls
 * Start(). ShowValues() and ReadValues() move the values between form and widgets, while
 * UpdateEnabling() follows the three "Change" boxes. OK leaves the checked parameters in m_params;
 * Preview reads them into a local copy and asks a rename command for the resulting points.
 */
#include "views/dialogs/CDlgPointRenaming.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/commands/CmdRenamePoints.h"
#include "core/ui/CDlgMilestonesPreview.h"
#include "model/items/Wpts.h"
#include "platform/qt/QtText.h"
#include "views/controls/CComboBoxEx2.h"
#include "views/dialogs/DialogKit.h"

namespace {

constexpr uint32_t kHelpContext = 0x20000 + 219;

} // namespace

// m_isSelection tells OnPreview() which source to use; here m_selection stays empty.
CDlgPointRenaming::CDlgPointRenaming(QWidget* parent, const MetaItem& item)
    : FormDialog(parent), m_item(item), m_isSelection(false)
{
    Build();
}

// The counterpart for several items: m_item stays default-constructed and must not be used.
CDlgPointRenaming::CDlgPointRenaming(QWidget* parent, const ItemSelectionList& selection)
    : FormDialog(parent), m_selection(selection), m_isSelection(true)
{
    Build();
}

CDlgPointRenaming::~CDlgPointRenaming() = default;

void CDlgPointRenaming::Build()
{
    setWindowTitle(QStringLiteral("Point Renaming"));
    m_name = new QLineEdit(this);
    m_comment = new QPlainTextEdit(this);
    m_comment->setTabChangesFocus(true);
    // Room for four lines plus 12 pixels for frame and margins: a line spacing of 16 gives 76.
    m_comment->setFixedHeight(m_comment->fontMetrics().lineSpacing() * 4 + 12);
    m_symbol = new CComboBoxEx2(this);
    m_symbol->setMaxVisibleItems(16);
    FillSymbolCombo(m_symbol);
    m_startIndex = new QLineEdit(this);
    // Limits typing to 0 up to the largest 32-bit int. A validator does not keep the field from
    // being empty, so the text still goes to the form as a string to be checked there.
    m_startIndex->setValidator(new QIntValidator(0, 2147483647, m_startIndex));
    // By reference, so that the new widgets land in the array and not in a loop copy.
    for (QLineEdit*& prefix : m_prefixes)
        prefix = new QLineEdit(this);
    m_changeName = new QCheckBox(QStringLiteral("Change name"), this);
    m_changeComment = new QCheckBox(QStringLiteral("Change comment"), this);
    m_changeSymbol = new QCheckBox(QStringLiteral("Change symbol"), this);

    auto* grid = new QGridLayout;
    auto label = [this](const char* text, QWidget* buddy) {
        auto* l = new QLabel(QString::fromUtf8(text), this);
        l->setBuddy(buddy);
        return l;
    };
    // Makes a new label at each call, because a widget can sit in just one place and both the
    // comment and the symbol need the note.
    auto note = [this] {
        auto* l = new QLabel(QStringLiteral("ignored by\ntrackpoints"), this);
        l->setEnabled(false);
        return l;
    };
    grid->addWidget(label("&Name:", m_name), 0, 0);
    grid->addWidget(m_name, 0, 1);
    grid->addWidget(m_changeName, 0, 2);
    grid->addWidget(label("&Comment", m_comment), 1, 0, Qt::AlignTop);
    grid->addWidget(m_comment, 1, 1);
    auto* commentSide = new QVBoxLayout;
    commentSide->addWidget(m_changeComment);
    commentSide->addWidget(note());
    commentSide->addStretch(1);
    grid->addLayout(commentSide, 1, 2);
    grid->addWidget(label("&symbol", m_symbol), 2, 0);
    grid->addWidget(m_symbol, 2, 1);
    auto* symbolSide = new QVBoxLayout;
    symbolSide->addWidget(m_changeSymbol);
    symbolSide->addWidget(note());
    grid->addLayout(symbolSide, 2, 2);
    grid->addWidget(label("Start index:", m_startIndex), 3, 0);
    grid->addWidget(m_startIndex, 3, 1);
    // The order is that of m_prefixes: 0 waypoint, 1 route point, 2 track point. ShowValues() and
    // ReadValues() use the same indices. The three take grid rows 4 to 6, so the help text follows
    // in row 7.
    const char* prefixLabels[] = {"Waypoint prefix:", "Routepoint prefix:", "Trackpoint prefix:"};
    for (int i = 0; i < 3; ++i) {
        grid->addWidget(label(prefixLabels[i], m_prefixes[i]), 4 + i, 0);
        grid->addWidget(m_prefixes[i], 4 + i, 1);
    }
    auto* help =
        new QLabel(QStringLiteral("%i number, %g item number, %t number in its list, %n name, %c comment, "
                                  "%p prefix, %G item name, %e/%E elevation m/ft, %D(fmt) time, "
                                  "%d(fmt) now, %x(fmt)/%y(fmt) position, %% a %"),
                   this);
    help->setEnabled(false);
    help->setWordWrap(true);
    grid->addWidget(help, 7, 0, 1, 3);
    grid->setColumnStretch(1, 1);

    m_preview = new QPushButton(QStringLiteral("&Preview"), this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    // UpdateEnabling() uses m_ok and m_preview without a null test, so both must be set before a
    // box can be toggled or ShowValues() runs.
    m_ok = AddButtonRow(layout, kHelpContext, m_preview)->button(QDialogButtonBox::Ok);

    m_host.AddField(PointRenamingForm::kFieldStartIndex, m_startIndex);
    connect(m_preview, &QPushButton::clicked, this, [this] { OnPreview(); });
    for (QCheckBox* box : {m_changeName, m_changeComment, m_changeSymbol})
        connect(box, &QCheckBox::toggled, this, [this] { UpdateEnabling(); });
    showPreview = [this](const Wpts& points) {
        CDlgMilestonesPreview preview(this, &points, L"Renaming Preview");
        preview.exec();
    };

    Start();
    resize(460, sizeHint().height());
}

void CDlgPointRenaming::ShowValues()
{
    const PointRenamingForm::Values& v = m_form.values;
    m_name->setText(ToQString(v.name));
    // The pattern may hold "\r\n"; the field shows lines.
    std::wstring comment;
    for (const wchar_t c : v.comment) {
        if (c != L'\r')
            comment += c;
    }
    m_comment->setPlainText(ToQString(comment));
    m_symbol->setCurrentIndex(v.symbol);
    m_startIndex->setText(ToQString(v.startIndex));
    m_prefixes[0]->setText(ToQString(v.waypointPrefix));
    m_prefixes[1]->setText(ToQString(v.routePointPrefix));
    m_prefixes[2]->setText(ToQString(v.trackPointPrefix));
    m_changeName->setChecked(v.changeName);
    m_changeComment->setChecked(v.changeComment);
    m_changeSymbol->setChecked(v.changeSymbol);
    // Needed although the boxes are connected: toggled is sent only when a state changes, so a box
    // that already had the right state would leave the fields and buttons as they were.
    UpdateEnabling();
}

// The reverse of ShowValues(), overwriting all the form's values. In the comment each '\n' gets a
// '\r' in front, so "a\nb" is stored as "a\r\nb".
void CDlgPointRenaming::ReadValues()
{
    PointRenamingForm::Values& v = m_form.values;
    v.name = FromQString(m_name->text());
    v.comment.clear();
    for (const wchar_t c : FromQString(m_comment->toPlainText())) {
        if (c == L'\n')
            v.comment += L'\r';
        v.comment += c;
    }
    // No current row (-1) counts as symbol 0.
    v.symbol = m_symbol->currentIndex() < 0 ? 0 : m_symbol->currentIndex();
    v.startIndex = FromQString(m_startIndex->text());
    v.waypointPrefix = FromQString(m_prefixes[0]->text());
    v.routePointPrefix = FromQString(m_prefixes[1]->text());
    v.trackPointPrefix = FromQString(m_prefixes[2]->text());
    v.changeName = m_changeName->isChecked();
    v.changeComment = m_changeComment->isChecked();
    v.changeSymbol = m_changeSymbol->isChecked();
}

void CDlgPointRenaming::UpdateEnabling()
{
    // From the boxes alone: this runs while ShowValues is still filling the fields.
    PointRenamingForm boxes;
    // Calling ReadValues() here would spoil the fill: ticking "Change name" would read the still
    // unticked "Change comment" back into m_form, and ShowValues() would then show that instead of
    // the stored value. A temporary form with just the three flags applies the same rule without
    // touching m_form.
    boxes.values.changeName = m_changeName->isChecked();
    boxes.values.changeComment = m_changeComment->isChecked();
    boxes.values.changeSymbol = m_changeSymbol->isChecked();
    const PointRenamingForm::Enabling e = boxes.GetEnabling();
    m_name->setEnabled(e.name);
    m_comment->setEnabled(e.comment);
    m_symbol->setEnabled(e.symbol);
    m_ok->setEnabled(e.okAndPreview);
    m_preview->setEnabled(e.okAndPreview);
}

// Tests the enabling again, since a disabled OK button does not stop a direct call of accept().
// With nothing to change, ReadParams() is not run; when either test fails the dialog stays open.
void CDlgPointRenaming::accept()
{
    ReadValues();
    if (!m_form.GetEnabling().okAndPreview || !m_form.ReadParams(&m_params, m_host))
        return;
    QDialog::accept();
}

void CDlgPointRenaming::OnPreview()
{
    ReadValues();
    // A local copy, so a preview leaves Params() as it was.
    RenamePointsParams params;
    if (!m_form.ReadParams(&params, m_host))
        return;
    Wpts points;
    // The temporary command is asked just for its preview and is gone after the statement; the
    // points it filled in remain in the local list.
    if (m_isSelection)
        CmdRenamePoints(L"Rename points", nullptr, m_selection, params).GetPreview(points);
    else
        CmdRenamePoints(L"Rename points", nullptr, m_item, params).GetPreview(points);
    if (points.m_points.IsEmpty())
        m_host.MessageBox(L"No points to rename.", L"Point Renaming", BoxIcon::Information, BoxButtons::Ok);
    else
        showPreview(points);
}
