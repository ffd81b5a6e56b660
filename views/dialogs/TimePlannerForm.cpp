/*
 * Turns the texts and choices of the time planner form into planner settings, and keeps them in
 * the profile between uses. Load fills `values` and repairs stored indices; Store writes them back
 * under the same keys. ReadSpeed and CreateEffortModel interpret parts of `values`, and both
 * InfoText and Ok build on them, the first silently and the second with message boxes. Ok collects
 * into local settings and moves them into the result after the last check, so Result and
 * MustObtainElevations belong to the last Ok that returned true.
 */
#include "views/dialogs/TimePlannerForm.h"

#include <cmath>

#include "model/items/MetaItem.h"
#include "model/items/MetaItemIterator.h"
#include "model/series/EquivalentFlatDistanceCycling.h"
#include "model/series/EquivalentFlatDistanceRunning.h"
#include "model/settings/Profile.h"
#include "model/text/Format.h"
#include "model/text/LengthUnitTable.h"
#include "model/text/NumberTexts.h"
#include "model/text/SpeedUnitTable.h"
#include "model/text/TimeTexts.h"

namespace {

constexpr const wchar_t* kInvalid = L"Invalid value in '%s'.";
constexpr const wchar_t* kNegative = L"'%s' must not contain a negative value.";

// Strips blanks, tabs and line ends from both ends; a text of nothing else becomes empty. For " 30
// " `first` is 1 and the last kept index is 2, so the length is 2 - 1 + 1 = 2.
std::wstring Trimmed(const std::wstring& text)
{
    const size_t first = text.find_first_not_of(L" \t\r\n");
    if (first == std::wstring::npos)
        return {};
    return text.substr(first, text.find_last_not_of(L" \t\r\n") - first + 1);
}

// A whole finite number (wcstod would also read "inf").
bool ReadWhole(const std::wstring& text, double& value)
{
    return !text.empty() && ParseDouble(text, value);
}

int RowOr(int index, int fallback, bool valid)
{
    return valid ? index : fallback;
}

} // namespace

// Passes each value now held as the fallback for its key, and afterwards replaces list indices
// that have no row.
void TimePlannerForm::Load()
{
    // Fresh defaults, needed because `values` has already been overwritten when the indices are
    // checked.
    const Values d;
    values.startTime = ProfileGetString(kSection, L"StartTime", values.startTime);
    values.averageSpeed = ProfileGetString(kSection, L"AverageSpeed", values.averageSpeed);
    values.speedUnit = ProfileGetInt(kSection, L"AverageSpeedUnit", values.speedUnit);
    values.gradient = ProfileGetInt(kSection, L"EquivalentFlatDistanceEnabled", values.gradient) != 0;
    values.profile = ProfileGetInt(kSection, L"EquivalentFlatDistanceProfile", values.profile);
    values.periodicRest = ProfileGetInt(kSection, L"ExtraTimeEnabled", values.periodicRest) != 0;
    values.pause = ProfileGetString(kSection, L"ExtraTime", values.pause);
    values.restDistance = ProfileGetString(kSection, L"ExtraTimeDistance", values.restDistance);
    values.restDistanceUnit = ProfileGetInt(kSection, L"ExtraTimeDistanceUnit", values.restDistanceUnit);
    values.restPeriod = ProfileGetString(kSection, L"ExtraTimePeriod", values.restPeriod);
    values.poiRest = ProfileGetInt(kSection, L"ExtraTimePoiEnabled", values.poiRest) != 0;
    values.poiPause = ProfileGetString(kSection, L"ExtraTimePoi", values.poiPause);
    values.proximity = ProfileGetString(kSection, L"ExtraTimePoiProximity", values.proximity);
    values.proximityUnit = ProfileGetInt(kSection, L"ExtraTimePoiProximityUnit", values.proximityUnit);
    values.moveAtLeast = ProfileGetString(kSection, L"ExtraTimePoiMinperiod", values.moveAtLeast);
    values.addSummary = ProfileGetInt(kSection, L"AddHint", values.addSummary) != 0;
    values.courseWizard = ProfileGetInt(kSection, L"InvokeCourseWizard", values.courseWizard) != 0;
    // A stored index outside the lists selects their default row: a profile without a
    // model would plan with the gradient and nothing to weigh it.
    values.speedUnit =
        RowOr(values.speedUnit, d.speedUnit, SpeedUnitTable::GetRow(values.speedUnit) != nullptr);
    // Only 0 to 7 name a profile; a stored 8 or -1 becomes 0.
    values.profile = RowOr(values.profile, 0, values.profile >= 0 && values.profile < kProfileCount);
    values.restDistanceUnit = RowOr(values.restDistanceUnit, d.restDistanceUnit,
                                    LengthUnitTable::GetRow(values.restDistanceUnit) != nullptr);
    values.proximityUnit = RowOr(values.proximityUnit, d.proximityUnit,
                                 LengthUnitTable::GetRow(values.proximityUnit) != nullptr);
}

