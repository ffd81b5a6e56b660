// The state of one command as its update handler sets it: enabled, check mark (0 none, 1
// checked, 2 indeterminate), radio mark and caption. Menus, toolbar buttons, status panes
// and accelerators all read it from the same handler.
#pragma once

#include <optional>
#include <string>

class CCmdUI {
public:
    explicit CCmdUI(unsigned id) : m_nID(id) {}
    virtual ~CCmdUI() = default;

    virtual void Enable(bool on = true) { m_enabled = on; }
    virtual void SetCheck(int check = 1) { m_check = check; }
    virtual void SetRadio(bool on = true) { m_radio = on; }
    virtual void SetText(const std::wstring& text) { m_text = text; }

    unsigned GetID() const { return m_nID; }
    // Unset parts were not touched by the handler: the user keeps what it showed before.
    const std::optional<bool>& GetEnabled() const { return m_enabled; }
    const std::optional<int>& GetCheck() const { return m_check; }
    const std::optional<bool>& GetRadio() const { return m_radio; }
    const std::optional<std::wstring>& GetText() const { return m_text; }

private:
    unsigned m_nID;
    std::optional<bool> m_enabled;
    std::optional<int> m_check;
    std::optional<bool> m_radio;
    std::optional<std::wstring> m_text;
};
