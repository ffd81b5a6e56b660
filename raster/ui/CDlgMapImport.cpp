/*
 * Lets the user georeference an image and write it out as a map. Widget events and canvas
 * callbacks end in the On... methods, which pass the change to the CalibrationSession; the session
 * keeps the data and supplies the status texts and the rules for which buttons are enabled.
 * RefreshStatus then copies that state back to the widgets. Loading goes through LoadImage and
 * writing through SaveMap, while QuerySave stands before anything that would drop an unsaved
 * image. m_filling marks the times when code, not the user, fills the combo boxes.
 */
#include "raster/ui/CDlgMapImport.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "core/services/IMapUpdate.h"
#include "model/settings/Profile.h"
#include "model/settings/Settings.h"
#include "model/text/Format.h"
#include "model/text/LatLonFormatSet.h"
#include "platform/gui/DlgPumpProgress.h"
#include "platform/gui/KeyState.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/WindowLayer.h"
#include "platform/qt/BusyCursor.h"
#include "platform/qt/DialogPlacement.h"
#include "platform/qt/QtText.h"
#include "platform/qt/WindowHandle.h"
#include "raster/ImageFormatFilter.h"
#include "raster/top50/Top50MapFiles.h"
#include "raster/ui/CCalibrationCtrl.h"
#include "raster/ui/CDlgRefPtEdit.h"
#include "raster/ui/CDlgRefine.h"
#include "raster/ui/CDlgRotate.h"

namespace {

constexpr wchar_t kAppName[] = L"Lomvarendo";
// Read in the constructor and written in the destructor, so both must use the same key for the
// window to come back where it was.
constexpr wchar_t kPlacementKey[] = L"Appearance\\DlgMapImport";

} // namespace

// Runs as a plain function pointer inside CalibrationSession::Save, hence static with its state in
// `user`, which must point to a SaveProgress that outlives the save. The return value steers the
// writer: true goes on, false stops.
bool CDlgMapImport::ReportSave(unsigned done, unsigned total, void* user)
{
    auto* progress = static_cast<SaveProgress*>(user);
    // The multiplication is done in 64 bits because done * 100 would pass the 32-bit limit from
    // 42,949,673 on. With 3 of 8 tiles the bar gets 300 / 8 = 37; a total of 0 gives 0 instead of
    // a division by zero.
    progress->dialog->SetText(StrFormat(L"%s: %u of %u", progress->target.c_str(), done, total),
                              total ? static_cast<int>(std::uint64_t{done} * 100 / total) : 0);
    if (!progress->dialog->Pump())
        return true;
    // A program that is ending does not ask: the write stops.
    if (CDlgPumpProgress::IsCancellingAll() ||
        MessageBox(progress->owner,
                   L"Cancel the write process may corrupt the map to be calibrated.\nPress OK to cancel "
                   L"operation.",
                   L"", MB_OKCANCEL | MB_ICONQUESTION) == IDOK)
        return false;
    // Going on: else the next tile would ask again.
    progress->dialog->m_bCancel = false;
    return true;
}

