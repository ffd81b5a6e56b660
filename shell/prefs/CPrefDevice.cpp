/*
 * Edits the settings for device transfers and live tracking on m_copy and runs the device probe
 * behind the four buttons. OnInitDialog builds the controls and then fills them through
 * ShowValues, which the Default button calls again with the default settings. OnKillActive checks
 * the texts without storing anything; OnOK parses them again and keeps the old setting wherever a
 * text does not parse. RunProbe takes link, port and rate from the controls, so unsaved edits are
 * what it probes, and writes a found device back to the controls alone; the result reaches m_copy
 * only through OnOK.
 */
#include "shell/prefs/CPrefDevice.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <memory>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "model/items/GarminColorTable.h"
#include "model/settings/Settings.h"
#include "model/text/Format.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/UPDialog.h"
#include "platform/qt/QtText.h"
#include "platform/qt/WindowHandle.h"
#include "shell/prefs/PrefDataExchange.h"

namespace {

// Only suggestions for the combo box: it is editable, and ReadBaudText accepts other rates too.
constexpr int kBaudRates[] = {4800, 9600, 14400, 19200, 38400, 56000, 115200};
// Indexed by the mode of RunProbe, so the order must stay: 0 and 1 search, 2 and 3 test, the odd
// ones for live tracking.
constexpr const wchar_t* kCaptions[] = {L"Search Data Transfer Device", L"Search Live Tracking Device",
                                        L"Test Data Transfer", L"Test Live Tracking"};

DeviceProbeLinks& DefaultLinks()
{
    // One object for all pages, built on first use and alive until the program ends, so a worker
    // that outlasts its page can still use the pointer.
    static DeviceProbeLinks links;
    return links;
}

} // namespace

bool ReadBaudText(const std::wstring& text, int& baud)
{
    // wcstoul would skip leading blanks and accept a sign, turning "-1" into a huge positive
    // number, so such texts are refused before the call.
    if (text.empty() || text.find_first_of(L" \t+-") != std::wstring::npos)
        return false;
    // wcstoul sets errno on overflow but does not clear it on success; an older error would
    // otherwise make a good text fail.
    errno = 0;
    wchar_t* end = nullptr;
    const unsigned long value = std::wcstoul(text.c_str(), &end, 0);
    // The whole text must be consumed: "9600x" stops at the x, and "09600" reads as octal, stops
    // at the 9 and is refused too. "0x2580" passes as 9600. The upper bound is the largest int, so
    // the cast below loses nothing. On failure baud keeps the caller's value.
    if (errno != 0 || end != text.c_str() + text.size() || value == 0 || value > 0x7FFFFFFFul)
        return false;
    baud = static_cast<int>(value);
    return true;
}

// On failure value is left as it was, which lets OnOK keep the stored threshold.
bool ReadTmgText(const std::wstring& text, double& value)
{
    if (text.empty()) {
        value = 0;
        return true;
    }
    double parsed = 0;
    std::wstring message;
    if (!shell::ExchangeDouble(text, parsed, message) || parsed < 0)
        return false;
    value = parsed;
    return true;
}

std::wstring TmgText(double value)
{
    std::wstring text = shell::DoubleText(value);
    // A whole number gets a decimal, so "2" becomes "2.0", while "2.5" stays. A text with an
    // exponent, such as "1e-05", and the words "inf" and "nan", caught by the n, must not get the
    // suffix.
    if (text.find_first_of(L".eEn") == std::wstring::npos)
        text += L".0";
    return text;
}

// The links start at the shared default and are not owned by the page; SetProbeLinks can point
// them elsewhere before a probe runs.
CPrefDevice::CPrefDevice(Settings& copy, QWidget* parent)
    : CPrefPage(copy, 177, QStringLiteral("Data Transfer/Live Tracking"), parent), m_links(&DefaultLinks())
{
}

