// "Overview": a modeless window with a world map of shorelines and the outlines of the
// raster explorer's maps. A click on an outline is passed to the explorer, which answers
// with the selection. The view state is kept between openings.
#pragma once

#include <QDialog>

#include "raster/ui/MapOverview.h"

class CWorldMapCtrl;

class CDlgWorldMap : public QDialog, public IMapOverview {
public:
    static constexpr const wchar_t* kSection = L"Appearance\\DlgWorldMap";
    static constexpr int kWorldMapId = 1147;
    // Shorelines are grey; the finer set only down to this many ground units per pixel.
    static constexpr unsigned kShorelineColor = 0x00BFBFBF;
    static constexpr double kFineShorelineMaxUnits = 20000.0;

    CDlgWorldMap(QWidget* owner, const MapProjectionSettings& projection, MapOverviewSelect select);
    ~CDlgWorldMap() override;

    CWorldMapCtrl* WorldMap() const { return m_map; }

    QWidget* Window() override { return this; }
    void AddOutline(const Top50Map* map) override;
    void RemoveOutline(const Top50Map* map) override;
    void SetSelection(const Top50Map* map) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    CWorldMapCtrl* m_map;
    MapOverviewSelect m_select;
};

// The maker the explorer uses.
IMapOverview* MakeWorldMapOverview(QWidget* owner, const MapProjectionSettings& projection,
                                   MapOverviewSelect select);
