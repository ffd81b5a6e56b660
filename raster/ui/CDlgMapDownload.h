// "Raster Map Download": the tiles of an area around a centre at one zoom level fetched
// from a chosen server, shown assembled, and saved as a Top50 map or as image files. The
// logic is MapDownload's; this window reads its fields, shows its messages and progress.
#pragma once

#include <memory>
#include <string>

#include <QDialog>

#include "raster/download/IMapDownload.h"
#include "raster/download/MapDownload.h"

class CTileCtrl;
class IMapTileServerFactory;
class IPumpProgress;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CDlgMapDownload : public QDialog {
public:
    static constexpr const wchar_t* kSection = L"Appearance\\DlgMapDownload";
    enum : int {
        kServerCombo = 1122,
        kCentreEdit = 1000,
        kWidthEdit = 1001,
        kHeightEdit = 1002,
        kMouseButton = 1141,
        kScaleCombo = 1115,
        kZoomOut = 1281,
        kZoomIn = 1280,
        kTitleEdit = 1088,
        kUrlStatic = 1089,
        kSizeStatic = 1090,
        kQueryButton = 1137,
        kSaveImageButton = 1138,
        kSaveMapButton = 1139,
    };

    CDlgMapDownload(QWidget* parent, const Settings& settings, IMapTileServerFactory* servers,
                    const MapArea* area, IMapUpdate* update);
    ~CDlgMapDownload() override;

    MapDownload& GetLogic() { return m_logic; }
    QWidget* Control(int id) const;
    // Where long steps report; the window layer's progress dialog without one.
    void SetProgress(IPumpProgress* progress) { m_progressOverride = progress; }
    // The path the file dialogs would be skipped for (tests, tools): empty asks the user.
    void SetSavePath(std::wstring path) { m_savePath = std::move(path); }

    void Query();
    void SaveMap();
    void SaveImage();
    void Zoom(bool in);

protected:
    void done(int result) override;

private:
    MapDownload::Fields ReadFields() const;
    void WriteFields(const MapDownload::Fields& fields);
    void ShowMessage(const DownloadMessage& message);
    void UpdateStatus();
    void UpdateUrl();
    IPumpProgress* Progress();

    MapDownload m_logic;
    IMapUpdate* m_update;
    IPumpProgress* m_progressOverride = nullptr;
    std::unique_ptr<IPumpProgress> m_progress;
    std::wstring m_savePath;
    QComboBox* m_server;
    QLineEdit* m_centre;
    QLineEdit* m_width;
    QLineEdit* m_height;
    QComboBox* m_scale;
    QLineEdit* m_title;
    QLabel* m_url;
    QLabel* m_size;
    CTileCtrl* m_view;
    QPushButton* m_mouse;
    QPushButton* m_zoomOut;
    QPushButton* m_zoomIn;
    QPushButton* m_query;
    QPushButton* m_saveImage;
    QPushButton* m_saveMap;
};

// The download dialog as the map view opens it, modal over `parent`.
std::unique_ptr<IMapDownload> MakeMapDownload(QWidget* parent, IMapTileServerFactory* servers);
