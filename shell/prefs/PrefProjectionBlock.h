// One projection block of the World Map and Garmin Map pages: the preset list, the PROJ
// definition, the window, the shoreline and graticule switches and the test, which shows
// the block in the page's preview when PROJ and the map take it.
#pragma once

#include <QGroupBox>

#include "model/settings/MapProjectionSettings.h"

class CWorldMapCtrl;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

struct ProjectionBlockIds {
    int combo, definition, lonMin, lonMax, latMin, latMax, shorelines, graticule, test;
    const char* title;
    const char* testText;
};

class PrefProjectionBlock : public QGroupBox {
public:
    // `stored` is the block as the settings copy holds it (what "User defined" restores).
    PrefProjectionBlock(const ProjectionBlockIds& ids, const MapProjectionSettings& stored,
                        CWorldMapCtrl* preview, QWidget* parent);

    void Show(const MapProjectionSettings& block, int preset);
    // The fields as a block; a range field that is no number keeps its last value.
    MapProjectionSettings Take() const;
    int GetPreset() const;
    // The preset list's choice: fills the fields, then tests.
    void ChoosePreset(int row);
    // Reports a failure in a "Parameter check" box; shows the block in the preview on success.
    bool Test();
    QComboBox* GetCombo() const { return m_combo; }

private:
    MapProjectionSettings m_stored;
    mutable MapProjectionSettings m_last;
    CWorldMapCtrl* m_preview;
    QComboBox* m_combo;
    QLineEdit* m_definition;
    QLineEdit* m_range[4];
    QCheckBox* m_shorelines;
    QCheckBox* m_graticule;
};

// Loads both world outline sets into the preview, which then fits them at every new size.
void AddPreviewOutlines(CWorldMapCtrl* preview);
// Fits the outlines into the preview, leaving the graticule out of the fit.
void FitPreview(CWorldMapCtrl* preview);
