#include "platform/gui/CommandRouter.h"

void CommandTarget::OnCommandRange(unsigned first, unsigned last, Handler handler)
{
    m_commands.push_back({first, last, std::move(handler)});
}

void CommandTarget::OnUpdateRange(unsigned first, unsigned last, UpdateHandler handler)
{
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

bool CommandRouter::Update(CCmdUI& ui) const
{
    for (CommandTarget* target : m_targets) {
        if (!target)
            continue;
        if (const auto* update = target->FindUpdate(ui.GetID())) {
            (*update)(ui);
            return true;
        }
    }
    for (CommandTarget* target : m_targets) {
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
    for (CommandTarget* target : m_targets)
        handled = handled || (target && target->FindCommand(id));
    if (!handled)
        return false;
    CCmdUI ui(id);
    Update(ui);
    return ui.GetEnabled().value_or(true);
}

bool CommandRouter::Execute(unsigned id) const
{
    if (!IsEnabled(id))
        return false;
    for (CommandTarget* target : m_targets) {
        if (!target)
            continue;
        if (const auto* handler = target->FindCommand(id)) {
            if (m_observer)
                m_observer(id);
            (*handler)(id);
            return true;
        }
    }
    return false;
}
