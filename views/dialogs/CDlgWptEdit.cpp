/*
 * Edits a waypoint through a WptEditForm, which decides what is shown and enabled and checks the
 * input, while this dialog owns the controls. Build creates the form and the controls, Fill writes
 * the form's texts into them, and GetTexts gathers them for accept(), which has the form write to
 * the point and set the result mask. Controls, labels and tick boxes share one index, the position
 * of the field in WptEditForm::kFields. An instance made with only a parent has no form and serves
 * to run a second dialog in DoModal.
 */
#include "views/dialogs/CDlgWptEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/items/GarminSymbolTable.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/WindowLayer.h"
#include "platform/qt/DialogHelpKey.h"
#include "platform/qt/QtText.h"
#include "platform/qt/WindowHandle.h"
#include "platform/qt/WindowPlacementQt.h"
#include "views/dialogs/CGeoCalcPropSheet.h"
#include "views/dialogs/SymbolStrip.h"
#include "resources/StringTable.h"

namespace {

constexpr uint32_t kPointEditorHelp = 0x20000 + 140; // F1's topic

constexpr wchar_t kPlacementKey[] = L"Appearance\\DlgWptEdit";
constexpr int kSymbolSide = 24;

// One image per symbol number, magenta transparent.
const std::vector<QIcon>& SymbolIcons()
{
    // Built at the first call and then shared by later dialogs. It must not run before the
    // application object exists, because QPixmap needs it.
    static const std::vector<QIcon> icons = [] {
        std::vector<QIcon> out;
        const QImage strip = WaypointSymbolStrip();
        // Only whole squares are cut. A strip 60 pixels wide gives two icons, at 0 and 24; the one
        // at 48 would need 72 pixels.
        for (int x = 0; x + kSymbolSide <= strip.width(); x += kSymbolSide)
            out.emplace_back(QPixmap::fromImage(strip.copy(x, 0, kSymbolSide, kSymbolSide)));
        return out;
    }();
    return icons;
}

} // namespace

// Leaves m_form, m_point and the controls null. accept() and done() allow for the missing form,
// but Fill, UpdateEnabled and GetTexts need Build to have run.
CDlgWptEdit::CDlgWptEdit(QWidget* parent) : QDialog(parent) {}

// The point is not owned and must not be null, since Build dereferences it. It has to stay alive
// while the dialog is in use, as accept() writes to it.
CDlgWptEdit::CDlgWptEdit(QWidget* parent, const std::wstring& caption, Waypoint* point,
                         const WptEditOptions& options)
    : QDialog(parent), m_point(point), m_options(options)
{
    Build(caption);
}

CDlgWptEdit::~CDlgWptEdit() = default;

bool CDlgWptEdit::DoModal(unsigned captionId, Waypoint& copy, const WptEditOptions& options,
                          unsigned& changedMask)
{
    // The dialog that runs is a local one with the same parent as this object, so each call starts
    // with fresh controls and its own form.
    CDlgWptEdit dialog(parentWidget(), LoadStringResource(static_cast<int>(captionId)), &copy, options);
    const bool ok = dialog.exec() == QDialog::Accepted;
    // On Cancel the caller gets 0, whatever an earlier refused OK may have left in the result
    // mask.
    changedMask = ok ? dialog.GetResultMask() : 0;
    return ok;
}

