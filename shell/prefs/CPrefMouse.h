// "Mouse Buttons": a key held in the map pane in place of each mouse button, and how moving
// and panning behave.
#pragma once

#include <functional>

#include "shell/prefs/CPrefPage.h"

class CPrefMouse : public CPrefPage {
public:
    explicit CPrefMouse(Settings& copy, QWidget* parent = nullptr);
    void OnOK() override;

    // Runs the key capture; a test puts a scripted one in its place.
    std::function<bool(QWidget* parent, uint16_t& key, uint8_t& flags)> captureKey;

protected:
    void OnInitDialog() override;

private:
    void ShowValues(const Settings& s);
    void SetKey(int button, int word);

    QCheckBox* m_enabled[3] = {};
    QLineEdit* m_keyText[3] = {};
    int m_keyWord[3] = {};
    QComboBox* m_mode = nullptr;
};
