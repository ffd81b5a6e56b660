/*
 * Lets the user set the values for milestones along an item and turns them into points. The values
 * live in m_form: ShowValues() copies them to the widgets and ReadValues() copies them back. OK
 * and Preview both read the widgets first and then call Generate(), which reports through its
 * result whether to go on. OK generates into the member list for the caller, Preview into a list
 * of its own.
 */
#include "views/dialogs/CDlgMilestones.h"

#include <algorithm>

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/ui/CDlgMilestonesPreview.h"
#include "model/settings/Settings.h"
#include "platform/qt/QtText.h"
#include "views/controls/CComboBoxEx2.h"
#include "views/dialogs/DialogKit.h"

namespace {

constexpr uint32_t kHelpContext = 0x20000 + 141;
constexpr int kWidth = 420;

} // namespace

// Keeps its own MetaItem and just the method number of the settings, so the Settings object is not
// needed after construction.
CDlgMilestones::CDlgMilestones(QWidget* parent, const MetaItem& item, const Settings& settings)
    : FormDialog(parent), m_item(item), m_method(settings.m_Method)
{
    setWindowTitle(QStringLiteral("Create Milestones"));
    m_distance = new QLineEdit(this);
    m_unit = new QComboBox(this);
    m_label = new QLineEdit(this);
    m_offset = new QLineEdit(this);
    m_length = new QLineEdit(this);
    m_length->setEnabled(false);
    m_symbol = new CComboBoxEx2(this);
    m_symbol->setMaxVisibleItems(16);
    FillLengthUnitCombo(m_unit);
    FillSymbolCombo(m_symbol);

    auto* grid = new QGridLayout;
    // A field without an extra widget spans columns 1 and 2; with one, as the distance with its
    // unit, it leaves column 2 free.
    auto row = [this, grid](int line, const char* text, QWidget* field, QWidget* extra = nullptr) {
        auto* label = new QLabel(QString::fromUtf8(text), this);
        label->setBuddy(field);
        grid->addWidget(label, line, 0);
        grid->addWidget(field, line, 1, 1, extra ? 1 : 2);
        if (extra)
            grid->addWidget(extra, line, 2);
    };
    row(0, "&Milestone distance:", m_distance, m_unit);
    row(1, "&Label:", m_label);
    row(2, "&Offset:", m_offset);
    row(3, "L&ength:", m_length);
    row(4, "&Symbol:", m_symbol);
    auto* note =
        new QLabel(QStringLiteral("%c number, %C zero-filled, %i/%I value, %f0..%f3 decimals, %% a %"), this);
    note->setEnabled(false);
    note->setWordWrap(true);
    grid->addWidget(note, 5, 0, 1, 3);
    grid->setColumnStretch(1, 1);

    m_preview = new QPushButton(QStringLiteral("&Preview"), this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch(1);
    AddButtonRow(layout, kHelpContext, m_preview);

    // Ties the form's field ids to their widgets for the message host; this is done before
    // Start().
    m_host.AddField(MilestonesForm::kFieldDistance, m_distance);
    m_host.AddField(MilestonesForm::kFieldLabel, m_label);
    m_host.AddField(MilestonesForm::kFieldOffset, m_offset);
    m_host.AddField(MilestonesForm::kFieldLength, m_length);
    connect(m_preview, &QPushButton::clicked, this, [this] { OnPreview(); });
    // The preview gets a pointer to the caller's list. That holds because exec() returns only
    // after the window is closed.
    showPreview = [this](const Wpts& points) {
        CDlgMilestonesPreview preview(this, &points);
        preview.exec();
    };

    Start();
    // The hint wraps: its height follows the width, which the plain size hint misses.
    resize(kWidth, std::max(sizeHint().height(), heightForWidth(kWidth)));
}

CDlgMilestones::~CDlgMilestones() = default;

void CDlgMilestones::ShowValues()
{
    const MilestonesForm::Values& v = m_form.values;
    m_distance->setText(ToQString(v.distance));
    m_unit->setCurrentIndex(v.unit);
    m_label->setText(ToQString(v.label));
    m_offset->setText(ToQString(v.offset));
    m_length->setText(ToQString(v.length));
    m_symbol->setCurrentIndex(v.symbol);
}

void CDlgMilestones::ReadValues()
{
    MilestonesForm::Values& v = m_form.values;
    v.distance = FromQString(m_distance->text());
    v.unit = m_unit->currentIndex();
    v.label = FromQString(m_label->text());
    v.offset = FromQString(m_offset->text());
    v.length = FromQString(m_length->text());
    // The box gives -1 when no row is current; the form then gets symbol 0.
    v.symbol = m_symbol->currentIndex() < 0 ? 0 : m_symbol->currentIndex();
}

void CDlgMilestones::accept()
{
    ReadValues();
    // Starts from an empty list at each attempt, so points from an earlier OK that was turned down
    // cannot mix with the new ones.
    m_points = Wpts();
    if (!m_form.Generate(m_item, m_method, m_points, m_host))
        return;
    QDialog::accept();
}

// Works on a local list and leaves Points() alone. An empty result gets a message here, while
// accept() makes no such test, so a caller should be ready for an empty Points() after OK.
void CDlgMilestones::OnPreview()
{
    ReadValues();
    Wpts points;
    if (!m_form.Generate(m_item, m_method, points, m_host))
        return;
    if (points.m_points.IsEmpty())
        m_host.MessageBox(L"No milestones created", L"Create Milestones", BoxIcon::Information,
                          BoxButtons::Ok);
    else
        showPreview(points);
}