// The order matters here: the view exists before the session that works on its canvas, and the
// session before the callbacks and FillDepths, which use it. The combo boxes get their first items
// before their signals are connected, so that filling reaches no handler.
CDlgMapImport::CDlgMapImport(Settings& settings, IMapUpdate& update, Hooks hooks)
    : QDialog(nullptr), m_settings(settings), m_update(update), m_hooks(std::move(hooks))
{
    setObjectName(QStringLiteral("DlgMapImport"));
    // The window deletes itself on close, so it has to be created with new; an instance on the
    // stack would be destroyed twice.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlag(Qt::WindowMinMaxButtonsHint);
    setSizeGripEnabled(true);
    setWindowTitle(ToQString(Caption()));

    m_view = new CCalibrationCtrl(this);
    m_session = std::make_unique<CalibrationSession>(m_view->Canvas());
    m_view->onPointAdded = [this](int index) { OnPointAdded(index); };
    // The session hears which point moved before OnChanged makes it take the change in and redraws
    // the view.
    m_view->onPointMoved = [this](int index) {
        m_session->PointMoved(index);
        OnChanged();
    };
    m_view->onPointRemoved = [this](int) { OnChanged(); };
    m_view->onCursorMoved = [this](int x, int y) { OnCursor(x, y); };
    // The caption is a format string: OnPointEdit puts the point's index in place of %i. The same
    // method serves new points through OnPointAdded, with another caption.
    m_view->SetEditHandler([this](int index) { return OnPointEdit(index, L"Edit Reference Point %i"); });

    // Auto-default is turned off because QDialog otherwise makes its push buttons react to Enter,
    // and Enter in the title or scale field would press one of them. The slot type takes no
    // arguments, which is why the Save button, whose handler needs some, is built separately
    // below.
    auto button = [this](const char* name, const char* text, void (CDlgMapImport::*slot)()) {
        auto* b = new QPushButton(QString::fromUtf8(text));
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    m_title = new QLineEdit;
    m_title->setObjectName(QStringLiteral("title"));
    m_approximation = new QComboBox;
    m_approximation->setObjectName(QStringLiteral("approximation"));
    m_approximation->addItems(
        {QStringLiteral("polynomial of degree one"), QStringLiteral("polynomial of degree two"),
         QStringLiteral("polynomial of degree three (expert!)"), QStringLiteral("Web Mercator")});
    m_scale = new QLineEdit;
    m_scale->setObjectName(QStringLiteral("scale"));
    // At most nine digits are accepted, so the largest scale, 999,999,999, fits an unsigned 32-bit
    // number and toUInt cannot overflow. An empty field is allowed and reads as 0.
    m_scale->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), this));
    m_calculate = button("calculate", "&Calculate", &CDlgMapImport::OnCalculate);
    m_depth = new QComboBox;
    m_depth->setObjectName(QStringLiteral("depth"));
    m_format = new QComboBox;
    m_format->setObjectName(QStringLiteral("format"));
    // Sizes the box by a fixed number of characters instead of its longest description, which
    // could otherwise ask for more than the 220 pixels of the side column.
    m_format->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_format->setMinimumContentsLength(14);
    for (int i = 0; i < LatLonFormatSet::GetCount(); ++i)
        m_format->addItem(ToQString(LatLonFormatSet::GetFormat(i).m_description));
    m_status = new QLabel;
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setWordWrap(true);
    m_points = new QLabel;
    m_points->setObjectName(QStringLiteral("points"));
    m_pixel = new QLabel;
    m_position = new QLabel;
    m_bits = new QLabel;
    m_open = button("open", "&Open Image...", &CDlgMapImport::OnOpen);
    m_clear = button("clearPoints", "Clear &Points", &CDlgMapImport::OnClearPoints);
    m_cleanUp = button("cleanUp", "Clean &up", &CDlgMapImport::OnCleanUp);
    m_refine = button("refine", "Re&fine...", &CDlgMapImport::OnRefine);
    m_rotate = button("rotate", "&Rotate...", &CDlgMapImport::OnRotate);
    m_save = new QPushButton(QStringLiteral("&Save Map..."));
    m_save->setObjectName(QStringLiteral("save"));
    m_save->setAutoDefault(false);
    // Holding Ctrl while clicking saves the calibration header without the tiles. The modifier is
    // read at the click and becomes SaveMap's headerOnly; the null path makes it ask for a target.
    connect(m_save, &QPushButton::clicked, this,
            [this] { SaveMap(nullptr, QApplication::keyboardModifiers() & Qt::ControlModifier); });
    auto* close = new QPushButton(QStringLiteral("Close"));
    close->setObjectName(QStringLiteral("close"));
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::close);

    auto* fields = new QGridLayout;
    // Each label is its field's buddy: its underlined letter moves the focus there.
    const auto buddyLabel = [](const char* text, QWidget* buddy) {
        auto* l = new QLabel(QString::fromUtf8(text));
        l->setBuddy(buddy);
        return l;
    };
    fields->addWidget(buddyLabel("&Title", m_title), 0, 0);
    fields->addWidget(m_title, 0, 1, 1, 3);
    fields->addWidget(buddyLabel("&Approximation", m_approximation), 1, 0);
    fields->addWidget(m_approximation, 1, 1, 1, 3);
    fields->addWidget(buddyLabel("Sca&le 1:", m_scale), 2, 0);
    fields->addWidget(m_scale, 2, 1);
    fields->addWidget(m_calculate, 2, 2);
    fields->addWidget(buddyLabel("Color dept&h", m_depth), 3, 0);
    fields->addWidget(m_depth, 3, 1, 1, 3);
    auto* side = new QWidget;
    side->setMaximumWidth(220);
    auto* buttons = new QVBoxLayout(side);
    buttons->setContentsMargins(0, 0, 0, 0);
    for (QPushButton* b : {m_open, m_clear, m_cleanUp, m_refine, m_rotate, m_save})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(m_format);
    buttons->addWidget(close);
    auto* statusLine = new QHBoxLayout;
    for (QLabel* label : {m_points, m_pixel, m_position, m_bits})
        statusLine->addWidget(label, 1);
    auto* left = new QVBoxLayout;
    left->addLayout(fields);
    left->addWidget(m_view, 1);
    left->addWidget(m_status);
    left->addLayout(statusLine);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addWidget(side);

    // textEdited fires for typing but not for setText, so LoadImage can fill the title and scale
    // without marking the map as changed. Code that sets these fields on the user's behalf has to
    // update the session itself, as OnCalculate does.
    connect(m_title, &QLineEdit::textEdited, this, [this] {
        m_session->SetTitle(FromQString(m_title->text()));
        if (m_session->HasImage())
            m_session->SetModified(true);
    });
    connect(m_scale, &QLineEdit::textEdited, this, [this] {
        m_session->SetScale(m_scale->text().toUInt());
        if (m_session->HasImage())
            m_session->SetModified(true);
    });
    // The chosen depth is not stored in the session; SaveMap reads it from the box. Here a change
    // just marks the map as modified, unless FillDepths or LoadImage caused it.
    connect(m_depth, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling && m_session->HasImage())
            m_session->SetModified(true);
    });
    // Unlike textEdited, currentIndexChanged also fires when code sets the index. The m_filling
    // test keeps LoadImage from sending the session's own approximation back to it as if the user
    // had picked it.
    connect(m_approximation, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (m_filling)
            return;
        m_session->SetApproximation(index);
        RefreshStatus();
    });
    connect(m_format, &QComboBox::currentIndexChanged, this, [this](int preset) { OnFormat(preset); });

    m_depth->setEnabled(m_settings.m_CalibQuantizationEnable);
    FillDepths();
    // Looks for the preset that equals the formats in the settings. The loop runs to the end, so
    // the last match wins; without a match the index stays 0, which OnFormat takes as the
    // settings' own formats.
    int preset = 0;
    for (int i = 0; i < LatLonFormatSet::GetCount(); ++i) {
        const LatLonFormat f = LatLonFormatSet::GetFormat(i);
        if (f.m_latFormat == m_settings.m_UnitsLatFormat && f.m_lonFormat == m_settings.m_UnitsLonFormat)
            preset = i;
    }
    m_format->setCurrentIndex(preset);
    // Called directly as well, because setCurrentIndex sends no signal when the index stays the
    // same. The box already stands at 0 after its first item was added, so preset 0 would
    // otherwise leave m_latFormat and m_lonFormat empty.
    OnFormat(preset);
    // The default size comes first, so that a stored placement applied afterwards is not
    // overwritten by it.
    resize(900, 640);
    RestoreDialogPlacement(this, kPlacementKey, false);
    RefreshStatus();
    m_session->SetModified(false);
}