// Writes what was entered without checking it, texts untrimmed. The keys must match those in Load,
// or a value would not come back; bad list indices are caught on the next Load.
void TimePlannerForm::Store() const
{
    ProfileWriteString(kSection, L"StartTime", values.startTime);
    ProfileWriteString(kSection, L"AverageSpeed", values.averageSpeed);
    ProfileWriteInt(kSection, L"AverageSpeedUnit", values.speedUnit);
    ProfileWriteInt(kSection, L"EquivalentFlatDistanceEnabled", values.gradient);
    ProfileWriteInt(kSection, L"EquivalentFlatDistanceProfile", values.profile);
    ProfileWriteInt(kSection, L"ExtraTimeEnabled", values.periodicRest);
    ProfileWriteString(kSection, L"ExtraTime", values.pause);
    ProfileWriteString(kSection, L"ExtraTimeDistance", values.restDistance);
    ProfileWriteInt(kSection, L"ExtraTimeDistanceUnit", values.restDistanceUnit);
    ProfileWriteString(kSection, L"ExtraTimePeriod", values.restPeriod);
    ProfileWriteInt(kSection, L"ExtraTimePoiEnabled", values.poiRest);
    ProfileWriteString(kSection, L"ExtraTimePoi", values.poiPause);
    ProfileWriteString(kSection, L"ExtraTimePoiProximity", values.proximity);
    ProfileWriteInt(kSection, L"ExtraTimePoiProximityUnit", values.proximityUnit);
    ProfileWriteString(kSection, L"ExtraTimePoiMinperiod", values.moveAtLeast);
    ProfileWriteInt(kSection, L"AddHint", values.addSummary);
    ProfileWriteInt(kSection, L"InvokeCourseWizard", values.courseWizard);
}

// Running profiles come first in the combined list and cycling ones follow, so 1 is running
// profile 1 and 7 is cycling profile 7 - 2 = 5. The 2 stands for the number of running profiles
// and must move with it.
std::wstring TimePlannerForm::ProfileName(int profile)
{
    if (profile < 0 || profile >= kProfileCount)
        return {};
    const wchar_t* name = profile < EquivalentFlatDistanceRunning::kProfileCount
                              ? EquivalentFlatDistanceRunning::ProfileName(profile)
                              : EquivalentFlatDistanceCycling::ProfileName(profile - 2);
    return name ? name : L"";
}

// Two fields share the label "Pause Time", so the messages also carry the field id to tell them
// apart. An id without a case gets the label of kFieldMoveAtLeast.
const wchar_t* TimePlannerForm::FieldLabel(int field)
{
    switch (field) {
    case kFieldStartTime:
        return L"Start Time of Day";
    case kFieldAverageSpeed:
        return L"Average Speed";
    case kFieldPause:
    case kFieldPoiPause:
        return L"Pause Time";
    case kFieldRestDistance:
        return L"by Distance";
    case kFieldRestPeriod:
        return L"by Time";
    case kFieldProximity:
        return L"Proximity";
    default:
        return L"Move at least";
    }
}

// Leaves `speed` untouched on refusal. With the default "00:06:00" in seconds per km the value is
// 360, which is 1000 / 360 = 2.78 m/s.
bool TimePlannerForm::ReadSpeed(double& speed, IFormHost* host) const
{
    // Without a host the refusal is silent, which lets InfoText and CreateEffortModel try the
    // speed.
    auto refuse = [host](const wchar_t* format) {
        return host ? ReportFormFieldError(*host, format, FieldLabel(kFieldAverageSpeed), kFieldAverageSpeed)
                    : false;
    };
    const std::wstring text = Trimmed(values.averageSpeed);
    if (text.empty())
        return refuse(kInvalid);
    const SpeedUnitTable::Row* unit = SpeedUnitTable::GetRow(values.speedUnit);
    double value = 0;
    // Only a pace unit accepts a duration; for the others, and for a pace given as plain seconds,
    // the text must be a number.
    const bool duration = unit && unit->m_pace && ParseDuration(text, value);
    if (!duration && !ReadWhole(text, value))
        return refuse(kInvalid);
    // A pace of "00:00:00" is no speed either.
    if (!(value > 0))
        return refuse(L"'%s' must be greater 0.");
    speed = SpeedUnitTable::ToMetresPerSecond(values.speedUnit, value);
    return true;
}

