// Turns the messages of a FIT activity file into project items: a track per session
// (segments split at timer stops), named by its start time and sport and described by
// the session's summary and devices; optionally a waypoint at the end of every lap.
//
// Records and laps wait until a session takes them by time: a session message takes
// those up to its end, whether it follows its own records or, as multisport devices
// write them, every session comes after all records and laps of the file.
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
    // until its session is placed.
    static constexpr double kNoPosition = 1e25;

    // With `indoorSupport`, records without a position but with a distance are kept; a
    // session none of whose records has a position is laid out along the equator by
    // their distances, any other drops them.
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
    // After a read that failed part way: the tracks already handed to the project get
    // their points placed, so that none is left without a position.
    void Abandon();

    // The texts of the devices seen, by device and profile field index.
    using DeviceFields = std::map<uint16_t, std::wstring>;
    // "Device %u:\n" and "  name: text\n" lines, in the fixed order of fields.
    static std::wstring DeviceListText(const std::map<uint8_t, DeviceFields>& devices);

private:
    // A lap waiting for its session: when it ended (NaN when unknown) and its waypoint
    // (null for a lap without an end position, which still counts).
    struct WaitingLap {
        double end;
        Waypoint* waypoint;
    };

    void OnSession(const fit::MesgFields& session);
    void OnLap(const fit::MesgFields& lap);
    void OnEvent(const fit::MesgFields& event);
    // Closes the current segment into the waiting ones.
    void CloseSegment();
    // Moves the waiting records stamped up to `end` (seconds since 1970; all of them for
    // NaN) into the track as its last segments, cutting the segment that straddles it.
    void TakeRecords(double end, Track& track);
    // Numbers the waiting laps that ended by `end` from 1 and puts the start text before
    // their comments.
    void TakeLaps(double end, const std::wstring& startText);
    // Drops a session's records without a position when any has one; else lays them out.
    void PlaceIndoorPoints(Track& track) const;
    void PlaceHandedTracks();

    bool m_active = false;
    ProjectData* m_project;
    // Closed segments no session has taken yet, in file order, and the open one.
    std::vector<std::unique_ptr<TrkSeg>> m_waiting;
    std::unique_ptr<TrkSeg> m_segment;
    std::vector<WaitingLap> m_waitingLaps;
    bool m_indoorSupport;
    std::map<uint8_t, DeviceFields> m_devices;
    // The session tracks in the project whose points are placed once the read ends.
    std::vector<Track*> m_handedTracks;
    // The track and start text of the last session, for what follows it.
    Track* m_lastSessionTrack = nullptr;
    std::wstring m_lastStartText;
};