void CPrefDevice::OnInitDialog()
{
    // Qt makes radio buttons exclusive among children of one parent. Giving each set its own group
    // box keeps the transfer link and the live link independent choices.
    auto* transfer = new QGroupBox(QStringLiteral("Data t&ransfer"), this);
    m_transferUsb = Radio(1160, QStringLiteral("Garmin (USB)"), transfer);
    m_transferCom = Radio(1159, QStringLiteral("Garmin (COM)"), transfer);
    m_strict = Check(1267, QStringLiteral("Strictly conforming to Garmin spec"), transfer);
    m_transferPort = Edit(1020, transfer);
    // The position in this list is the stored value: 0 never, 1 always, 2 user defined. Reordering
    // the texts would change what saved settings mean.
    m_trackShow = Combo(
        1170,
        {QStringLiteral("never visible"), QStringLiteral("always visible"), QStringLiteral("user defined")},
        transfer);
    // The combo rows follow the order of GarminColorTable, because OnOK passes the row straight to
    // Get to find the color.
    QStringList colors;
    for (int i = 0; i < GarminColorTable::Count(); ++i)
        colors << ToQString(GarminColorTable::Get(i).displayName);
    m_trackColor = Combo(1171, colors, transfer);
    QPushButton* search = Button(1022, QStringLiteral("&Search"), transfer);
    QPushButton* test = Button(1023, QStringLiteral("&Test"), transfer);
    auto* t = new QGridLayout(transfer);
    t->addWidget(m_transferUsb, 0, 0);
    t->addWidget(m_transferCom, 0, 1);
    t->addWidget(new QLabel(QStringLiteral("COM port"), transfer), 0, 2);
    t->addWidget(m_transferPort, 0, 3);
    t->addWidget(m_strict, 1, 0, 1, 2);
    t->addWidget(new QLabel(QStringLiteral("Send track visibility"), transfer), 2, 0);
    t->addWidget(m_trackShow, 2, 1);
    t->addWidget(new QLabel(QStringLiteral("Send track color"), transfer), 3, 0);
    t->addWidget(m_trackColor, 3, 1);
    t->addWidget(search, 2, 3);
    t->addWidget(test, 3, 3);

    auto* live = new QGroupBox(QStringLiteral("Li&ve tracking"), this);
    m_liveUsb = Radio(1162, QStringLiteral("Garmin (USB)"), live);
    m_liveCom = Radio(1163, QStringLiteral("Garmin (COM)"), live);
    m_liveNmea = Radio(1161, QStringLiteral("NMEA (COM)"), live);
    m_livePort = Edit(1027, live);
    QStringList bauds;
    for (int baud : kBaudRates)
        bauds << QString::number(baud);
    m_baud = Combo(1081, bauds, live);
    // Needed for ShowValues as well as for typing: setEditText has no effect on a combo box that
    // is not editable.
    m_baud->setEditable(true);
    m_interval = Edit(1031, live);
    m_center = Check(1080, QStringLiteral("Center cursor"), live);
    m_showInfo = Check(1083, QStringLiteral("Show position info"), live);
    m_tmg = Edit(1034, live);
    m_log = Check(1082, QStringLiteral("Log to folder (folder name required)"), live);
    m_logFolder = Edit(1033, live);
    QPushButton* liveSearch = Button(1029, QStringLiteral("Searc&h"), live);
    QPushButton* liveTest = Button(1030, QStringLiteral("Te&st"), live);
    auto* l = new QGridLayout(live);
    l->addWidget(m_liveUsb, 0, 0);
    l->addWidget(m_liveCom, 0, 1);
    l->addWidget(m_liveNmea, 0, 2);
    l->addWidget(new QLabel(QStringLiteral("COM port"), live), 1, 0);
    l->addWidget(m_livePort, 1, 1);
    l->addWidget(new QLabel(QStringLiteral("NMEA baud rate"), live), 2, 0);
    l->addWidget(m_baud, 2, 1);
    l->addWidget(new QLabel(QStringLiteral("Interval [msec]"), live), 3, 0);
    l->addWidget(m_interval, 3, 1);
    l->addWidget(new QLabel(QStringLiteral("TMG threshold [m/s]"), live), 4, 0);
    l->addWidget(m_tmg, 4, 1);
    l->addWidget(m_center, 1, 2);
    l->addWidget(m_showInfo, 2, 2);
    l->addWidget(liveSearch, 3, 3);
    l->addWidget(liveTest, 4, 3);
    l->addWidget(m_log, 5, 0, 1, 3);
    l->addWidget(m_logFolder, 6, 0, 1, 4);

    auto* note =
        new QLabel(QStringLiteral("NMEA\t... National Marine Electronics Association\nTMG\t... Track "
                                  "Made Good, actual course"),
                   this);
    QPushButton* defaults = Button(1053, QStringLiteral("&Default"));
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(note, 1);
    bottom->addWidget(defaults, 0, Qt::AlignBottom);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(transfer);
    layout->addWidget(live);
    layout->addLayout(bottom);
    layout->addStretch(1);

    connect(search, &QPushButton::clicked, this, [this] { RunProbe(0); });
    connect(test, &QPushButton::clicked, this, [this] { RunProbe(2); });
    connect(liveSearch, &QPushButton::clicked, this, [this] { RunProbe(1); });
    connect(liveTest, &QPushButton::clicked, this, [this] { RunProbe(3); });
    connect(defaults, &QPushButton::clicked, this, [this] { ShowValues(DefaultSettings()); });
    // Comes last because ShowValues writes through the control pointers assigned above.
    ShowValues(m_copy);
}

