// Runs edit commands and keeps them for undo and redo, with no limit on the history.
#pragma once

#include <list>
#include <memory>

#include "core/Cmd.h"

class CmdProcessor {
public:
    // Markers are history entries that are not commands: never run, counted or listed.
    enum Marker { kNoMarker = 0, kSavedState = 1, kHistoryStart = 2 };

    CmdProcessor();
    virtual ~CmdProcessor();
    CmdProcessor(const CmdProcessor&) = delete;
    CmdProcessor& operator=(const CmdProcessor&) = delete;

    // Deletes the whole history and the failed command; leaves one history-start marker.
    virtual void Clear();
    // Runs `cmd` unless it has nothing to do; false when it failed (it is then the failed
    // command and the history is unchanged, unless its failure left the project changed,
    // which drops the history). A null command is refused.
    virtual bool Submit(std::unique_ptr<Cmd> cmd, int marker = kNoMarker);
    // False when there is nothing to undo, or when the undo failed: then the history is
    // dropped, since the project may no longer match it.
    virtual bool Undo();
    virtual bool Redo();
    // Undoes (redoes) one command after another until `target` has been undone (redone).
    virtual bool UndoUntil(const Cmd* target);
    virtual bool RedoUntil(const Cmd* target);
    // The command whose Do or Undo failed last; valid until the next Submit, Undo, Redo
    // or Clear.
    virtual Cmd* GetFailedCommand() const { return m_failed.get(); }
    virtual bool CanRedo() const;
    virtual bool CanUndo() const;
    // True when the undo list is empty or its newest entry is a command.
    virtual bool HasChangesSinceMarker() const;
    // The commands newest first (for redo: the next to redo first); the processor keeps
    // owning them. Returns how many.
    virtual int GetUndoList(std::list<Cmd*>& out) const;
    virtual int GetRedoList(std::list<Cmd*>& out) const;

    void SetMarker(int marker);

private:
    struct Entry {
        std::unique_ptr<Cmd> cmd; // null for a marker
        int marker = kNoMarker;
    };
    using List = std::list<Entry>;

    static bool HasCommand(const List& list);
    // The commands of the list, the back one first.
    static int ListCommands(const List& list, std::list<Cmd*>& out);
    // Erases the saved-state markers from the back of the list up to a history start.
    static void EraseSavedMarkers(List& list);
    void DropHistory();

    List m_undo; // oldest first
    List m_redo; // the next to redo at the back
    std::unique_ptr<Cmd> m_failed;
};
