// The values of "Time Planner" without a window: the texts and choices as entered, the
// speed and effort model they give, the info line, and OK's checks into the planner's
// settings with the summary for the comments.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/TimePlanner.h"
#include "views/dialogs/FormHost.h"

class MetaItem;

class TimePlannerForm {
public:
    enum Field : int {
        kFieldAverageSpeed = 1273,
        kFieldStartTime = 1274,
        kFieldPause = 1277,
        kFieldRestDistance = 1278,
        kFieldRestPeriod = 1279,
        kFieldPoiPause = 1284,
        kFieldProximity = 1285,
        kFieldMoveAtLeast = 1287,
    };
    static constexpr const wchar_t* kSection = L"Appearance\\DlgTimePlanner";
    static constexpr int kProfileCount = 8; // two running, six cycling

    struct Values {
        std::wstring startTime;
        std::wstring averageSpeed = L"00:06:00";
        int speedUnit = 3; // SpeedUnitTable row, seconds per km
        bool gradient = false;
        int profile = 0;
        bool periodicRest = false;
        std::wstring pause = L"30";
        std::wstring restDistance = L"5000";
        int restDistanceUnit = 1; // LengthUnitTable row, metres
        std::wstring restPeriod;
        bool poiRest = false;
        std::wstring poiPause = L"30";
        std::wstring proximity = L"50";
        int proximityUnit = 1;
        std::wstring moveAtLeast = L"00:20:00";
        bool addSummary = true;
        bool courseWizard = false;
    };

    Values values;

    void SetDefaults() { values = Values(); }
    void Load();
    void Store() const;

    // The profile's name as the list shows it; empty outside 0..7.
    static std::wstring ProfileName(int profile);

    // The speed in m/s from the text and its unit. With `host`, a refusal shows its box.
    bool ReadSpeed(double& speed, IFormHost* host) const;
    // The model of the chosen profile: running for 0 and 1, cycling at the entered speed
    // for 2 to 7; none for another index.
    std::unique_ptr<EquivalentFlatDistance> CreateEffortModel() const;
    // "Average power: %.0lf W" when the model has a power at the entered speed; else empty.
    std::wstring InfoText() const;

    // OK on `item`, with the time of the day "today" means (`now`): checks every value,
    // asks about an incomplete elevation profile, and fills the results. False after a box,
    // the dialog staying open.
    bool Ok(const MetaItem& item, bool hasElevationSource, int64_t now, IFormHost& host);

    const TimePlannerSettings& Result() const { return m_result; }
    bool MustObtainElevations() const { return m_obtainElevations; }

    static const wchar_t* FieldLabel(int field);

private:
    TimePlannerSettings m_result;
    bool m_obtainElevations = false;
};