void CDlgWptEdit::Build(const std::wstring& caption)
{
    // The form comes first: the labels below take their units from it, and the tick boxes and Fill
    // ask it for the mask.
    m_form = std::make_unique<WptEditForm>(*m_point, m_options);
    setWindowTitle(caption.empty() ? QStringLiteral("Edit Point") : ToQString(caption));
    setSizeGripEnabled(true);
    SetHelpContext(this, kPointEditorHelp);
    m_name = new QLineEdit(this);
    m_comment = new QPlainTextEdit(this);
    // Tab moves on to the next field as it does in the single-line edits, instead of putting a tab
    // into the comment.
    m_comment->setTabChangesFocus(true);
    m_position = new QLineEdit(this);
    m_elevation = new QLineEdit(this);
    m_symbol = new QComboBox(this);
    m_symbol->setIconSize(QSize(kSymbolSide, kSymbolSide));
    m_displayMode = new QComboBox(this);
    m_time = new QLineEdit(this);
    m_heartRate = new QLineEdit(this);
    m_cadence = new QLineEdit(this);
    m_power = new QLineEdit(this);
    m_temperature = new QLineEdit(this);
    // The order must match WptEditForm::kFields, as must the labels below and the same array in
    // GetControl. A field out of place would get another field's label, tick box and enabling.
    QWidget* const controls[WptEditForm::kFieldCount] = {m_name,    m_comment,     m_position,   m_elevation,
                                                         m_symbol,  m_displayMode, m_time,       m_heartRate,
                                                         m_cadence, m_power,       m_temperature};
    const QString labels[WptEditForm::kFieldCount] = {
        QStringLiteral("&Name"),
        QStringLiteral("&Comment"),
        QStringLiteral("&Latitude, longitude"),
        QStringLiteral("&Elevation") + ToQString(m_form->ElevationUnit()),
        QStringLiteral("&Symbol"),
        QStringLiteral("&Display mode"),
        QStringLiteral("&Time (local time)"),
        QStringLiteral("&Heartbeat [bpm]"),
        QStringLiteral("C&adence [rpm]"),
        QStringLiteral("&Power [W]"),
        QStringLiteral("Te&mperature") + ToQString(m_form->TemperatureUnit())};
    auto* grid = new QGridLayout;
    for (int i = 0; i < WptEditForm::kFieldCount; ++i) {
        // The comment uses two rows, 1 for its label and 2 for its edit, so later fields move down
        // by one: index 2 goes to row 3 and index 10 to row 11.
        int row = i == 0 ? 0 : i + 1;
        if (i == 1) {
            // The comment takes the vertical growth; the note on links sits beside its label.
            auto* label = new QLabel(labels[i], this);
            label->setBuddy(controls[i]);
            auto* note = new QLabel(
                QStringLiteral("Links between \"<\" and \">\", e.g. <https://example.org/>"), this);
            note->setEnabled(false);
            auto* line = new QHBoxLayout;
            line->addWidget(label);
            line->addStretch(1);
            line->addWidget(note);
            grid->addLayout(line, 1, 0, 1, 2);
            grid->addWidget(controls[i], 2, 0, 1, 2);
            grid->setRowStretch(2, 1);
            row = 2;
        } else {
            auto* label = new QLabel(labels[i], this);
            label->setBuddy(controls[i]);
            grid->addWidget(label, row, 0);
            grid->addWidget(controls[i], row, 1);
        }
        m_ticks[static_cast<size_t>(i)] = new QCheckBox(this);
        m_ticks[static_cast<size_t>(i)]->setToolTip(QStringLiteral("Apply this field to every point"));
        grid->addWidget(m_ticks[static_cast<size_t>(i)], row, 2, Qt::AlignTop);
        // Ticking a box can change which fields are editable, so the enabling is worked out again
        // for all of them.
        connect(m_ticks[static_cast<size_t>(i)], &QCheckBox::toggled, this, [this] { UpdateEnabled(); });
    }
    grid->setColumnStretch(1, 1);
    m_geoCalc = new QPushButton(QStringLiteral("&Geo Calculator"), this);
    // The calculator is modal and lives only for this click. No result is taken from it into the
    // fields.
    connect(m_geoCalc, &QPushButton::clicked, this, [this] {
        CGeoCalcPropSheet sheet(this);
        sheet.exec();
    });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgWptEdit::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_geoCalc);
    bottom->addStretch(1);
    bottom->addWidget(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addLayout(bottom);
    // Tick boxes only make sense when several points are edited together. For a single point they
    // are hidden and stay unticked. A field outside the caller's mask gets a disabled box, so the
    // user cannot tick it.
    const bool several = m_form->IsSeveral();
    for (int i = 0; i < WptEditForm::kFieldCount; ++i) {
        QCheckBox* tick = m_ticks[static_cast<size_t>(i)];
        tick->setVisible(several);
        tick->setEnabled(m_form->IsInMask(WptEditForm::kFields[static_cast<size_t>(i)]));
    }
    resize(420, 520);
    WINDOWPLACEMENT placement;
    PlacementStore store = GetPlacementStore();
    // The size set above stays when nothing was saved or the saved rectangle has no area.
    if (store.load && store.load(kPlacementKey, placement)) {
        const RECT& r = placement.rcNormalPosition;
        if (r.right > r.left && r.bottom > r.top)
            setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
    }
    // Both calls rely on all controls and tick boxes being there: Fill writes to the controls, and
    // UpdateEnabled reads each tick box.
    Fill();
    UpdateEnabled();
    m_name->setFocus();
}

void CDlgWptEdit::Fill()
{
    const WptEditForm::Texts& shown = m_form->GetShown();
    m_name->setText(ToQString(shown.name));
    m_comment->setPlainText(ToQString(shown.comment));
    m_position->setText(ToQString(shown.position));
    m_elevation->setText(ToQString(shown.elevation));
    // The item data carries the value, with -1 for the default. Symbol 5 therefore sits at list
    // position 6, and code must go through the data, not the position.
    m_symbol->addItem(QStringLiteral("Default"), -1);
    // The long symbol list is only built when the field may be edited.
    if (m_form->IsInMask(WptEditForm::kSymbol)) {
        static const GarminSymbolTable table;
        const std::vector<QIcon>& icons = SymbolIcons();
        // A symbol without an image in the strip is still listed by name, with an empty icon.
        for (int i = 0; i < GarminSymbolTable::kCount; ++i)
            m_symbol->addItem(static_cast<size_t>(i) < icons.size() ? icons[static_cast<size_t>(i)] : QIcon(),
                              ToQString(table.GetDisplayName(i)), i);
    }
    // findData returns -1 for a value that is not listed, which leaves the combo without a
    // selection. With the symbol outside the mask and a value of 5, only the default entry exists,
    // the combo stays blank, and GetTexts falls back to the point's own symbol.
    m_symbol->setCurrentIndex(m_symbol->findData(shown.symbol));
    m_displayMode->addItem(QStringLiteral("Default"), -1);
    // Handled like the symbol: outside the mask a mode of 0 or 1 finds no entry and leaves the
    // combo blank.
    if (m_form->IsInMask(WptEditForm::kDisplayMode)) {
        m_displayMode->addItem(QStringLiteral("symbol and name"), 0);
        m_displayMode->addItem(QStringLiteral("symbol only"), 1);
    }
    m_displayMode->setCurrentIndex(m_displayMode->findData(shown.displayMode));
    m_time->setText(ToQString(shown.time));
    m_heartRate->setText(ToQString(shown.heartRate));
    m_cadence->setText(ToQString(shown.cadence));
    m_power->setText(ToQString(shown.power));
    m_temperature->setText(ToQString(shown.temperature));
}

