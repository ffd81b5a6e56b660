// "Mouse Gestures": the samples of one command and of all commands, each drawn as a small
// picture; adding, deleting, re-assigning, testing, loading, saving and the default set.
// The page keeps a set of its own and trains it only when asked to use it (test, save, OK).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "model/ui/GestureSet.h"
#include "model/ui/MenuCommandNames.h"
#include "shell/prefs/CPrefPage.h"

class QListWidget;

class CPrefGestures : public CPrefPage {
public:
    explicit CPrefGestures(Settings& copy, QWidget* parent = nullptr);
    ~CPrefGestures() override;
    void OnOK() override;

    // The dialogs and prompts; tests put scripted ones in their place.
    // The Add dialog: a gesture text, empty when cancelled.
    std::function<std::wstring(QWidget* parent)> runAdd;
    // The Test dialog on the page's set.
    std::function<void(QWidget* parent, GestureSet& set, const MenuCommandNames& names)> runTest;
    // The command picker: false when cancelled.
    std::function<bool(QWidget* parent, const std::wstring& caption, unsigned& cmd)> selectCommand;
    // The file prompts (open: true); empty when the user cancels.
    std::function<std::wstring(bool open)> promptFile;

    GestureSet& GetGestureSet() { return m_set; }
    bool IsDirty() const { return m_dirty; }
    // The command selected in 1042; 0 without one.
    unsigned GetSelectedCommand() const;
    // Selects the command (its last menu entry) and lists its gestures in 1054.
    void SelectCommand(unsigned cmd);

    void OnAdd();
    void OnDelete();
    void OnReassign();
    void OnDeleteAll();
    void OnTest();
    void OnLoad();
    void OnSave();
    void OnDefault();

protected:
    void OnInitDialog() override;

private:
    void FillCommandList();
    void FillOverview();
    void TrainIfDirty();
    // The selected rows of 1054, ascending; a warning when the list has items but none is
    // selected.
    bool SelectedSamples(std::vector<int>& rows);

    GestureSet m_set;
    MenuCommandNames m_names;
    bool m_dirty = false;
    QCheckBox* m_enable = nullptr;
    QComboBox* m_commands = nullptr;
    QListWidget* m_samples = nullptr;
    QListWidget* m_overview = nullptr;
};
