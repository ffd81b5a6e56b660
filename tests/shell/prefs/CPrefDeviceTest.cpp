// The Data Transfer/Live Tracking page inside the sheet: what leaving it refuses, what OK
// stores, and a live search that fills the page from a receiver on a pseudo-terminal.
#include <memory>
#include <string>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

#include "device/DeviceProbe.h"
#include "device/GarminDevice.h"
#include "model/settings/Settings.h"
#include "platform/gui/MessageBox.h"
#include "platform/qt/ControlId.h"
#include "shell/prefs/CPrefDevice.h"
#include "shell/prefs/CPrefSheet.h"
#include "shell/prefs/PrefPageTestUtil.h"
#include "support/DeviceFakes.h"
#include "support/PseudoTerminal.h"
#include "support/TestSupport.h"

namespace {

using preftest::Control;

// The same index opens the sheet on this page and fetches the page from it, so controls are looked
// up where the sheet was opened.
constexpr int kDevicePage = 11;
constexpr int kIdTransferUsb = 1160, kIdTransferCom = 1159;
constexpr int kIdLiveUsb = 1162, kIdLiveCom = 1163, kIdLiveNmea = 1161;
constexpr int kIdLivePort = 1027, kIdBaud = 1081, kIdInterval = 1031, kIdTmg = 1034;
constexpr int kIdLog = 1082, kIdLogFolder = 1033;

// Fills either kind of input: a line edit through setText, otherwise an editable combo box such as
// the baud rate through setEditText. ASSERT_NE returns from this helper alone, so a caller carries
// on after a missing field.
void Type(CPrefSheet& sheet, int id, const char* text)
{
    QWidget* field = FindControl(sheet.GetPage(kDevicePage), id);
    ASSERT_NE(field, nullptr) << id;
    if (auto* edit = qobject_cast<QLineEdit*>(field))
        edit->setText(QString::fromUtf8(text));
    else
        qobject_cast<QComboBox*>(field)->setEditText(QString::fromUtf8(text));
}

} // namespace

// Each refusal keeps the page with its message and the focus on its field; the value
// beside it that passes is stored.
TEST(CPrefDevice, LeavingChecksBaudIntervalAndLog)
{
    const struct {
        int id;
        const char* text;
        const wchar_t* message; // null: accepted
    } rows[] = {
        {kIdBaud, "96x", L"Invalid NMEA baud rate."},
        {kIdBaud, "", L"Invalid NMEA baud rate."}, // 0 baud would drop the line
        {kIdBaud, "0", L"Invalid NMEA baud rate."},
        {kIdBaud, "0x2580", nullptr},
        {kIdBaud, "022600", nullptr}, // octal 9600
        {kIdInterval, "150", L"The sample interval must be at least 200ms."},
        {kIdInterval, "200", nullptr},
        {kIdTmg, "-0.5", L"Invalid TMG threshold value."},
        {kIdTmg, "0.25", nullptr},
        {kIdLogFolder, "", L"Live tracking log is enabled but the destination folder is not specified."},
        {kIdLogFolder, "/tmp/live", nullptr},
    };
    // Every row gets fresh settings and a fresh sheet, so a value typed or a page kept open by one
    // row cannot affect the next.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        Settings copy = DefaultSettings();
        CPrefSheet sheet(copy, kDevicePage);
        sheet.show();
        // QApplication::focusWidget() reports the focus of the active window, so the sheet has to
        // be made active for the focus check below.
        QApplication::setActiveWindow(&sheet);
        if (row.id == kIdLogFolder)
            Control<QCheckBox>(sheet, kIdLog)->setChecked(true);
        Type(sheet, row.id, row.text);
        // Set up after the typing and before OK, so the boxes counted are those that accept()
        // raises.
        ScriptedMessageBoxes boxes;
        sheet.accept();
        if (row.message) {
            EXPECT_TRUE(sheet.isVisible());
            ASSERT_EQ(boxes.Boxes().size(), 1u);
            EXPECT_EQ(boxes.Boxes()[0].text, row.message);
            QWidget* field = FindControl(sheet.GetPage(kDevicePage), row.id);
            QWidget* focus = QApplication::focusWidget();
            // The focus may sit on the field itself or on a widget inside it, so both count.
            EXPECT_TRUE(focus && (focus == field || field->isAncestorOf(focus)));
            // A refusal on any field must leave the settings as they were. For the folder row this
            // means the ticked log box is not stored either.
            EXPECT_EQ(copy.m_NmeaBaudRate, DefaultSettings().m_NmeaBaudRate);
            EXPECT_EQ(copy.m_NmeaEnableLog, DefaultSettings().m_NmeaEnableLog);
            continue;
        }
        EXPECT_TRUE(boxes.Boxes().empty());
        switch (row.id) {
        // Both accepted spellings come to 9600: 0x2580 is 8192 + 1280 + 128, and octal 22600 is
        // 8192 + 1024 + 384.
        case kIdBaud:
            EXPECT_EQ(copy.m_NmeaBaudRate, 9600);
            break;
        case kIdInterval:
            EXPECT_EQ(copy.m_NmeaIntervalmsec, 200);
            break;
        case kIdTmg:
            // 0.25 has an exact binary form, so comparing for equality is sound here.
            EXPECT_EQ(copy.m_NmeaTmgThreshold, 0.25);
            break;
        // The one accepted row left is the log folder, which must store both the tick and the
        // path.
        default:
            EXPECT_TRUE(copy.m_NmeaEnableLog);
            EXPECT_EQ(copy.m_NmeaLogFolder, L"/tmp/live");
        }
    }
}