// The view is a child widget and lives until the base class destructor, longer than the session.
// Its callbacks are cleared first, since one arriving after the reset would reach a null session.
// The session goes while the canvas it works on still exists.
CDlgMapImport::~CDlgMapImport()
{
    KeepDialogPlacement(this, kPlacementKey);
    m_view->onPointAdded = nullptr;
    m_view->onPointMoved = nullptr;
    m_view->onPointRemoved = nullptr;
    m_view->onCursorMoved = nullptr;
    m_session.reset();
}

std::wstring CDlgMapImport::Caption() const
{
    // The constructor sets the title before it creates the session, so a null m_session must be
    // allowed here and gives "Import Map". OpenImageFile sets the title again whenever it switches
    // the recalibration state.
    return std::wstring(kAppName) + L" - " +
           (m_session && m_session->IsRecalibration() ? L"Map Recalibration" : L"Import Map");
}

// Rebuilds the depth list for the current image, or for 24 bits when there is none. LoadImage must
// call it after SetSource, since the choices depend on the new image's bits per pixel. It leaves
// m_filling false whatever it was before, so a caller cannot count on its own guard afterwards.
void CDlgMapImport::FillDepths()
{
    // clear() and addItem() change the current index and so send signals; without the guard,
    // loading an image would count as an edit.
    m_filling = true;
    m_depth->clear();
    const int bits = m_session->HasImage() ? m_session->GetSource()->GetBitsPerPixel() : 24;
    for (int depth : CalibrationSession::DepthChoices(bits)) {
        const char* text = depth == 4   ? "4 bit = 16 colors"
                           : depth == 8 ? "8 bit = 256 colors"
                                        : "24 bit = true color";
        // The depth travels as item data, and SaveMap reads it back with currentData(), so the
        // texts can change without touching the save.
        m_depth->addItem(QString::fromLatin1(text), depth);
    }
    // With an image the last choice is selected, without one the second. min() covers short lists:
    // one entry gives index 0, an empty list gives -1, which means no selection.
    m_depth->setCurrentIndex(m_session->HasImage() ? m_depth->count() - 1
                                                   : std::min(1, m_depth->count() - 1));
    m_filling = false;
}

