// Hands each decoded message to the listeners registered for its kind, in registration
// order; listeners of every message (MesgListener) hear all of them. Once a listener of
// records decoded into fields (RecordFieldsListener) is registered, records reach only
// those listeners, as fields; once one of a kind decoded into its fields
// (MesgFieldsListener) is, messages of that kind reach only those.
#pragma once

#include <string_view>
#include <vector>

#include "formats/fit/MesgListeners.h"

class IByteSource;

namespace fit {

class MesgBroadcaster : public MesgListener, public RecordFieldsListener, public MesgFieldsListener {
public:
    // A class that listens to several kinds registers once per kind, named by a cast.
    void AddListener(MesgListener& listener) { m_all.push_back(&listener); }
    void AddListener(FileIdMesgListener& listener) { m_fileId.push_back(&listener); }
    void AddListener(ActivityMesgListener& listener) { m_activity.push_back(&listener); }
    void AddListener(SessionMesgListener& listener) { m_session.push_back(&listener); }
    void AddListener(LapMesgListener& listener) { m_lap.push_back(&listener); }
    void AddListener(RecordMesgListener& listener) { m_record.push_back(&listener); }
    void AddListener(EventMesgListener& listener) { m_event.push_back(&listener); }
    void AddListener(DeviceInfoMesgListener& listener) { m_deviceInfo.push_back(&listener); }
    void AddListener(CourseMesgListener& listener) { m_course.push_back(&listener); }
    void AddListener(CoursePointMesgListener& listener) { m_coursePoint.push_back(&listener); }
    void AddListener(RecordFieldsListener& listener) { m_recordFields.push_back(&listener); }
    // For the messages of number `mesgNum`.
    void AddListener(MesgFieldsListener& listener, uint16_t mesgNum)
    {
        m_mesgFields.push_back({mesgNum, &listener});
    }

    // Decodes the whole file from its start (fit::Decode::Read). Throws RuntimeException
    // on content that cannot be decoded, after the messages before it were handed on.
    void Run(std::string_view bytes);
    // The same over what the source gives, read a piece at a time.
    void Run(IByteSource& source);

    void OnMesg(Mesg& mesg) override;
    void OnRecord(RecordFields& record) override;
    bool TakesFields(uint16_t mesgNum) const override;
    void OnMesgFields(MesgFields& fields) override;

private:
    std::vector<MesgListener*> m_all;
    std::vector<FileIdMesgListener*> m_fileId;
    std::vector<ActivityMesgListener*> m_activity;
    std::vector<SessionMesgListener*> m_session;
    std::vector<LapMesgListener*> m_lap;
    std::vector<RecordMesgListener*> m_record;
    std::vector<EventMesgListener*> m_event;
    std::vector<DeviceInfoMesgListener*> m_deviceInfo;
    std::vector<CourseMesgListener*> m_course;
    std::vector<CoursePointMesgListener*> m_coursePoint;
    std::vector<RecordFieldsListener*> m_recordFields;
    struct KindListener {
        uint16_t mesgNum;
        MesgFieldsListener* listener;
    };
    std::vector<KindListener> m_mesgFields;

    // The typed messages lend their storage to each decoded message in turn.
    FileIdMesg m_fileIdMesg;
    ActivityMesg m_activityMesg;
    SessionMesg m_sessionMesg;
    LapMesg m_lapMesg;
    RecordMesg m_recordMesg;
    EventMesg m_eventMesg;
    DeviceInfoMesg m_deviceInfoMesg;
    CourseMesg m_courseMesg;
    CoursePointMesg m_coursePointMesg;
};

} // namespace fit
