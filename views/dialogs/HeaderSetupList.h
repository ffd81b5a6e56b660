// What the column set-up dialog does apart from its widgets: the chosen columns in display
// order with one selected entry, the edits of its buttons and when each button is enabled.
#pragma once

#include <string>
#include <vector>

#include "views/tree/ProjectTreeCommands.h"

class HeaderSetupList {
public:
    explicit HeaderSetupList(const HeaderSetupRequest& request);

    const std::vector<int>& GetChosen() const { return m_chosen; }
    int GetSelected() const { return m_selected; }
    void Select(int index) { m_selected = index >= 0 && index < Count() ? index : -1; }
    int Count() const { return static_cast<int>(m_chosen.size()); }
    // The title of a column id; empty for one not offered.
    std::wstring TitleOf(int column) const;

    // Add needs a question when the last entry is selected: true appends, false inserts
    // before the selected entry. Without a selection it appends; otherwise it inserts
    // before the selected entry. The new entry becomes selected.
    bool AddAsks() const { return m_selected >= 0 && m_selected == Count() - 1; }
    void Add(int column, bool append);
    void Remove();
    void MoveUp();
    void MoveDown();
    void Default();
    void All();
    // Replaces the order (after the list was reordered by dragging).
    void SetChosen(const std::vector<int>& chosen, int selected);

    bool CanMoveUp() const { return Count() >= 2 && m_selected > 0; }
    bool CanMoveDown() const { return Count() >= 2 && m_selected >= 0 && m_selected < Count() - 1; }
    bool CanRemove() const { return m_selected >= 0; }

private:
    // Keeps only the columns offered.
    std::vector<int> Offered(const std::vector<int>& columns) const;

    HeaderSetupRequest m_request;
    std::vector<int> m_chosen;
    int m_selected = -1;
};
