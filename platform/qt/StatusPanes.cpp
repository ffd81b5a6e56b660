/*
 * Fills a status bar with labelled panes, found by id, and an optional message label at the left.
 * Each pane's text is also kept apart from its label, because Update blanks the label of a
 * disabled pane and needs the text to restore it. Update asks the command router about every pane
 * and applies the answer.
 */
#include "platform/qt/StatusPanes.h"

#include "platform/qt/QtText.h"

StatusPanes::StatusPanes(QStatusBar* bar, bool messagePane)
    : m_bar(bar), m_message(messagePane ? new QLabel(bar) : nullptr)
{
    if (m_message)
        m_bar->addWidget(m_message, 1);
}

void StatusPanes::AddPane(unsigned id, const std::wstring& widthText, const std::wstring& tooltip,
                          bool stretch)
{
    auto* pane = new QLabel(m_bar);
    pane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pane->setToolTip(ToQString(tooltip));
    // Wide enough for the sample text in the pane's own font, plus 8 pixels: a text 60 pixels wide
    // gives 68.
    pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(ToQString(widthText)) + 8);
    m_bar->addPermanentWidget(pane, stretch ? 1 : 0);
    m_panes[id] = pane;
}

QLabel* StatusPanes::Pane(unsigned id) const
{
    auto it = m_panes.find(id);
    return it == m_panes.end() ? nullptr : it->second;
}

void StatusPanes::SetPaneText(unsigned id, const std::wstring& text)
{
    if (QLabel* pane = Pane(id)) {
        m_texts[id] = text;
        pane->setText(ToQString(text));
    }
}

// Reads the label, not the kept text, so a pane blanked by Update gives an empty string.
std::wstring StatusPanes::GetPaneText(unsigned id) const
{
    QLabel* pane = Pane(id);
    return pane ? FromQString(pane->text()) : std::wstring();
}

void StatusPanes::SetPaneWidth(unsigned id, int pixels)
{
    if (QLabel* pane = Pane(id))
        pane->setMinimumWidth(pixels);
}

void StatusPanes::SetPaneIcon(unsigned id, const QIcon& icon)
{
    // A null icon clears the pixmap, after which Update treats the pane as a text pane again.
    if (QLabel* pane = Pane(id))
        pane->setPixmap(icon.isNull() ? QPixmap() : icon.pixmap(16, 16));
}

void StatusPanes::SetMessage(const std::wstring& text)
{
    if (m_message)
        m_message->setText(ToQString(text));
}

std::wstring StatusPanes::GetMessage() const
{
    return m_message ? FromQString(m_message->text()) : std::wstring();
}

void StatusPanes::Update(const CommandRouter& router)
{
    for (const auto& [id, pane] : m_panes) {
        CCmdUI ui(id);
        router.Update(ui);
        // A handler that sets no text leaves the last one standing, and one that says nothing
        // about enabling counts as enabled.
        if (ui.GetText())
            m_texts[id] = *ui.GetText();
        bool enabled = ui.GetEnabled().value_or(true);
        pane->setEnabled(enabled);
        // A pane that has an icon keeps it; text panes blank out when disabled.
        if (pane->pixmap().isNull())
            pane->setText(enabled ? ToQString(m_texts[id]) : QString());
    }
}
