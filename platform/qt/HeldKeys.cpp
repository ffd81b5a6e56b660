/*
 * Judges each key event once and keeps the verdict in a short list of records, so that later looks
 * agree. Look does the work: it finds the event's record or asks KeyRepeat and makes one. A
 * waiting release is settled by the next key event, the timer or Reset. Each of them collects the
 * deferred actions through EndWait and runs them last, when the state is up to date, because an
 * action may run an event loop that leads back here.
 */
#include "platform/qt/HeldKeys.h"

#include <algorithm>
#include <cassert>
#include <utility>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTimerEvent>

namespace {

// The physical key: X's key code where the event has one, else Qt's key (events a program
// makes), so that a key let go after its modifiers changed is still the key pressed.
unsigned KeyId(const QKeyEvent& event)
{
    const quint32 scanCode = event.nativeScanCode();
    // The top bit keeps scan codes apart from Qt's key values, which lie below it: scan code 38
    // becomes 0x80000026.
    return scanCode != 0 ? 0x80000000u | scanCode : static_cast<unsigned>(event.key());
}

} // namespace

HeldKeys& HeldKeys::Instance()
{
    // A child of the application: it goes with it.
    static QPointer<HeldKeys> instance;
    assert(QCoreApplication::instance());
    // The QPointer turns null when the application deletes its child, so a later application
    // object gets a new judge.
    if (!instance)
        instance = new HeldKeys(QCoreApplication::instance());
    return *instance;
}

HeldKeys::HeldKeys(QObject* parent) : QObject(parent)
{
    parent->installEventFilter(this);
}

bool HeldKeys::IsRepeat(const QKeyEvent& event)
{
    return Look(event).repeat;
}

void HeldKeys::AfterRelease(const QKeyEvent& release, const QObject* context, std::function<void()> act)
{
    assert(release.type() == QEvent::KeyRelease && context);
    Release status = Look(release).release;
    if (status == Release::Waits) {
        // An event loop run by an action may have settled it since.
        const Seen* seen = Find(release);
        // A record that can no longer be found counts as a release that acts, so the action is not
        // lost.
        status = seen ? seen->release : Release::Acts;
    }
    if (status == Release::Waits)
        m_waiting.push_back({context, std::move(act)});
    else if (status == Release::Acts)
        act();
}

void HeldKeys::Reset()
{
    std::vector<Action> settled;
    if (m_keys.Settle())
        settled = EndWait(true);
    m_keys.Reset();
    // EndWait needs the front record, so the records are cleared after it, yet before the actions
    // run and perhaps bring new events.
    m_seen = {};
    Run(std::move(settled));
}

bool HeldKeys::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
        Look(*static_cast<QKeyEvent*>(event));
    } else if (type == QEvent::ApplicationDeactivate) {
        Reset();
    }
    return QObject::eventFilter(watched, event);
}

void HeldKeys::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timer.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    // A QBasicTimer fires again and again until it is stopped.
    m_timer.stop();
    if (m_keys.Settle())
        Run(EndWait(true));
}

HeldKeys::Seen HeldKeys::Look(const QKeyEvent& event)
{
    assert(event.type() == QEvent::KeyPress || event.type() == QEvent::KeyRelease);
    if (const Seen* seen = Find(event))
        return *seen;
    const bool press = event.type() == QEvent::KeyPress;
    // Read before Press or Release below, which may end the wait.
    const bool waited = m_keys.Waits();
    const KeyRepeat::Verdict verdict =
        press ? m_keys.Press(KeyId(event), event.timestamp(), event.isAutoRepeat())
              : m_keys.Release(KeyId(event), event.timestamp(), event.isAutoRepeat());
    std::vector<Action> settled;
    // Must come before the records shift, since EndWait changes the front one.
    if (waited)
        settled = EndWait(verdict.settled);
    // Moves every record back one place; the oldest drops out and the front is free for this
    // event.
    std::move_backward(m_seen.begin(), m_seen.end() - 1, m_seen.end());
    Seen& seen = m_seen.front();
    seen = {&event,
            event.type(),
            event.key(),
            event.nativeScanCode(),
            event.timestamp(),
            event.isAutoRepeat(),
            verdict.repeat,
            Release::None};
    if (!press)
        seen.release = verdict.waits ? Release::Waits : verdict.repeat ? Release::Repeat : Release::Acts;
    if (verdict.waits)
        m_timer.start(kSettleMs, Qt::PreciseTimer, this);
    // A copy, because the actions run below may record further events and shift the list under the
    // reference.
    const Seen result = seen;
    // The release let go before this event acts before it.
    Run(std::move(settled));
    return result;
}

HeldKeys::Seen* HeldKeys::Find(const QKeyEvent& event)
{
    if (m_seen.front().Is(event))
        return &m_seen.front();
    // Without a time, two events a program made one after the other may look the same.
    if (event.timestamp() == 0)
        return nullptr;
    const auto found =
        std::find_if(m_seen.begin(), m_seen.end(), [&](const Seen& seen) { return seen.Is(event); });
    return found == m_seen.end() ? nullptr : &*found;
}

std::vector<HeldKeys::Action> HeldKeys::EndWait(bool acts)
{
    m_timer.stop();
    Seen& waiting = m_seen.front();
    assert(waiting.release == Release::Waits);
    waiting.release = acts ? Release::Acts : Release::Repeat;
    // Taken out even when they are to be dropped, so that the next wait starts with an empty list.
    std::vector<Action> actions = std::exchange(m_waiting, {});
    if (!acts)
        actions.clear();
    return actions;
}

void HeldKeys::Run(std::vector<Action> actions)
{
    for (Action& action : actions) {
        // Tested just before each call, as an earlier action may have deleted a later one's
        // context.
        if (action.context)
            action.act();
    }
}

bool HeldKeys::Seen::Is(const QKeyEvent& other) const
{
    // The stored address is only compared, never followed, since the event may be gone by now.
    return event == &other && type == other.type() && key == other.key() &&
           scanCode == other.nativeScanCode() && time == other.timestamp() && flagged == other.isAutoRepeat();
}
