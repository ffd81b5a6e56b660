// "Calibration/Download": how web-tile maps are downloaded (fair-use limit, colour depth,
// what follows a download), the list of tile servers, and the options of raster map
// calibration.
#pragma once

#include "raster/download/TileServerList.h"
#include "shell/prefs/CPrefPage.h"

class CUpDownListBox;
class IMapTileServerFactory;

class CPrefCalibration : public CPrefPage {
public:
    static constexpr int kDialogId = 194;
    static constexpr int kIdTileLimit = 1168;
    static constexpr int kIdReduceColors = 1170;
    static constexpr int kIdDownloadGoto = 1167;
    static constexpr int kIdDownloadCalibrate = 1166;
    static constexpr int kIdServers = 1014;
    static constexpr int kIdEdit = 1344;
    static constexpr int kIdAdd = 1044;
    static constexpr int kIdRemove = 1185;
    static constexpr int kIdQuantization = 1162;
    static constexpr int kIdNoOverwrite = 1164;
    static constexpr int kIdCalibGoto = 1165;
    static constexpr int kIdTempDir = 1163;
    static constexpr int kIdDefault = 1053;

    // `tileServers` makes the server dialog's Test work; without one it is greyed.
    explicit CPrefCalibration(Settings& copy, QWidget* parent = nullptr,
                              IMapTileServerFactory* tileServers = nullptr);
    bool OnKillActive() override;
    void OnOK() override;

    // The servers as the list holds them, in order.
    TileServerList GetServers() const;
    // "%s - %s": a server's line in the list.
    static QString ServerLine(const TileServer& server);

    // Server dialog steps apart from the dialog, so that scripts and tests reach them.
    void AddServer(const TileServer& server);
    void ReplaceServer(int row, const TileServer& server);
    void RemoveSelected();

protected:
    void OnInitDialog() override;

private:
    void ShowValues(const Settings& s);
    void FillServers(const std::wstring& text);
    void OnAdd();
    void OnEdit();

    IMapTileServerFactory* m_tileServers;
    QLineEdit* m_tileLimit = nullptr;
    QCheckBox* m_reduceColors = nullptr;
    QCheckBox* m_downloadGoto = nullptr;
    QCheckBox* m_downloadCalibrate = nullptr;
    CUpDownListBox* m_servers = nullptr;
    QCheckBox* m_quantization = nullptr;
    QCheckBox* m_noOverwrite = nullptr;
    QCheckBox* m_calibGoto = nullptr;
    QLineEdit* m_tempDir = nullptr;
    // The stored depth while the box shows it checked: a checked 4 stays 4.
    int m_shownDepth = 8;
};
