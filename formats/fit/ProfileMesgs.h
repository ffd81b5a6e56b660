// The messages that have listeners of their own. They add nothing to Mesg but their
// type, by which a listener of several kinds of message tells them apart.
#pragma once

#include "formats/fit/Mesg.h"
#include "formats/fit/Profile.h"

namespace fit {

#define LV_FIT_MESG(Name, number)                                                                            \
    class Name : public Mesg {                                                                               \
    public:                                                                                                  \
        Name() : Mesg(number) {}                                                                             \
    }

LV_FIT_MESG(FileIdMesg, MesgNum::kFileId);
LV_FIT_MESG(ActivityMesg, MesgNum::kActivity);
LV_FIT_MESG(SessionMesg, MesgNum::kSession);
LV_FIT_MESG(LapMesg, MesgNum::kLap);
LV_FIT_MESG(RecordMesg, MesgNum::kRecord);
LV_FIT_MESG(EventMesg, MesgNum::kEvent);
LV_FIT_MESG(DeviceInfoMesg, MesgNum::kDeviceInfo);
LV_FIT_MESG(CourseMesg, MesgNum::kCourse);
LV_FIT_MESG(CoursePointMesg, MesgNum::kCoursePoint);

#undef LV_FIT_MESG

} // namespace fit
