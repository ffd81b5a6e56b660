// Collecting GPS positions from a GPX file or the clipboard, to be laid over the image as
// candidate reference points.
#pragma once

#include <functional>
#include <vector>

#include <QDialog>

#include "raster/calibration/CalibrationPoint.h"

class ProjectData;
class QLineEdit;
class QRadioButton;

class CDlgRefine : public QDialog {
public:
    // `readClipboard` fills a project from the clipboard's GPX; false when it holds none.
    CDlgRefine(QWidget* owner, std::function<bool(ProjectData&)> readClipboard = {});
    ~CDlgRefine() override;

    const std::vector<CalibrationPoint>& GetPoints() const { return m_points; }
    int GetLimit() const { return m_limit; }
    void accept() override;

private:
    std::function<bool(ProjectData&)> m_readClipboard;
    std::vector<CalibrationPoint> m_points;
    int m_limit = 0;
    QRadioButton* m_choices[3];
    QLineEdit* m_limitEdit;
};