std::unique_ptr<EquivalentFlatDistance> TimePlannerForm::CreateEffortModel() const
{
    if (values.profile < 0 || values.profile >= kProfileCount)
        return nullptr;
    if (values.profile < EquivalentFlatDistanceRunning::kProfileCount)
        return std::make_unique<EquivalentFlatDistanceRunning>(values.profile);
    // ReadSpeed's answer is ignored: without a valid speed the cycling model is still created,
    // with 0. InfoText and Ok have both turned such a speed away before they get here.
    double speed = 0;
    ReadSpeed(speed, nullptr);
    return std::make_unique<EquivalentFlatDistanceCycling>(values.profile - 2, speed);
}

std::wstring TimePlannerForm::InfoText() const
{
    double speed = 0;
    if (!ReadSpeed(speed, nullptr))
        return {};
    const std::unique_ptr<EquivalentFlatDistance> model = CreateEffortModel();
    double watts = 0;
    // Shows no text rather than a useless number: the model may have no power to give, and
    // infinity or NaN is dropped too.
    if (!model || !model->GetFlatPower(watts) || !std::isfinite(watts))
        return {};
    return StrFormat(L"Average power: %.0lf W", watts);
}

// Checks in the order item kind, start time, speed, gradient, periodic rest, rest at points of
// interest, and stops at the first failure, so the user sees one box at a time. `values` itself is
// not changed.
bool TimePlannerForm::Ok(const MetaItem& item, bool hasElevationSource, int64_t now, IFormHost& host)
{
    const int kind = item.GetKind();
    if (kind != MetaItem::kRoute && kind != MetaItem::kTrack && kind != MetaItem::kTrackSegment) {
        std::wstring name;
        item.GetName(name);
        host.MessageBox(StrFormat(L"Unable to process '%s' - wrong item type.", name.c_str()), L"Error",
                        BoxIcon::Warning, BoxButtons::Ok);
        return false;
    }
    auto refuse = [&host](const wchar_t* format, int field) {
        return ReportFormFieldError(host, format, FieldLabel(field), field);
    };
    // A duration "hh:mm:ss", else a number of seconds; `duration` tells which it was.
    auto timeField = [&refuse](const std::wstring& text, int field, double& seconds, bool& duration) {
        duration = ParseDuration(text, seconds);
        if (duration)
            return true;
        if (!ReadWhole(text, seconds))
            return refuse(kInvalid, field);
        if (seconds < 0)
            return refuse(kNegative, field);
        return true;
    };
    // Gives metres: 5 in a unit of 1000 metres becomes 5000. The sign is checked before the
    // conversion, and a unit without a row counts as metres.
    auto lengthField = [&refuse](const std::wstring& text, int unit, int field, double& metres) {
        if (!ReadWhole(text, metres))
            return refuse(kInvalid, field);
        if (metres < 0)
            return refuse(kNegative, field);
        const LengthUnitTable::Row* row = LengthUnitTable::GetRow(unit);
        metres *= row ? row->m_metres : 1.0;
        return true;
    };
    auto abbreviation = [](int unit) {
        const LengthUnitTable::Row* row = LengthUnitTable::GetRow(unit);
        return row ? row->m_abbreviation : L"";
    };

    TimePlannerSettings settings;
    std::wstring summary;

    const std::wstring start = Trimmed(values.startTime);
    int64_t startTime = now;
    // A full date and time wins; otherwise the text is a time of day applied to the day of `now`.
    // An empty text means 10:00:00.
    if (!ParseDateTime(start.empty() ? L"10:00:00" : start, startTime)) {
        // The failed attempt may have written to startTime, and ParseTimeOfDay needs `now` as the
        // day to start from.
        startTime = now;
        if (!ParseTimeOfDay(start.empty() ? L"10:00:00" : start, startTime))
            return refuse(kInvalid, kFieldStartTime);
    }
    settings.m_StartTime = startTime;

    double speed = 0;
    if (!ReadSpeed(speed, &host))
        return false;
    settings.m_AverageSpeed = speed;
    const SpeedUnitTable::Row* speedUnit = SpeedUnitTable::GetRow(values.speedUnit);
    summary += StrFormat(L"%s %s\n", Trimmed(values.averageSpeed).c_str(),
                         speedUnit ? speedUnit->m_abbreviation : L"");

    // Set when points lack elevations but a source can supply them; the caller then learns through
    // MustObtainElevations that they are to be fetched.
    bool obtain = false;
    if (values.gradient) {
        std::unique_ptr<EquivalentFlatDistance> model = CreateEffortModel();
        // There are three outcomes: complete elevations use the model at once, incomplete ones
        // with a source use it and set `obtain`, and otherwise the user decides. OK to the
        // question leaves the gradient off and planning goes on; another answer ends here with the
        // dialog open.
        if (model && AllPointsHaveElevation(item)) {
            summary += model->GetName() + L"\n";
            settings.m_EquivalentFlatDistanceEnabled = true;
            settings.SetEquivalentFlatDistanceProfile(std::move(model));
        } else if (model && hasElevationSource) {
            settings.m_EquivalentFlatDistanceEnabled = true;
            settings.SetEquivalentFlatDistanceProfile(std::move(model));
            obtain = true;
        } else if (host.MessageBox(L"The elevation profile is incomplete.\n\nCalculate a flat course?",
                                   L"Warning", BoxIcon::Warning, BoxButtons::OkCancel) != BoxAnswer::Ok) {
            return false;
        }
    }

    // Quotes the text as entered and adds the unit only to a plain number: "30" gives "30 s",
    // while "00:20:00" stands by itself.
    auto pauseLine = [&](const wchar_t* head, const std::wstring& text, bool duration) {
        summary += head + text + (duration ? L"\n" : L" s\n");
    };
    if (values.periodicRest) {
        summary += L"Periodic Rest\n";
        settings.m_ExtraTimeEnabled = true;
        const std::wstring pause = Trimmed(values.pause);
        bool duration = false;
        // The pause is required once the rest is ticked, while an empty distance or period below
        // just keeps the setting's default.
        if (pause.empty())
            return refuse(L"'%s' must not be empty.", kFieldPause);
        if (!timeField(pause, kFieldPause, settings.m_ExtraTime, duration))
            return false;
        pauseLine(L"   Pause Time: ", pause, duration);
        const std::wstring distance = Trimmed(values.restDistance);
        if (!distance.empty()) {
            if (!lengthField(distance, values.restDistanceUnit, kFieldRestDistance,
                             settings.m_ExtraTimeDistance))
                return false;
            summary += StrFormat(L"   by Distance: %s %s\n", distance.c_str(),
                                 abbreviation(values.restDistanceUnit));
        }
        const std::wstring period = Trimmed(values.restPeriod);
        if (!period.empty()) {
            if (!timeField(period, kFieldRestPeriod, settings.m_ExtraTimePeriod, duration))
                return false;
            pauseLine(L"   by Time: ", period, duration);
        }
    }
    if (values.poiRest) {
        summary += L"Rest at Points of Interest\n";
        settings.m_ExtraTimePoiEnabled = true;
        const std::wstring pause = Trimmed(values.poiPause);
        bool duration = false;
        if (pause.empty())
            return refuse(L"'%s' must not be empty.", kFieldPoiPause);
        if (!timeField(pause, kFieldPoiPause, settings.m_ExtraTimePoi, duration))
            return false;
        pauseLine(L"   Pause Time: ", pause, duration);
        const std::wstring proximity = Trimmed(values.proximity);
        // An empty proximity or minimum leaves the default of TimePlannerSettings and adds no line
        // to the summary.
        if (!proximity.empty()) {
            if (!lengthField(proximity, values.proximityUnit, kFieldProximity,
                             settings.m_ExtraTimePoiProximity))
                return false;
            summary +=
                StrFormat(L"   Proximity: %s %s\n", proximity.c_str(), abbreviation(values.proximityUnit));
        }
        const std::wstring least = Trimmed(values.moveAtLeast);
        if (!least.empty()) {
            if (!timeField(least, kFieldMoveAtLeast, settings.m_ExtraTimePoiMinperiod, duration))
                return false;
            pauseLine(L"   Move at least: ", least, duration);
        }
    }
    if (values.addSummary)
        settings.m_Summary = summary;
    // Past this point nothing can refuse, so both results change together.
    m_result = std::move(settings);
    m_obtainElevations = obtain;
    return true;
}
