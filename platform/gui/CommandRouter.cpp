/*
 * Finds which target answers a numeric command, fills in its state and runs its handler. A target
 * keeps handlers in registration order, and a lookup takes the first range that holds the id. The
 * router builds an ordered target list for the id, which Update, IsEnabled and Execute each walk.
 * Execute asks IsEnabled first, so a disabled command does not run.
 */
#include "platform/gui/CommandRouter.h"

#include <cassert>

namespace {

// Whether one of `ranges` is the single id `id`.
template <class Ranges> bool HasSingle(const Ranges& ranges, unsigned id)
{
    for (const auto& r : ranges)
        if (r.first == id && r.last == id)
            return true;
    return false;
}

} // namespace

void CommandTarget::OnCommandRange(unsigned first, unsigned last, Handler handler)
{
    // The first handler of an id wins: a second one for the same id would never run.
    assert(first != last || !HasSingle(m_commands, first));
    // Order decides overlaps: to treat 15 apart from a range 10..20, register 15 first.
    m_commands.push_back({first, last, std::move(handler)});
}

void CommandTarget::OnUpdateRange(unsigned first, unsigned last, UpdateHandler handler)
{
    assert(first != last || !HasSingle(m_updates, first));
    m_updates.push_back({first, last, std::move(handler)});
}

const CommandTarget::Handler* CommandTarget::FindCommand(unsigned id) const
{
    for (const auto& r : m_commands)
        if (id >= r.first && id <= r.last)
            return &r.handler;
    return nullptr;
}

const CommandTarget::UpdateHandler* CommandTarget::FindUpdate(unsigned id) const
{
    for (const auto& r : m_updates)
        if (id >= r.first && id <= r.last)
            return &r.handler;
    return nullptr;
}

std::array<CommandTarget*, 5> CommandRouter::TargetsFor(unsigned id) const
{
    // Room for the direct target and the four slots. Empty slots leave nulls between entries, so
    // callers skip a null rather than stop at it.
    std::array<CommandTarget*, 5> targets{};
    size_t n = 0;
    const bool direct = m_direct && m_directTakes && m_directTakes(id);
    if (direct)
        targets[n++] = m_direct;
    // A direct target that also fills a slot is already in front and is not listed twice.
    for (CommandTarget* target : m_targets)
        if (!direct || target != m_direct)
            targets[n++] = target;
    return targets;
}

bool CommandRouter::Update(CCmdUI& ui) const
{
    const auto targets = TargetsFor(ui.GetID());
    // All targets are searched for an update handler before any command handler counts, so the
    // application's update handler decides even when the view handles the command.
    for (CommandTarget* target : targets) {
        if (!target)
            continue;
        if (const auto* update = target->FindUpdate(ui.GetID())) {
            (*update)(ui);
            return true;
        }
    }
    for (CommandTarget* target : targets) {
        if (target && target->FindCommand(ui.GetID())) {
            ui.Enable(true);
            return true;
        }
    }
    // Nobody handles it: the command is greyed, as a menu item without a handler is.
    ui.Enable(false);
    return false;
}

bool CommandRouter::IsEnabled(unsigned id) const
{
    bool handled = false;
    // Checked apart from Update, which also returns true for an id that has only an update handler
    // and so nothing to run.
    for (CommandTarget* target : TargetsFor(id))
        handled = handled || (target && target->FindCommand(id));
    if (!handled)
        return false;
    CCmdUI ui(id);
    Update(ui);
    // A handler that set only a check mark or caption leaves the enabled state unset, which counts
    // as enabled.
    return ui.GetEnabled().value_or(true);
}

bool CommandRouter::Execute(unsigned id) const
{
    if (!IsEnabled(id))
        return false;
    for (CommandTarget* target : TargetsFor(id)) {
        if (!target)
            continue;
        if (const auto* handler = target->FindCommand(id)) {
            // The observer hears of the id before its handler runs.
            if (m_observer)
                m_observer(id);
            (*handler)(id);
            return true;
        }
    }
    return false;
}
