/*
 * Collects candidate points from a GPX file or through the clipboard callback handed to the
 * constructor. Either source fills a ProjectData local to accept(), which is reduced to the points
 * and limit that the getters return after OK. A cancelled file choice or a failed read returns
 * early and leaves the dialog open for another try. The chosen source and the limit travel through
 * the profile: the constructor reads them and the destructor writes them back.
 */
#include "raster/ui/CDlgRefine.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "formats/FilterGPX.h"
#include "model/items/ProjectData.h"
#include "model/settings/Profile.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/WindowLayer.h"
#include "platform/qt/QtText.h"
#include "platform/qt/WindowHandle.h"
#include "raster/calibration/CalibrationSession.h"

namespace {

constexpr wchar_t kSection[] = L"Appearance\\DlgRefine";

// The GPX reader's codes as the import box words them.
std::wstring ReadErrorText(int code)
{
    // Only codes 2 and 4 have a wording of their own; every other code gets the general text.
    switch (code) {
    case 2:
        return L"The file could not be opened.";
    case 4:
        return L"The file is no valid GPS Exchange Format file.";
    default:
        return L"Unknown error.";
    }
}

} // namespace

CDlgRefine::CDlgRefine(QWidget* owner, std::function<bool(ProjectData&)> readClipboard)
    : QDialog(owner), m_readClipboard(std::move(readClipboard))
{
    setObjectName(QStringLiteral("DlgRefine"));
    setWindowTitle(QStringLiteral("Refine Calibration"));
    auto* layout = new QVBoxLayout(this);
    auto* about = new QLabel(
        QStringLiteral("Load or paste waypoints, routes or tracks recorded in the area of the map. They "
                       "appear as blue points "
                       "where the calibration expects them; move the blue points onto their true places to "
                       "make them valid, and "
                       "remove the rest with \"Clean up\". The limit keeps the number of points small."));
    about->setWordWrap(true);
    layout->addWidget(about);
    const char* texts[] = {"&Load waypoint, route or track from file",
                           "&Paste waypoint, route or track from clipboard",
                           "&Use current position from GPS device"};
    for (int i = 0; i < 3; ++i) {
        m_choices[i] = new QRadioButton(QString::fromUtf8(texts[i]));
        m_choices[i]->setObjectName(QStringLiteral("choice%1").arg(i));
        // The layout already belongs to the dialog, so adding a button makes it the dialog's
        // child; sharing that parent is what makes the three choices exclude each other.
        layout->addWidget(m_choices[i]);
    }
    // accept() tests only choice 0 and takes anything else for the clipboard, so this choice must
    // stay disabled until it has a branch there.
    m_choices[2]->setEnabled(false);
    // Only a stored 1 selects the clipboard; a missing entry or another number falls back to the
    // file choice.
    const int stored = ProfileGetInt(kSection, L"RefineType", 0);
    (stored == 1 ? m_choices[1] : m_choices[0])->setChecked(true);
    m_limitEdit = new QLineEdit(QString::number(ProfileGetInt(kSection, L"RefineLimit", 0)));
    m_limitEdit->setObjectName(QStringLiteral("limit"));
    // The pattern admits digits or nothing, so no sign can be typed. An empty field later reads as
    // 0 through toInt(), which means no limit.
    m_limitEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Limit (0 = no limit):"), m_limitEdit);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // accept is virtual, so naming the base method here still runs the override below.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// Saving here rather than in accept() keeps the choice and limit after Cancel too. The child
// widgets are still alive, because the base destructor deletes them only after this body.
CDlgRefine::~CDlgRefine()
{
    ProfileWriteInt(kSection, L"RefineType", m_choices[1]->isChecked() ? 1 : 0);
    ProfileWriteInt(kSection, L"RefineLimit", m_limitEdit->text().toInt());
}

void CDlgRefine::accept()
{
    ProjectData project;
    if (m_choices[0]->isChecked()) {
        FileDialogRequest request;
        request.title = L"Import";
        request.filter = L"GPS Exchange Format(*.gpx)|*.gpx||";
        request.folder = ProfileGetString(L"Settings", L"FileImportDir", L"");
        request.owner = HandleFromWidget(this);
        request.flags = OFN_FILEMUSTEXIST;
        // Without a window layer the answer is default constructed, and its empty path ends the
        // attempt silently, like a cancel.
        auto layer = GetWindowLayer();
        const FileDialogAnswer answer = layer ? layer->RunFileDialog(request) : FileDialogAnswer{};
        if (answer.end != FileDialogEnd::Ok || answer.path.empty())
            return;
        // Remembers the folder for the next import before reading, so it is kept even if the file
        // turns out bad: "/maps/a.gpx" stores "/maps".
        const std::size_t slash = answer.path.rfind(L'/');
        if (slash != std::wstring::npos)
            ProfileWriteString(L"Settings", L"FileImportDir", answer.path.substr(0, slash));
        FilterGPX filter;
        if (!filter.Import(answer.path, project)) {
            MessageBox(HandleFromWidget(this), answer.path + L"\n\n" + ReadErrorText(filter.GetLastError()),
                       L"Import - Error", MB_OK | MB_ICONWARNING);
            return;
        }
    } else if (!m_readClipboard || !m_readClipboard(project)) {
        MessageBox(HandleFromWidget(this), L"Clipboard contains no relevant data.", L"Error",
                   MB_OK | MB_ICONWARNING);
        return;
    }
    // The results are set only once a source has succeeded, and before the base call, so they are
    // ready when the dialog reports acceptance.
    m_points = CalibrationSession::CollectRefinePoints(project);
    m_limit = m_limitEdit->text().toInt();
    QDialog::accept();
}
