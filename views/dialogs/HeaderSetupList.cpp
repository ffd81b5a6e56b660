/*
 * Keeps the columns being edited with one selected index, which is -1 or a valid position in
 * m_chosen. The request's selection and defaults pass through Offered, which keeps their order and
 * duplicates, while Add and SetChosen store ids as given.
 */
#include "views/dialogs/HeaderSetupList.h"

#include <algorithm>
#include <utility>

HeaderSetupList::HeaderSetupList(const HeaderSetupRequest& request) : m_request(request)
{
    m_chosen = Offered(request.selection);
    m_selected = m_chosen.empty() ? -1 : 0;
}

std::vector<int> HeaderSetupList::Offered(const std::vector<int>& columns) const
{
    std::vector<int> out;
    for (int column : columns)
        if (std::find(m_request.columns.begin(), m_request.columns.end(), column) != m_request.columns.end())
            out.push_back(column);
    return out;
}

std::wstring HeaderSetupList::TitleOf(int column) const
{
    for (size_t i = 0; i < m_request.columns.size() && i < m_request.titles.size(); ++i)
        if (m_request.columns[i] == column)
            return m_request.titles[i];
    return {};
}

void HeaderSetupList::Add(int column, bool append)
{
    // Appending selects the new last entry. An insert leaves the index alone, which then names the
    // new entry: with 5, 7 and index 1, adding 9 gives 5, 9, 7 and index 1 is the 9.
    if (m_selected < 0 || (append && AddAsks())) {
        m_chosen.push_back(column);
        m_selected = Count() - 1;
        return;
    }
    m_chosen.insert(m_chosen.begin() + m_selected, column);
}

void HeaderSetupList::Remove()
{
    if (m_selected < 0)
        return;
    m_chosen.erase(m_chosen.begin() + m_selected);
    // Only removing the last entry leaves the index past the end; stepping back gives -1 once the
    // list is empty.
    if (m_selected >= Count())
        m_selected = Count() - 1;
}

void HeaderSetupList::MoveUp()
{
    if (!CanMoveUp())
        return;
    std::swap(m_chosen[static_cast<size_t>(m_selected)], m_chosen[static_cast<size_t>(m_selected - 1)]);
    --m_selected;
}

void HeaderSetupList::MoveDown()
{
    if (!CanMoveDown())
        return;
    std::swap(m_chosen[static_cast<size_t>(m_selected)], m_chosen[static_cast<size_t>(m_selected + 1)]);
    ++m_selected;
}

void HeaderSetupList::Default()
{
    m_chosen = Offered(m_request.defaults);
    m_selected = m_chosen.empty() ? -1 : 0;
}

void HeaderSetupList::All()
{
    m_chosen = m_request.columns;
    m_selected = m_chosen.empty() ? -1 : 0;
}

void HeaderSetupList::SetChosen(const std::vector<int>& chosen, int selected)
{
    // The list is replaced first because Select checks the index against the new Count().
    m_chosen = chosen;
    Select(selected);
}
