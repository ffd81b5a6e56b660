// "Keyboard Shortcuts": the shortcuts of one command, an overview of all of them, conflicts,
// ".lvk" files and the default set. The lists live in KeyboardPageModel.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "shell/prefs/CPrefPage.h"
#include "shell/prefs/KeyboardPageModel.h"

class QListWidget;
class QTreeWidget;

class CPrefKeyboard : public CPrefPage {
public:
    explicit CPrefKeyboard(Settings& copy, QWidget* parent = nullptr);
    ~CPrefKeyboard() override;
    void OnOK() override;

    // Runs the key capture; a test puts a scripted one in its place.
    std::function<bool(QWidget* parent, uint16_t& key, uint8_t& flags)> captureKey;
    // The file prompts (open: true); empty when the user cancels.
    std::function<std::wstring(bool open)> promptFile;

    const shell::KeyboardPageModel* GetModel() const { return m_model.get(); }

protected:
    void OnInitDialog() override;

private:
    void FillCommandList();
    void FillOverview();
    void OnAdd();
    void OnDelete();
    void OnLoad();
    void OnSave();
    void OnDefault();

    std::unique_ptr<shell::KeyboardPageModel> m_model;
    QCheckBox* m_enable = nullptr;
    QComboBox* m_commands = nullptr;
    QListWidget* m_shortcuts = nullptr;
    QTreeWidget* m_overview = nullptr;
};