// Combines the field bits of the ticked boxes. It reads every box without a null check, so Build
// must have created them.
unsigned CDlgWptEdit::Ticked() const
{
    unsigned ticked = 0;
    for (int i = 0; i < WptEditForm::kFieldCount; ++i)
        if (m_ticks[static_cast<size_t>(i)]->isChecked())
            ticked |= WptEditForm::kFields[static_cast<size_t>(i)];
    return ticked;
}

// Expects exactly one field. A combination of several bits matches no entry and gives -1, which
// GetControl and GetTickBox turn into null.
int CDlgWptEdit::IndexOf(unsigned field) const
{
    for (int i = 0; i < WptEditForm::kFieldCount; ++i)
        if (WptEditForm::kFields[static_cast<size_t>(i)] == field)
            return i;
    return -1;
}

QWidget* CDlgWptEdit::GetControl(unsigned field) const
{
    QWidget* const controls[WptEditForm::kFieldCount] = {m_name,    m_comment,     m_position,   m_elevation,
                                                         m_symbol,  m_displayMode, m_time,       m_heartRate,
                                                         m_cadence, m_power,       m_temperature};
    const int i = IndexOf(field);
    return i < 0 ? nullptr : controls[i];
}

QCheckBox* CDlgWptEdit::GetTickBox(unsigned field) const
{
    const int i = IndexOf(field);
    return i < 0 ? nullptr : m_ticks[static_cast<size_t>(i)];
}

void CDlgWptEdit::UpdateEnabled()
{
    const unsigned ticked = Ticked();
    // The result of GetControl needs no check here, because each value comes from kFields and so
    // has an index.
    for (unsigned field : WptEditForm::kFields)
        GetControl(field)->setEnabled(m_form->IsEnabled(field, ticked));
}

WptEditForm::Texts CDlgWptEdit::GetTexts() const
{
    WptEditForm::Texts t;
    t.name = FromQString(m_name->text());
    // The control holds plain line feeds; the form compares in CR LF as it showed them.
    t.comment = WptEditForm::CommentToControl(FromQString(m_comment->toPlainText()));
    t.position = FromQString(m_position->text());
    t.elevation = FromQString(m_elevation->text());
    // No selection means the value could not be shown, so the point's own value is returned and
    // the field does not look edited. Otherwise the item data counts, where -1 is the default and
    // 0 the first symbol.
    t.symbol = m_symbol->currentIndex() < 0 ? m_point->Symbol() : m_symbol->currentData().toInt();
    t.displayMode =
        m_displayMode->currentIndex() < 0 ? m_point->DisplayMode() : m_displayMode->currentData().toInt();
    t.time = FromQString(m_time->text());
    t.heartRate = FromQString(m_heartRate->text());
    t.cadence = FromQString(m_cadence->text());
    t.power = FromQString(m_power->text());
    t.temperature = FromQString(m_temperature->text());
    return t;
}

void CDlgWptEdit::accept()
{
    // Without a form there is nothing to read or check, so the dialog just closes.
    if (!m_form) {
        QDialog::accept();
        return;
    }
    unsigned failed = 0;
    std::wstring message;
    // A refusal fills in the failed field and the message. The dialog then stays open with the
    // typed texts, and the focus goes to the control at fault if the field has one. On success the
    // result mask is ready for DoModal or GetResultMask.
    if (!m_form->Read(GetTexts(), Ticked(), *m_point, m_resultMask, failed, message)) {
        ::MessageBox(HandleFromWidget(this), message, FromQString(windowTitle()), MB_OK | MB_ICONWARNING);
        if (QWidget* control = GetControl(failed))
            control->setFocus();
        return;
    }
    QDialog::accept();
}

// OK and Cancel both end here, so the window position is saved either way. It is read before
// QDialog::done hides the window. An instance without a form was never laid out and must not
// overwrite the saved position.
void CDlgWptEdit::done(int result)
{
    PlacementStore store = GetPlacementStore();
    if (m_form && store.save) {
        WINDOWPLACEMENT placement;
        GetWindowPlacement(this, placement);
        store.save(kPlacementKey, placement);
    }
    QDialog::done(result);
}
