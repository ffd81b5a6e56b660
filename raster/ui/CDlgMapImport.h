// The map import and calibration window: an image opened into the calibration view, its
// reference points placed and edited, a georeference fitted to them and the map written
// in the Top50 format. Modeless and top-level; deletes itself when closed. Its logic is
// CalibrationSession.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <QDialog>

#include "platform/gui/WindowTypes.h"
#include "raster/calibration/CalibrationSession.h"

class CDlgPumpProgress;
class IMapUpdate;
class ProjectData;
class Settings;
class CCalibrationCtrl;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CDlgMapImport : public QDialog {
public:
    struct Hooks {
        std::function<void()> geoCalculator;             // opens the geodetic calculations sheet
        std::function<bool(ProjectData&)> readClipboard; // the clipboard's GPX as a project
    };

    CDlgMapImport(Settings& settings, IMapUpdate& update, Hooks hooks = {});
    ~CDlgMapImport() override;

    // Recalibrates the map file; false when an image is shown or recalibration runs.
    bool OpenImageFile(const std::wstring& path);
    // False, keeping the current image, with the error shown.
    bool LoadImage(const std::wstring& path);
    // To `path`, or through a save dialog without one; false with the error shown.
    bool SaveMap(const std::wstring* path, bool headerOnly);
    // Asks to save when something changed; false when the user cancelled or saving failed.
    bool QuerySave();

    // The writer's progress: the text and bar, and after Cancel the question whether to stop
    // (OK: false) or go on (the Cancel state cleared: true).
    struct SaveProgress {
        CDlgPumpProgress* dialog;
        std::wstring target;
        HWND owner;
    };
    static bool ReportSave(unsigned done, unsigned total, void* user);

    CalibrationSession& Session() { return *m_session; }
    CCalibrationCtrl& View() { return *m_view; }
    void RefreshStatus();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void OnOpen();
    void OnPointAdded(int index);
    bool OnPointEdit(int index, const wchar_t* caption);
    void OnChanged();
    void OnCalculate();
    void OnClearPoints();
    void OnCleanUp();
    void OnRefine();
    void OnRotate();
    void OnFormat(int preset);
    void OnCursor(int x, int y);
    void FillDepths();
    std::wstring Caption() const;

    Settings& m_settings;
    IMapUpdate& m_update;
    Hooks m_hooks;
    CCalibrationCtrl* m_view;
    std::unique_ptr<CalibrationSession> m_session;
    std::wstring m_path; // the recalibrated map's own path
    std::wstring m_latFormat;
    std::wstring m_lonFormat;
    bool m_filling = false;

    QLineEdit* m_title;
    QComboBox* m_approximation;
    QLineEdit* m_scale;
    QPushButton* m_calculate;
    QComboBox* m_depth;
    QComboBox* m_format;
    QLabel* m_status;
    QLabel* m_points;
    QLabel* m_pixel;
    QLabel* m_position;
    QLabel* m_bits;
    QPushButton* m_open;
    QPushButton* m_clear;
    QPushButton* m_cleanUp;
    QPushButton* m_refine;
    QPushButton* m_rotate;
    QPushButton* m_save;
};
