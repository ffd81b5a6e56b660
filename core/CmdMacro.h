// A command made of other commands: one entry of the history for one user action.
#pragma once

#include <list>
#include <memory>

#include "core/Cmd.h"

class CmdMacro : public Cmd {
public:
    explicit CmdMacro(const std::wstring& name);
    ~CmdMacro() override;

    // A part with nothing to do is deleted at once; parts are added only while the macro
    // is new.
    void Add(std::unique_ptr<Cmd> part);
    // Deletes every part; kind and state go back to 0.
    void Clear();

    bool Do() override;
    bool Undo() override;
    bool FailedCleanly() const override { return m_rolledBack; }

    size_t GetPartCount() const { return m_parts.size(); }

private:
    std::list<std::unique_ptr<Cmd>> m_parts;
    bool m_rolledBack = true;
};