void CDlgMapImport::OnFormat(int preset)
{
    // Index 0, and -1 for no selection, mean the formats from the settings; higher indexes take
    // the preset of that number from LatLonFormatSet.
    if (preset <= 0) {
        m_latFormat = m_settings.m_UnitsLatFormat;
        m_lonFormat = m_settings.m_UnitsLonFormat;
    } else {
        const LatLonFormat f = LatLonFormatSet::GetFormat(preset);
        m_latFormat = f.m_latFormat;
        m_lonFormat = f.m_lonFormat;
    }
    // The formats are kept here for the point dialog and handed to the session for its own texts,
    // so both must change together. The redraw brings the view up to date with them.
    m_session->SetFormats(m_latFormat, m_lonFormat, m_settings.m_UnitsSwapLatLon);
    m_view->Redraw();
}

// Pulls the texts and button states from the session and stores nothing itself, so it can be
// called at any time after construction. A handler that changes the session without going through
// OnChanged has to call it, or buttons keep the state of before.
void CDlgMapImport::RefreshStatus()
{
    m_status->setText(ToQString(m_session->GuidanceText()));
    m_points->setText(ToQString(m_session->PointsText()));
    m_bits->setText(ToQString(m_session->BitsText()));
    m_calculate->setEnabled(m_session->CanCalculate());
    m_refine->setEnabled(m_session->CanRefine());
    m_clear->setEnabled(m_session->CanClearPoints());
    m_cleanUp->setEnabled(m_session->CanCleanUp());
    m_rotate->setEnabled(m_session->CanRotate());
}

void CDlgMapImport::OnCursor(int x, int y)
{
    if (!m_session->HasImage())
        return;
    std::wstring pixel, position;
    m_session->CursorTexts(x, y, pixel, position);
    m_pixel->setText(ToQString(pixel));
    m_position->setText(ToQString(position));
    RefreshStatus();
}

// The common end of edits to the points: the session takes the change in first, because the redraw
// and the status both show its result.
void CDlgMapImport::OnChanged()
{
    m_session->Changed();
    m_view->Redraw();
    RefreshStatus();
}

