// "Data Transfer/Live Tracking": the link of the device transfers, how uploaded tracks
// show on the device, and the live-tracking receiver with its interval, display options
// and log folder. Search and Test run the device probe on a worker inside a modal progress
// dialog; a search that finds a device fills the page.
#pragma once

#include <string>

#include "device/DeviceProbe.h"
#include "shell/prefs/CPrefPage.h"

// The baud text as a C number (decimal, "0x" hexadecimal, leading-zero octal) with
// nothing after it; an empty text and 0 are invalid (0 baud drops a POSIX line).
bool ReadBaudText(const std::wstring& text, int& baud);
// The TMG threshold text: empty is 0, otherwise a number not below 0.
bool ReadTmgText(const std::wstring& text, double& value);
// A stored threshold with all its decimals, at least one.
std::wstring TmgText(double value);

class CPrefDevice : public CPrefPage {
public:
    explicit CPrefDevice(Settings& copy, QWidget* parent = nullptr);
    bool OnKillActive() override;
    void OnOK() override;

    // Test hook: the port list and openers of the probe.
    void SetProbeLinks(DeviceProbeLinks* links) { m_links = links; }
    // The four buttons: modes 0 ("&Search"), 2 ("&Test"), 1 ("Searc&h") and 3 ("Te&st").
    void RunProbe(int mode);

protected:
    void OnInitDialog() override;

private:
    void ShowValues(const Settings& s);

    DeviceProbeLinks* m_links;
    QRadioButton* m_transferUsb = nullptr;
    QRadioButton* m_transferCom = nullptr;
    QCheckBox* m_strict = nullptr;
    QLineEdit* m_transferPort = nullptr;
    QComboBox* m_trackShow = nullptr;
    QComboBox* m_trackColor = nullptr;
    QRadioButton* m_liveUsb = nullptr;
    QRadioButton* m_liveCom = nullptr;
    QRadioButton* m_liveNmea = nullptr;
    QLineEdit* m_livePort = nullptr;
    QComboBox* m_baud = nullptr;
    QLineEdit* m_interval = nullptr;
    QCheckBox* m_center = nullptr;
    QCheckBox* m_showInfo = nullptr;
    QLineEdit* m_tmg = nullptr;
    QCheckBox* m_log = nullptr;
    QLineEdit* m_logFolder = nullptr;
};
