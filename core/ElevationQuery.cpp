#include "core/ElevationQuery.h"

#include "model/text/Format.h"

namespace {

const wchar_t kPlacementKey[] = L"Appearance\\DlgProgress";

} // namespace

void ElevationQuery::Begin(size_t total)
{
    m_total = total;
    m_done = 0;
    m_invalid = 0;
    m_textShown = false;
    m_cancelled = false;
    m_progress = m_makeProgress ? m_makeProgress() : nullptr;
    if (m_progress && !m_progress->Start(m_caption, kPlacementKey, 0))
        m_progress.reset();
}

bool ElevationQuery::Step(const std::wstring& sourceName)
{
    if (!m_progress)
        return false;
    // Web sources answer slowly, local ones in microseconds: the text is drawn at most
    // every 50 ms, while Cancel is still looked at before every point.
    const auto now = m_clock();
    if (!m_textShown || now - m_lastText >= kTextInterval) {
        const int percent = m_total ? static_cast<int>((m_done * 100 + m_total / 2) / m_total) : 0;
        m_progress->SetText(StrFormat(L"%s\n%u of %Iu, invalid: %u", sourceName.c_str(),
                                      static_cast<unsigned>(m_done), m_total, m_invalid),
                            percent);
        m_lastText = now;
        m_textShown = true;
    }
    return Pumped();
}

bool ElevationQuery::Pumped()
{
    if (!m_cancelled && m_progress && m_progress->Pump())
        m_cancelled = true;
    return m_cancelled;
}

void ElevationQuery::Count(bool answered, unsigned pass)
{
    if (!answered) {
        // Only the first source counts a point as invalid; later ones take it back.
        if (pass == 0)
            ++m_invalid;
        return;
    }
    ++m_done;
    if (pass > 0 && m_invalid > 0)
        --m_invalid;
}

bool ElevationQuery::End(bool cancelled, size_t sourceCount)
{
    if (m_progress) {
        m_progress->Stop();
        m_progress.reset();
    }
    if (cancelled)
        return false;
    if (m_done < m_total) {
        m_message =
            StrFormat(L"Unable to obtain elevation for %Iu of %Iu points.", m_total - m_done, m_total);
        if (sourceCount < 2)
            m_message += L"\n\nConsider enabling additional data sources in Preferences (Elevation).";
    }
    return true;
}