// True means the caller may go on and drop the image: nothing to save, saved, or the user answered
// No. Cancel, or closing the question, gives false, and so does a failed or abandoned save, so
// that the work is not lost after a Yes.
bool CDlgMapImport::QuerySave()
{
    if (!m_session->HasImage() || !m_session->IsModified())
        return true;
    switch (MessageBox(HandleFromWidget(this), L"Save map before close?", Caption(),
                       MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES:
        // A recalibrated map goes back to the file it came from without asking for a name; an
        // imported image has no target yet and gets the save dialog.
        return m_session->IsRecalibration() ? SaveMap(&m_path, false) : SaveMap(nullptr, false);
    case IDNO:
        return true;
    default:
        return false;
    }
}

void CDlgMapImport::OnOpen()
{
    // Asked before the file dialog, since choosing a file leads straight to LoadImage, which
    // replaces the current image.
    if (!QuerySave())
        return;
    FileDialogRequest request;
    request.title = L"Import Map";
    request.filter = ImageFormatFilter(true);
    request.folder = ProfileGetString(L"Settings", L"MapImportDirIn", L"");
    request.owner = HandleFromWidget(this);
    request.flags = OFN_FILEMUSTEXIST;
    auto layer = GetWindowLayer();
    const FileDialogAnswer answer = layer ? layer->RunFileDialog(request) : FileDialogAnswer{};
    if (answer.end != FileDialogEnd::Ok)
        return;
    // Remembers the folder for the next time: "/maps/alps/a.png" stores "/maps/alps". This happens
    // before loading, so the folder is kept even when the image turns out to be unreadable.
    const std::size_t slash = answer.path.rfind(L'/');
    if (slash != std::wstring::npos)
        ProfileWriteString(L"Settings", L"MapImportDirIn", answer.path.substr(0, slash));
    LoadImage(answer.path);
}

bool CDlgMapImport::LoadImage(const std::wstring& path)
{
    std::wstring error;
    // The source is opened completely before the session is touched; on failure the old image, its
    // points and the fields are still as they were.
    auto source = BusyCursor::Run([&] { return CalibrationSession::OpenSource(path, error); });
    if (!source) {
        MessageBox(HandleFromWidget(this), path + L"\n\n" + error, L"Import Map - Error",
                   MB_OK | MB_ICONWARNING);
        return false;
    }
    m_filling = true;
    // Formats first: the points of a reopened map keep the labels they come with.
    m_session->SetFormats(m_latFormat, m_lonFormat, m_settings.m_UnitsSwapLatLon);
    m_session->SetSource(std::move(source));
    // Clicks and keys that came while the image loaded were meant for the old one.
    m_view->setEnabled(false);
    // Delivers the waiting input while the view is disabled, and disabled widgets ignore mouse and
    // key events. Enabling the view before this call would let an old click set a point on the new
    // image.
    QApplication::processEvents();
    m_view->setEnabled(true);
    m_title->setText(ToQString(m_session->GetTitle()));
    m_scale->setText(m_session->GetScale() ? QString::number(m_session->GetScale()) : QString());
    m_approximation->setCurrentIndex(m_session->GetApproximation());
    m_filling = false;
    FillDepths();
    RefreshStatus();
    // Comes last, so that nothing done while loading counts as a change and QuerySave stays quiet
    // until the user edits something.
    m_session->SetModified(false);
    return true;
}

// The result tells whether the request was taken up, not whether the image loaded: after a failed
// load it is still true, as LoadImage has already shown the error.
bool CDlgMapImport::OpenImageFile(const std::wstring& path)
{
    if (m_session->IsRecalibration() || m_session->HasImage())
        return false;
    // Set before loading, so that the session already knows the mode when it gets the source. A
    // failed load takes it back, together with the title, and leaves an ordinary import window.
    m_session->SetRecalibration(true);
    setWindowTitle(ToQString(Caption()));
    if (LoadImage(path)) {
        m_path = path;
        // The depth choice and Save button do not apply here: the map is written to m_path through
        // QuerySave's question, and SaveMap uses 24 bits while the depth box is hidden.
        m_depth->hide();
        m_save->hide();
    } else {
        m_session->SetRecalibration(false);
        setWindowTitle(ToQString(Caption()));
    }
    return true;
}

// The canvas already holds the point when this runs. Prefill gives it starting values for the
// dialog; cancelling the dialog takes the point out again, so no point without confirmed
// coordinates stays behind.
void CDlgMapImport::OnPointAdded(int index)
{
    m_session->Prefill(index);
    if (!OnPointEdit(index, L"Add Reference Point %i")) {
        m_view->Canvas().RemovePoint(index);
        OnChanged();
    }
}

// Works on a copy of the point and writes back through ApplyPoint after OK, so Cancel changes
// nothing. False means cancelled or no such point; OnPointAdded relies on that to remove a new
// point.
bool CDlgMapImport::OnPointEdit(int index, const wchar_t* caption)
{
    CalibrationPoint point;
    if (!m_view->Canvas().GetPoint(point, index))
        return false;
    const MapImportImage* source = m_session->GetSource();
    CDlgRefPtEdit dialog(this, StrFormat(caption, index), point.x, point.y, source->GetWidth(),
                         source->GetHeight(), point.latitude, point.longitude, m_latFormat, m_lonFormat,
                         m_hooks.geoCalculator);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    m_session->ApplyPoint(index, dialog.GetX(), dialog.GetY(), dialog.GetLatitude(), dialog.GetLongitude());
    OnChanged();
    return true;
}

void CDlgMapImport::OnCalculate()
{
    unsigned scale = 0;
    if (!m_session->Calculate(scale)) {
        MessageBox(HandleFromWidget(this), L"Unable to calculate map scale", L"Error", MB_OK | MB_ICONERROR);
        return;
    }
    // setText does not trigger the textEdited handler, so the session's scale and the modified
    // mark are set by hand.
    m_scale->setText(QString::number(scale));
    m_session->SetScale(scale);
    m_session->SetModified(true);
}

void CDlgMapImport::OnClearPoints()
{
    if (MessageBox(HandleFromWidget(this), L"Want to lose all reference points?", Caption(),
                   MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    m_session->ClearPoints();
    RefreshStatus();
}

void CDlgMapImport::OnCleanUp()
{
    m_session->CleanUp();
    RefreshStatus();
}

void CDlgMapImport::OnRefine()
{
    CDlgRefine dialog(this, m_hooks.readClipboard);
    // Refining needs a fitted georeference; without one the entered points are dropped and nothing
    // is added.
    if (dialog.exec() != QDialog::Accepted || !m_session->GetGeoRef())
        return;
    const int added = m_session->AddRefinePoints(dialog.GetPoints(), dialog.GetLimit());
    m_view->Redraw();
    RefreshStatus();
    // The two numbers can differ: the first counts the points the dialog found, the second those
    // the session really added under the chosen limit.
    MessageBox(HandleFromWidget(this),
               StrFormat(L"%i points found.\n%i reference points added to map area.",
                         static_cast<int>(dialog.GetPoints().size()), added),
               Caption(), MB_OK | MB_ICONINFORMATION);
}

void CDlgMapImport::OnRotate()
{
    CDlgRotate dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The question appears just when there are points to lose, and after the angle was chosen, so
    // cancelling either step leaves image and points alone.
    if (m_view->Canvas().GetPointCount() > 0 &&
        MessageBox(HandleFromWidget(this), L"Want to rotate image, all reference points get lost?", Caption(),
                   MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    std::wstring error;
    const bool ok = BusyCursor::Run([&] { return m_session->Rotate(dialog.GetAngle(), error); });
    if (!ok)
        MessageBox(HandleFromWidget(this), error, L"Error", MB_OK | MB_ICONERROR);
    RefreshStatus();
}

// Runs in a fixed order: check the session, find the target, gather the options, write under a
// progress window. False covers a refused check, a cancelled dialog, a declined overwrite and a
// failed write, and QuerySave then keeps the window open.
bool CDlgMapImport::SaveMap(const std::wstring* path, bool headerOnly)
{
    const std::wstring title = headerOnly ? L"Save Map Calibration" : L"Save Map";
    const std::wstring errorTitle = title + L" - Error";
    const std::wstring check = m_session->SaveCheck();
    if (!check.empty()) {
        MessageBox(HandleFromWidget(this), check, errorTitle, MB_OK | MB_ICONWARNING);
        return false;
    }
    std::wstring target;
    if (path) {
        target = *path;
    } else {
        FileDialogRequest request;
        request.open = false;
        request.title = title;
        request.filter = L"Top50Map (*.mpr *.mph)|*.mpr;*.mph||";
        request.fileName = m_session->GetSource()->GetMapName();
        request.folder = ProfileGetString(L"Settings", L"MapImportDirOut", L"");
        request.defaultExtension = L"mph";
        request.owner = HandleFromWidget(this);
        auto layer = GetWindowLayer();
        const FileDialogAnswer answer = layer ? layer->RunFileDialog(request) : FileDialogAnswer{};
        if (answer.end != FileDialogEnd::Ok)
            return false;
        target = answer.path;
        const std::size_t slash = target.rfind(L'/');
        if (slash != std::wstring::npos)
            ProfileWriteString(L"Settings", L"MapImportDirOut", target.substr(0, slash));
        // The overwrite question belongs to the save dialog branch. A path given by the caller, as
        // in recalibration, is meant to be overwritten and is not asked about.
        if (Top50MapFiles::Exists(target) &&
            MessageBox(HandleFromWidget(this), L"The map already exists, overwrite?", title,
                       MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
            return false;
    }
    Top50MapFiles::HasTop50Extension(target);
    // Takes title and scale from the fields once more, so the map gets what is on screen. An empty
    // scale becomes 0.
    m_session->SetScale(m_scale->text().toUInt());
    m_session->SetTitle(FromQString(m_title->text()));

    CalibrationSession::SaveOptions options;
    options.target = target;
    options.headerOnly = headerOnly;
    // isVisible() is also false while the whole window is hidden, so an import is tested by its
    // mode as well and still uses the chosen depth. A recalibration with the box hidden gets 24.
    // Without a selection currentData() gives 0, which the next test turns into 24, as it does
    // when quantization is switched off.
    options.depth =
        m_depth->isVisible() || !m_session->IsRecalibration() ? m_depth->currentData().toInt() : 24;
    if (!m_settings.m_CalibQuantizationEnable || options.depth == 0)
        options.depth = 24;
    options.quantizationNoOverwrite = m_settings.m_CalibQuantizationNoOverwrite;
    options.gotoMap = m_settings.m_CalibGotoMap;
    options.tempFolder = m_settings.m_CalibQuantizationTmpDir;

    CDlgPumpProgressResizable progress(1000);
    progress.Start(HandleFromWidget(this), title, L"Appearance\\DlgProgress", 0);
    progress.SetMessage(StrFormat(L"%s\nWrite map tiles", target.c_str()));
    // Lives on the stack and is used through a raw pointer, which holds because the progress
    // object and this state both outlast the Save call.
    SaveProgress state{&progress, target, HandleFromWidget(this)};
    std::wstring error;
    const bool ok = m_session->Save(options, &m_update, ReportSave, &state, error);
    // The progress window is taken down before a possible error message, so the two do not stand
    // over each other.
    progress.Stop();
    m_view->Redraw();
    if (!ok) {
        MessageBox(HandleFromWidget(this), L"Map creation failed.\n\n" + error, errorTitle,
                   MB_OK | MB_ICONWARNING);
        return false;
    }
    return true;
}

// The one place where closing is decided: the Close button, the window frame and Escape all arrive
// here. Ignoring the event keeps the window; accepting it closes the window and, through
// WA_DeleteOnClose, deletes it.
void CDlgMapImport::closeEvent(QCloseEvent* event)
{
    if (!QuerySave()) {
        event->ignore();
        return;
    }
    // Not QDialog's own: it would call reject(), which comes back here.
    event->accept();
}

// Escape calls reject(), and QDialog's version would end the dialog without a close event,
// skipping the question about unsaved work. close() leads to closeEvent instead.
void CDlgMapImport::reject()
{
    close();
}
