// The map import dialog without its window: the image source under calibration, the
// georeference fitted to the red points of the calibration view, the status and guidance
// texts, which buttons are enabled, the scale proposal, refining with GPS positions,
// rotating and the steps of saving a map. The dialog and `lvtool calibrate` drive it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "raster/calibration/CalibrationCanvas.h"
#include "raster/calibration/CalibrationSourceImage.h"
#include "raster/IGeoRef.h"
#include "raster/calibration/MapImportImage.h"

class IMapUpdate;
class ProjectData;

class CalibrationSession {
public:
    explicit CalibrationSession(CalibrationCanvas& canvas);
    ~CalibrationSession();
    CalibrationSession(const CalibrationSession&) = delete;
    CalibrationSession& operator=(const CalibrationSession&) = delete;

    // The coordinate formats of point labels; every label is written anew.
    void SetFormats(const std::wstring& latFormat, const std::wstring& lonFormat, bool swap);
    std::wstring FormatPosition(double lat, double lon) const;

    // The source of an image file; null with `error` set when it cannot be used.
    static std::unique_ptr<MapImportImage> OpenSource(const std::wstring& path, std::wstring& error);
    // Replaces the source: the view shows it without points, then its stored reference
    // points come in red; title, scale and approximation are taken from it.
    void SetSource(std::unique_ptr<MapImportImage> source);
    MapImportImage* GetSource() const { return m_source.get(); }
    bool HasImage() const { return m_source != nullptr; }
    std::wstring GetTitle() const { return m_title; }
    unsigned GetScale() const { return m_scale; }
    void SetTitle(const std::wstring& title) { m_title = title; }
    void SetScale(unsigned scale) { m_scale = scale; }

    int GetApproximation() const { return m_approximation; }
    void SetApproximation(int approximation);
    // Fits the red points; blue points with a position move where the fit puts them.
    void Rebuild();
    const IGeoRef* GetGeoRef() const { return m_geoRef.get(); }

    // The colour depths offered for the source, the last one preselected.
    static std::vector<int> DepthChoices(int bitsPerPixel);

    std::wstring PointsText() const;
    std::wstring BitsText() const;
    std::wstring GuidanceText() const;
    // "x,y: %i,%i" and, with a georeference, "lat,lon: %s" for a client pixel; empty off
    // the image.
    void CursorTexts(int clientX, int clientY, std::wstring& pixel, std::wstring& position) const;

    bool CanCalculate() const { return m_geoRef != nullptr; }
    bool CanRefine() const { return m_geoRef != nullptr; }
    bool CanClearPoints() const { return m_canvas.GetPointCount() > 0; }
    bool CanCleanUp() const { return m_canvas.GetGeoreferencedCount() < m_canvas.GetPointCount(); }
    bool CanRotate() const { return m_source && m_source->CanRotate(); }

    // Two significant digits: 24567 gives 25000, 1234 gives 1200.
    static unsigned RoundScale(double scale);
    // False when the georeference gives no scale.
    bool Calculate(unsigned& scale) const;

    // A point just placed: its position prefilled from the georeference when there is one.
    void Prefill(int index);
    // What the reference point dialog gave: the point turns red with its label.
    void ApplyPoint(int index, int x, int y, double lat, double lon);
    // A point dropped elsewhere: a blue point with a position turns red.
    void PointMoved(int index);
    void Changed();

    void ClearPoints();
    void CleanUp();

    // The positions of a project's waypoints, routes and tracks, numbered so that each
    // route's and track's points run on and two lines never join.
    static std::vector<CalibrationPoint> CollectRefinePoints(const ProjectData& project);
    // Adds blue points where the georeference puts the positions, skipping those off the
    // image, at most `limit` (0: all). Returns the number added.
    int AddRefinePoints(const std::vector<CalibrationPoint>& points, int limit);

    // A user angle: finite, within -360..360, no text after the number; empty is 0.
    static bool ParseAngle(const std::wstring& text, double& degrees);
    // Rotates the source clockwise; the points go. False with the message.
    bool Rotate(double degrees, std::wstring& error);

    struct SaveOptions {
        std::wstring target; // either extension or none
        bool headerOnly = false;
        int depth = 24;
        bool quantizationNoOverwrite = false;
        bool gotoMap = false;
        std::wstring tempFolder;
    };
    // The message when nothing can be saved yet, else empty.
    std::wstring SaveCheck() const;
    // Writes the map (and its reduced copy); false with `error` set. The reduced map's
    // path when one was written apart goes to `reducedPath`.
    bool Save(const SaveOptions& options, IMapUpdate* update, MapCreator::Progress progress, void* user,
              std::wstring& error, std::wstring* reducedPath = nullptr);
    // "%s_%i": the name of a reduced copy with 2^depth colours.
    static std::wstring ReducedName(const std::wstring& target, int depth);

    bool IsModified() const { return m_modified; }
    void SetModified(bool modified) { m_modified = modified; }
    bool IsRecalibration() const { return m_recalibration; }
    void SetRecalibration(bool on) { m_recalibration = on; }

private:
    CalibrationCanvas& m_canvas;
    std::unique_ptr<MapImportImage> m_source;
    std::unique_ptr<CalibrationImage> m_shown;
    std::unique_ptr<IGeoRef> m_geoRef;
    int m_approximation = MapImportImage::kPolynomial1;
    std::wstring m_title;
    unsigned m_scale = 0;
    std::wstring m_latFormat;
    std::wstring m_lonFormat;
    bool m_swap = false;
    bool m_modified = false;
    bool m_recalibration = false;
};
