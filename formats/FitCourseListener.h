// Turns the messages of a FIT course file into project items: the course becomes a
// track of one segment named by the course and its sport; laps and course points may
// become waypoints.
#pragma once

#include <cstdint>
#include <string>

#include "formats/fit/MesgListeners.h"
#include "model/items/ProjectData.h"

// Course points and laps come decoded into their fields (registered for each kind).
class FitCourseListener : public fit::FileIdMesgListener,
                          public fit::CourseMesgListener,
                          public fit::RecordFieldsListener,
                          public fit::MesgFieldsListener {
public:
    explicit FitCourseListener(ProjectData* project);

    void OnMesg(fit::FileIdMesg& mesg) override;
    void OnMesg(fit::CourseMesg& mesg) override;
    void OnRecord(fit::RecordFields& record) override;
    void OnMesgFields(fit::MesgFields& fields) override;

private:
    bool m_active = false;
    ProjectData* m_project;
    Track* m_track = nullptr;    // owned by the project
    TrkSeg* m_segment = nullptr; // owned by the track
    int32_t m_lapCount = 0;
    std::wstring m_courseName;
};