// Stored values outside the known range still select something: a transfer interface other than 1
// shows as COM, a live interface other than 1 or 2 as NMEA, and a track visibility outside 0 to 2
// as "always visible". Checking one radio button is enough, as its siblings clear themselves.
void CPrefDevice::ShowValues(const Settings& s)
{
    (s.m_DeviceInterface == 1 ? m_transferUsb : m_transferCom)->setChecked(true);
    m_strict->setChecked(s.m_DeviceUsbStrict);
    m_transferPort->setText(QString::number(s.m_DeviceComGps));
    m_trackShow->setCurrentIndex(s.m_DeviceTrackShow >= 0 && s.m_DeviceTrackShow <= 2 ? s.m_DeviceTrackShow
                                                                                      : 1);
    m_trackColor->setCurrentIndex(GarminColorTable::IndexOfColor(s.m_DeviceTrackColor));
    (s.m_NmeaInterface == 1 ? m_liveUsb : s.m_NmeaInterface == 2 ? m_liveCom : m_liveNmea)->setChecked(true);
    m_livePort->setText(QString::number(s.m_NmeaComPort));
    m_baud->setEditText(QString::number(static_cast<unsigned>(s.m_NmeaBaudRate)));
    m_interval->setText(QString::number(static_cast<unsigned>(s.m_NmeaIntervalmsec)));
    m_center->setChecked(s.m_NmeaCenterCursor);
    m_showInfo->setChecked(s.m_NmeaShowInfo);
    m_tmg->setText(ToQString(TmgText(s.m_NmeaTmgThreshold)));
    m_log->setChecked(s.m_NmeaEnableLog);
    m_logFolder->setText(ToQString(s.m_NmeaLogFolder));
}

// Stops at the first field that fails. All fields are checked whatever link is selected, so a bad
// baud text blocks the page even with a USB link chosen.
bool CPrefDevice::OnKillActive()
{
    // Before OnInitDialog the control pointers are still null and there is nothing to check.
    if (!IsInitialised())
        return true;
    int port = 0;
    unsigned interval = 0;
    std::wstring message;
    // One variable serves both ports because only the success of the parse matters here.
    if (!ReadInt(m_transferPort, port) || !ReadInt(m_livePort, port))
        return false;
    if (!shell::ExchangeUnsigned(FromQString(m_interval->text()), interval, message)) {
        Warn(m_interval, message);
        return false;
    }
    int baud = 0;
    if (!ReadBaudText(FromQString(m_baud->currentText()), baud)) {
        Warn(m_baud, L"Invalid NMEA baud rate.");
        return false;
    }
    // 199 is refused and 200 passes; OnOK repeats this limit when it stores the interval.
    if (interval < 200) {
        Warn(m_interval, L"The sample interval must be at least 200ms.");
        return false;
    }
    double tmg = 0;
    if (!ReadTmgText(FromQString(m_tmg->text()), tmg)) {
        Warn(m_tmg, L"Invalid TMG threshold value.");
        return false;
    }
    if (m_log->isChecked() && m_logFolder->text().isEmpty()) {
        Warn(m_logFolder, L"Live tracking log is enabled but the destination folder is not specified.");
        return false;
    }
    return true;
}

// Each number is stored only after its text has parsed, so the shared variables never carry a
// value from one field into another setting.
void CPrefDevice::OnOK()
{
    Settings& s = m_copy;
    std::wstring message;
    int number = 0;
    if (shell::ExchangeInt(FromQString(m_transferPort->text()), number, message))
        s.m_DeviceComGps = number;
    s.m_DeviceInterface = m_transferCom->isChecked() ? 0 : 1;
    const int show = m_trackShow->currentIndex();
    // currentIndex is -1 when no row is selected; that is stored as 1, the same fallback
    // ShowValues uses.
    s.m_DeviceTrackShow = show >= 0 && show <= 2 ? show : 1;
    const int color = m_trackColor->currentIndex();
    s.m_DeviceTrackColor = color >= 0 ? GarminColorTable::Get(color).color : 0xFF000000u;
    // The codes differ between the two groups: here 0 is NMEA, 1 Garmin USB and 2 Garmin COM,
    // while the transfer link uses 0 for COM and 1 for USB.
    s.m_NmeaInterface = m_liveNmea->isChecked() ? 0 : m_liveCom->isChecked() ? 2 : 1;
    if (shell::ExchangeInt(FromQString(m_livePort->text()), number, message))
        s.m_NmeaComPort = number;
    int baud = 0;
    if (ReadBaudText(FromQString(m_baud->currentText()), baud))
        s.m_NmeaBaudRate = baud;
    unsigned interval = 0;
    if (shell::ExchangeUnsigned(FromQString(m_interval->text()), interval, message) && interval >= 200)
        s.m_NmeaIntervalmsec = static_cast<int>(interval);
    s.m_NmeaCenterCursor = m_center->isChecked();
    s.m_NmeaShowInfo = m_showInfo->isChecked();
    s.m_NmeaLogFolder = FromQString(m_logFolder->text());
    // Must follow the assignment of the folder, since it tests the new one. Logging without a
    // folder is stored as off.
    s.m_NmeaEnableLog = m_log->isChecked() && !s.m_NmeaLogFolder.empty();
    s.m_DeviceUsbStrict = m_strict->isChecked();
    double tmg = 0;
    if (ReadTmgText(FromQString(m_tmg->text()), tmg))
        s.m_NmeaTmgThreshold = tmg;
}

