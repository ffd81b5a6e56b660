// Numeric commands routed over targets in a fixed order: the active view, the document,
// the frame, the application. Each target holds command handlers and update handlers, by
// id or by an id range; the first target that has a handler for an id takes it.
#pragma once

#include <array>
#include <functional>
#include <vector>

#include "platform/gui/CmdUI.h"

class CommandTarget {
public:
    using Handler = std::function<void(unsigned id)>;
    using UpdateHandler = std::function<void(CCmdUI& ui)>;

    // One handler of each kind per single id: a second one would never run, and debug builds
    // stop at it.
    void OnCommand(unsigned id, Handler handler) { OnCommandRange(id, id, std::move(handler)); }
    void OnCommandRange(unsigned first, unsigned last, Handler handler);
    void OnUpdate(unsigned id, UpdateHandler handler) { OnUpdateRange(id, id, std::move(handler)); }
    void OnUpdateRange(unsigned first, unsigned last, UpdateHandler handler);

    // Null when the target has no handler for the id; the first registered range wins.
    const Handler* FindCommand(unsigned id) const;
    const UpdateHandler* FindUpdate(unsigned id) const;

private:
    template <class F> struct Range {
        unsigned first;
        unsigned last;
        F handler;
    };
    std::vector<Range<Handler>> m_commands;
    std::vector<Range<UpdateHandler>> m_updates;
};

class CommandRouter {
public:
    enum class Slot { View, Document, Frame, Application };

    // Null clears the slot; the target must outlive its slot.
    void SetTarget(Slot slot, CommandTarget* target) { m_targets[static_cast<size_t>(slot)] = target; }
    CommandTarget* GetTarget(Slot slot) const { return m_targets[static_cast<size_t>(slot)]; }

    // Asks the first target with an update handler for the id to fill `ui`. Without one the
    // command is enabled exactly when some target handles it. True when a target answered
    // either way.
    bool Update(CCmdUI& ui) const;
    // Whether the command would run now: it has a handler and its state is not disabled.
    bool IsEnabled(unsigned id) const;
    // Runs the first handler of the id when the command is enabled; false otherwise.
    bool Execute(unsigned id) const;

    // Ids that `target` is asked first, ahead of the slots (the main window's map commands
    // reach the map view whichever view has the focus); what it does not handle goes on to
    // the slots as usual. A null target or predicate removes it.
    void SetDirectTarget(std::function<bool(unsigned id)> takes, CommandTarget* target)
    {
        m_directTakes = std::move(takes);
        m_direct = target;
    }

    // Called with every id that ran (a test tool prints them).
    void SetExecuteObserver(std::function<void(unsigned id)> observer) { m_observer = std::move(observer); }

private:
    // The targets asked for `id`, in order.
    std::array<CommandTarget*, 5> TargetsFor(unsigned id) const;

    std::array<CommandTarget*, 4> m_targets{};
    std::function<bool(unsigned)> m_directTakes;
    CommandTarget* m_direct = nullptr;
    std::function<void(unsigned)> m_observer;
};
