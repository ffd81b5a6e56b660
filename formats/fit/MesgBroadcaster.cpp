/*
 * Runs the decoder over a file and passes its callbacks on to the registered listeners. Run hands
 * the decoder this object as the message listener, and as a listener for fields only if such
 * listeners are registered. Listeners are kept as plain pointers and must outlive the run.
 */
#include "formats/fit/MesgBroadcaster.h"

#include "formats/fit/Decode.h"

namespace fit {
namespace {

// The decoded message becomes the typed one for the calls (by swapping storage, not by
// copying) and is given back afterwards.
template <class Typed, class Listener>
void Dispatch(Mesg& mesg, Typed& typed, const std::vector<Listener*>& listeners)
{
    if (listeners.empty())
        return;
    typed.Swap(mesg);
    // The destructor gives the message back even when a listener throws. Changes the listeners
    // made to the typed message go back with it.
    struct SwapBack {
        Mesg& a;
        Mesg& b;
        ~SwapBack() { a.Swap(b); }
    } back{typed, mesg};
    for (Listener* listener : listeners)
        listener->OnMesg(typed);
}

} // namespace

void MesgBroadcaster::Run(std::string_view bytes)
{
    Decode decode;
    decode.Read(bytes, *this, m_recordFields.empty() ? nullptr : this, m_mesgFields.empty() ? nullptr : this);
}

void MesgBroadcaster::Run(IByteSource& source)
{
    Decode decode;
    decode.Read(source, *this, m_recordFields.empty() ? nullptr : this,
                m_mesgFields.empty() ? nullptr : this);
}

bool MesgBroadcaster::TakesFields(uint16_t mesgNum) const
{
    for (const KindListener& kind : m_mesgFields) {
        if (kind.mesgNum == mesgNum)
            return true;
    }
    return false;
}

void MesgBroadcaster::OnMesgFields(MesgFields& fields)
{
    for (const KindListener& kind : m_mesgFields) {
        // Several listeners may share a number; they are called in registration order on the same
        // object.
        if (kind.mesgNum == fields.GetNum())
            kind.listener->OnMesgFields(fields);
    }
}

void MesgBroadcaster::OnRecord(RecordFields& record)
{
    for (RecordFieldsListener* listener : m_recordFields)
        listener->OnRecord(record);
}

void MesgBroadcaster::OnMesg(Mesg& mesg)
{
    // These listeners come before the typed ones and get the message itself, so their changes show
    // in the typed message. The number that picks the kind is read after they return.
    for (MesgListener* listener : m_all)
        listener->OnMesg(mesg);
    switch (mesg.GetNum()) {
    case MesgNum::kFileId:
        Dispatch(mesg, m_fileIdMesg, m_fileId);
        break;
    case MesgNum::kActivity:
        Dispatch(mesg, m_activityMesg, m_activity);
        break;
    case MesgNum::kSession:
        Dispatch(mesg, m_sessionMesg, m_session);
        break;
    case MesgNum::kLap:
        Dispatch(mesg, m_lapMesg, m_lap);
        break;
    case MesgNum::kRecord:
        Dispatch(mesg, m_recordMesg, m_record);
        break;
    case MesgNum::kEvent:
        Dispatch(mesg, m_eventMesg, m_event);
        break;
    case MesgNum::kDeviceInfo:
        Dispatch(mesg, m_deviceInfoMesg, m_deviceInfo);
        break;
    case MesgNum::kCourse:
        Dispatch(mesg, m_courseMesg, m_course);
        break;
    case MesgNum::kCoursePoint:
        Dispatch(mesg, m_coursePointMesg, m_coursePoint);
        break;
    default:
        break;
    }
}

} // namespace fit
