// The interfaces through which decoded messages reach their readers: one for every
// message, and one per kind of message that MesgBroadcaster dispatches.
#pragma once

#include "formats/fit/Mesg.h"
#include "formats/fit/MesgFields.h"
#include "formats/fit/ProfileMesgs.h"
#include "formats/fit/RecordFields.h"

namespace fit {

class MesgListener {
public:
    virtual ~MesgListener() = default;
    virtual void OnMesg(Mesg& mesg) = 0;
};

// Records decoded straight into their fields. A listener may change them for the
// listeners after it.
class RecordFieldsListener {
public:
    virtual ~RecordFieldsListener() = default;
    virtual void OnRecord(RecordFields& record) = 0;
};

// Messages decoded straight into their fields, of the kinds it takes. A listener may
// change them for the listeners after it.
class MesgFieldsListener {
public:
    virtual ~MesgFieldsListener() = default;
    virtual bool TakesFields(uint16_t) const { return true; }
    virtual void OnMesgFields(MesgFields& fields) = 0;
};

#define LV_FIT_LISTENER(Name, MesgType)                                                                      \
    class Name {                                                                                             \
    public:                                                                                                  \
        virtual ~Name() = default;                                                                           \
        virtual void OnMesg(MesgType& mesg) = 0;                                                             \
    }

LV_FIT_LISTENER(FileIdMesgListener, FileIdMesg);
LV_FIT_LISTENER(ActivityMesgListener, ActivityMesg);
LV_FIT_LISTENER(SessionMesgListener, SessionMesg);
LV_FIT_LISTENER(LapMesgListener, LapMesg);
LV_FIT_LISTENER(RecordMesgListener, RecordMesg);
LV_FIT_LISTENER(EventMesgListener, EventMesg);
LV_FIT_LISTENER(DeviceInfoMesgListener, DeviceInfoMesg);
LV_FIT_LISTENER(CourseMesgListener, CourseMesg);
LV_FIT_LISTENER(CoursePointMesgListener, CoursePointMesg);

#undef LV_FIT_LISTENER

} // namespace fit
