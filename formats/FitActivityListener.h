// Turns the messages of a FIT activity file into project items: a track per session
// (segments split at timer stops), named by its start time and sport and described by
// the session's summary and devices; optionally a waypoint at the end of every lap.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "formats/fit/MesgListeners.h"
#include "model/items/ProjectData.h"

// Sessions, laps and events come decoded into their fields (registered for each kind).
class FitActivityListener : public fit::FileIdMesgListener,
                            public fit::ActivityMesgListener,
                            public fit::MesgFieldsListener,
                            public fit::RecordFieldsListener,
                            public fit::DeviceInfoMesgListener {
public:
    // The latitude that marks a record held by its distance alone (in its longitude)
    // until its segment is closed.
    static constexpr double kNoPosition = 1e25;

    // With `indoorSupport`, records without a position but with a distance are laid out
    // along the equator by their distances when a segment holds no positions at all.
    FitActivityListener(ProjectData* project, bool indoorSupport);

    void OnMesg(fit::FileIdMesg& mesg) override;
    void OnMesg(fit::ActivityMesg& mesg) override;
    void OnMesgFields(fit::MesgFields& fields) override;
    void OnRecord(fit::RecordFields& record) override;
    void OnMesg(fit::DeviceInfoMesg& mesg) override;

    // After the whole file was read: the records after the last session (a file that
    // writes its summary first has all of them there) join the last session's track, and
    // the laps and devices after it are finished with it. Without any session, the
    // records make a track of their own named by their first time.
    void Finish();

    // The texts of the devices seen, by device and profile field index.
    using DeviceFields = std::map<uint16_t, std::wstring>;
    // "Device %u:\n" and "  name: text\n" lines, in the fixed order of fields.
    static std::wstring DeviceListText(const std::map<uint8_t, DeviceFields>& devices);

private:
    void OnSession(const fit::MesgFields& session);
    void OnLap(const fit::MesgFields& lap);
    void OnEvent(const fit::MesgFields& event);
    // Closes the current segment into the current track (laying out indoor points).
    void CloseSegment();
    void PlaceIndoorPoints(TrkSeg& segment) const;
    // Puts the start text before the comments of the laps and forgets them.
    void FinishSessionLaps(const std::wstring& startText);

    bool m_active = false;
    ProjectData* m_project;
    std::unique_ptr<Track> m_track;
    std::unique_ptr<TrkSeg> m_segment;
    int32_t m_lapCount = 0;
    std::vector<Waypoint*> m_sessionLaps;
    bool m_indoorSupport;
    std::map<uint8_t, DeviceFields> m_devices;
    // The track and start text of the last session, for what follows it.
    Track* m_lastSessionTrack = nullptr;
    std::wstring m_lastStartText;
};
