// The base of every edit command, and the document's side of what commands announce.
#pragma once

#include "core/services/UpdateCode.h"

#include <string>

class CUpdateHint;

// What commands need of the document: a broadcast of their change and the modified flag.
class IDocView {
public:
    virtual ~IDocView() = default;
    virtual void Notify(UpdateCode code, CUpdateHint* hint) = 0;
    virtual void SetModified() = 0;
};

class Cmd {
public:
    enum Kind { kNothingToDo = 0, kUndoable = 1 };
    enum State { kNew = 0, kDone = 1, kUndone = 2, kFailed = 3 };

    explicit Cmd(const std::wstring& name) : m_name(name) {}
    virtual ~Cmd() = default;
    Cmd(const Cmd&) = delete;
    Cmd& operator=(const Cmd&) = delete;

    // Performs the change (first run) or performs it again (redo). State 1 on success,
    // 3 on failure.
    virtual bool Do() { return false; }
    // Reverts the change. State 2 on success, 3 on failure.
    virtual bool Undo() { return false; }

    int GetKind() const { return m_kind; }
    int GetState() const { return m_state; }
    const std::wstring& GetName() const { return m_name; }
    void SetName(const std::wstring& name) { m_name = name; }

    // False when a failed Do left the project changed: a macro whose parts could not all be
    // rolled back. The processor then drops the history, which no longer fits the project.
    virtual bool FailedCleanly() const { return true; }

protected:
    int m_kind = kUndoable;
    int m_state = kNew;
    std::wstring m_name;
};
