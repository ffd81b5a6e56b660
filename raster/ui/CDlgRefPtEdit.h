// Entering one reference point: its pixel in the image and its geographic position.
#pragma once

#include <functional>
#include <string>

#include <QDialog>

class QLineEdit;

class CDlgRefPtEdit : public QDialog {
public:
    // `geoCalculator`, when given, opens the geodetic calculations sheet.
    CDlgRefPtEdit(QWidget* owner, const std::wstring& caption, int x, int y, int width, int height,
                  double lat, double lon, const std::wstring& latFormat, const std::wstring& lonFormat,
                  std::function<void()> geoCalculator = {});

    int GetX() const { return m_x; }
    int GetY() const { return m_y; }
    double GetLatitude() const { return m_lat; }
    double GetLongitude() const { return m_lon; }

    void accept() override;

private:
    int m_x;
    int m_y;
    int m_width;
    int m_height;
    double m_lat;
    double m_lon;
    QLineEdit* m_editX;
    QLineEdit* m_editY;
    QLineEdit* m_position;
};