// The transfer radio shows USB only for 1 and stores only 0 or 1, so a stray value cannot
// reach the device layer as a link it does not know.
TEST(CPrefDevice, TransferRadioStoresZeroOrOne)
{
    // Each row gives the stored value, whether USB shows for it, the radio clicked and the value
    // after OK. The last row starts from 2: COM is shown, nothing is clicked, and OK still turns
    // the 2 into 0.
    const struct {
        int stored;
        bool usbShown;
        int clicked; // 0: none
        int kept;
    } rows[] = {
        {1, true, 0, 1},  {1, true, kIdTransferCom, 0}, {0, false, 0, 0}, {0, false, kIdTransferUsb, 1},
        {2, false, 0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.stored);
        // The stored value alone does not name a row, since 0 and 1 each appear twice, so the
        // click is traced as well.
        SCOPED_TRACE(row.clicked);
        Settings copy = DefaultSettings();
        copy.m_DeviceInterface = row.stored;
        CPrefSheet sheet(copy, kDevicePage);
        EXPECT_EQ(Control<QRadioButton>(sheet, kIdTransferUsb)->isChecked(), row.usbShown);
        // Checked as the opposite of the USB radio, so exactly one of the two must be on for every
        // stored value, including 2.
        EXPECT_EQ(Control<QRadioButton>(sheet, kIdTransferCom)->isChecked(), !row.usbShown);
        if (row.clicked)
            Control<QRadioButton>(sheet, row.clicked)->click();
        sheet.accept();
        EXPECT_EQ(copy.m_DeviceInterface, row.kept);
    }
}

// "Searc&h" with a receiver on COM3: the page shows "NMEA (COM)", 3 and 4800 afterwards,
// and the box says what was found, without a warning.
TEST(CPrefDevice, LiveSearchFillsThePage)
{
    lvtest::PseudoTerminal pty(3);
    ASSERT_TRUE(pty.IsOpen());
    // Declared after the terminal it is built on, so it is destroyed first.
    lvtest::NmeaFeeder feeder(pty);
    // Reports port 3 as the one present and refuses both Garmin links, which leaves an NMEA
    // receiver as the one thing the search can find. It is declared before the sheet because the
    // page is handed its address.
    struct ComThreeOnly : DeviceProbeLinks {
        void ListPorts(ComPortFlags& ports) override
        {
            ports.fill(false);
            ports[3] = true;
        }
        bool OpenGarminCom(GarminDevice&, unsigned) override { return false; }
        bool OpenGarminUsb(GarminDevice&, bool) override { return false; }
    } links;
    Settings copy = DefaultSettings();
    // The starting values 1, 9 and 38400 all differ from the expected 0, 3 and 4800, so the checks
    // at the end cannot pass on values the search left alone.
    copy.m_NmeaInterface = 1;
    copy.m_NmeaComPort = 9;
    copy.m_NmeaBaudRate = 38400;
    CPrefSheet sheet(copy, kDevicePage);
    auto* page = dynamic_cast<CPrefDevice*>(sheet.GetPage(kDevicePage));
    page->SetProbeLinks(&links);
    auto layer = std::make_shared<lvtest::ScriptedWindowLayer>();
    // The window layer is shared by the whole program, so the old one is kept and put back right
    // after the search, ahead of any ASSERT that could leave the test early.
    auto previous = SetWindowLayer(layer);
    ScriptedMessageBoxes boxes;
    // With 1 the search runs under the live tracking caption, which the checks below expect on
    // both the dialog and the result box.
    page->RunProbe(1);
    SetWindowLayer(previous);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, L"Found NMEA device on COM3 (4800 baud).");
    EXPECT_EQ(boxes.Boxes()[0].caption, L"Search Live Tracking Device");
    EXPECT_EQ(boxes.Boxes()[0].Icon(), 0u);
    ASSERT_EQ(layer->dialogs->captions.size(), 1u);
    EXPECT_EQ(layer->dialogs->captions[0], L"Search Live Tracking Device");
    EXPECT_TRUE(Control<QRadioButton>(sheet, kIdLiveNmea)->isChecked());
    EXPECT_FALSE(Control<QRadioButton>(sheet, kIdLiveUsb)->isChecked());
    EXPECT_FALSE(Control<QRadioButton>(sheet, kIdLiveCom)->isChecked());
    EXPECT_EQ(Control<QLineEdit>(sheet, kIdLivePort)->text(), QStringLiteral("3"));
    EXPECT_EQ(Control<QComboBox>(sheet, kIdBaud)->currentText(), QStringLiteral("4800"));
    // OK carries what the search put into the controls over to the settings, with the NMEA radio
    // stored as interface 0.
    sheet.accept();
    EXPECT_EQ(copy.m_NmeaInterface, 0);
    EXPECT_EQ(copy.m_NmeaComPort, 3);
    EXPECT_EQ(copy.m_NmeaBaudRate, 4800);
}

// Has no expectation of its own; it opens the page on default settings and passes the sheet to the
// grab helper with a file name.
TEST(CPrefDevice, GrabForALook)
{
    Settings copy = DefaultSettings();
    CPrefSheet sheet(copy, kDevicePage);
    preftest::Grab(sheet, "pref_device.png");
}