void CPrefDevice::RunProbe(int mode)
{
    const bool liveMode = mode == 1 || mode == 3;
    // Only the live modes 1 and 3 are blocked; transfer search and test may run beside an active
    // tracker.
    if (liveMode && m_copy.m_NmeaActive) {
        Warn(nullptr, L"This function is not available as long as the live tracker is active.");
        return;
    }
    auto job = std::make_shared<DeviceProbeJob>();
    job->mode = mode;
    int port = 0;
    if (!liveMode) {
        job->strict = m_strict->isChecked();
        job->interface = m_transferCom->isChecked() ? 0 : 1;
        if (!ReadInt(m_transferPort, port))
            return;
    } else {
        job->interface = m_liveNmea->isChecked() ? 0 : m_liveCom->isChecked() ? 2 : 1;
        if (!ReadInt(m_livePort, port))
            return;
        // -1 tells the worker that there is no usable rate. With an unreadable text, both live
        // modes warn; mode 3 then gives up, while mode 1 goes on with -1.
        int baud = -1;
        if (!ReadBaudText(FromQString(m_baud->currentText()), baud)) {
            Warn(m_baud, L"Invalid NMEA baud rate.");
            // A test of an NMEA link cannot run without a rate; the search tries its own.
            if (mode == 3)
                return;
            baud = -1;
        }
        job->baud = baud;
    }
    job->port = port;
    const std::wstring caption = kCaptions[mode == 0 ? 0 : mode == 1 ? 1 : mode == 2 ? 2 : 3];
    // Copied to a local so that the lambda captures no page pointer; a worker still running after
    // Cancel may outlast the page.
    DeviceProbeLinks* links = m_links;
    CUPDialog dialog(
        HandleFromWidget(window()),
        [job, links](UPDialogState& state) {
            // Connects the worker to the dialog: text and percent flow out, the cancel state is
            // polled, and setWake lets the worker register a function that the dialog takes as its
            // cancel handler.
            DeviceProbeReport report;
            report.text = [&state](const std::wstring& text) { state.SendText(text); };
            report.percent = [&state](int percent) { state.SendPercent(percent); };
            report.cancelled = [&state] { return state.IsCancelled(); };
            report.setWake = [&state](std::function<void()> wake) {
                state.SetCancelHandler(std::move(wake));
            };
            // The search fills a local copy, and the shared job is updated in one assignment after
            // it has returned, so the page finds either the input or the finished result.
            DeviceProbeJob local = *job;
            const bool done = DeviceSearchWorker(local, report, *links);
            *job = local;
            return done;
        },
        nullptr, caption, true);
    const UPDialogEnd end = dialog.DoModal();
    // A worker left running after Cancel still owns the job: the page only reads it once
    // the worker has returned.
    DeviceProbeJob result;
    if (end != UPDialogEnd::Cancelled)
        result = *job;
    // Only a search changes the controls; a test just reports. The port field is left alone when
    // the device is on USB, and the baud rate is replaced only for an NMEA link, interface 0 of
    // the live group.
    if (result.found && (mode == 0 || mode == 1)) {
        if (mode == 0) {
            (result.interface == 1 ? m_transferUsb : m_transferCom)->setChecked(true);
            if (result.interface == 0)
                m_transferPort->setText(QString::number(result.port));
        } else {
            (result.interface == 1   ? m_liveUsb
             : result.interface == 2 ? m_liveCom
                                     : m_liveNmea)
                ->setChecked(true);
            if (result.interface != 1)
                m_livePort->setText(QString::number(result.port));
            if (result.interface == 0)
                m_baud->setEditText(QString::number(result.baud));
        }
    }
    MessageBox(HandleFromWidget(window()), result.text, caption,
               result.found ? MB_OK : MB_OK | MB_ICONEXCLAMATION);
}
