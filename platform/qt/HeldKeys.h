// The one judgement of held keys for the whole application: every window asks it whether a
// key press repeats a key held down, and acts on a release only through it, since X sends a
// held key as release/press pairs that Qt does not always flag (see KeyRepeat). Only this
// class reads Qt's repeat flag.
//
// A release that may be a held key's waits until the next key event or kSettleMs settle
// it; then the actions handed to AfterRelease run, in the order they were handed over. A
// release without a time (events a program makes) acts at once.
#pragma once

#include <array>
#include <functional>
#include <vector>

#include <QBasicTimer>
#include <QEvent>
#include <QObject>
#include <QPointer>

#include "platform/gui/KeyRepeat.h"

class QKeyEvent;

class HeldKeys : public QObject {
public:
    // Long enough for the press of a pair to reach the queue behind its release on a busy
    // machine, short enough that no user sees a let-go key act late.
    static constexpr int kSettleMs = 30;

    // The application's judge, made on first use; it watches every key event from then on.
    static HeldKeys& Instance();

    // Whether a key press or release belongs to a key held down. The first look at an event
    // judges it; later looks at the same event (its way up through the parents, another
    // filter) get the same answer. A release that waits is not (yet) a repeat.
    bool IsRepeat(const QKeyEvent& event);
    // Runs `act` once `release` proves the key let go: at once, or when it settles; never
    // when it proves a held key's, nor once `context` is gone.
    void AfterRelease(const QKeyEvent& release, const QObject* context, std::function<void()> act);
    // A release that waits acts now; then every key counts as up. Done when the application
    // loses the focus (the releases go elsewhere then) and when its filters are installed.
    void Reset();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    explicit HeldKeys(QObject* parent);

    enum class Release { None, Waits, Acts, Repeat };
    struct Seen {
        const QKeyEvent* event = nullptr;
        QEvent::Type type = QEvent::None;
        int key = 0;
        unsigned scanCode = 0;
        unsigned long long time = 0;
        bool flagged = false;
        bool repeat = false;
        Release release = Release::None;

        // The same event: a program may make its events on the stack, one at one address
        // after the other, so the address alone does not tell.
        bool Is(const QKeyEvent& other) const;
    };
    struct Action {
        QPointer<const QObject> context;
        std::function<void()> act;
    };

    // The event's record, judged at its first look.
    Seen Look(const QKeyEvent& event);
    Seen* Find(const QKeyEvent& event);
    // The release that waited acts, or proved a held key's: what was handed over for it, to
    // run when it acts.
    std::vector<Action> EndWait(bool acts);
    static void Run(std::vector<Action> actions);

    KeyRepeat m_keys;
    // The latest events, newest first: a late look at an event (after a nested event loop
    // ran) still finds its answer. A release that waits is the newest: the next event
    // settles it before it is recorded.
    std::array<Seen, 4> m_seen;
    std::vector<Action> m_waiting;
    QBasicTimer m_timer;
};
