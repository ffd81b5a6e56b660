/*
 * Turns help requests into queued calls that run on the application's event loop, where one help
 * window is made on first need and reused. The default-topic and context-help entry points only
 * choose a topic and go on through ShowTopic; ShowTopic and SetTopicContent hand a closure to
 * Post, which supplies the window. Closing acts at once on an existing window.
 */
#include "shell/help/CHelpSystem.h"

#include <QCoreApplication>
#include <QTimer>

#include "shell/help/CDlgHelp.h"
#include "shell/help/HelpTopicMap.h"

CHelpSystem::CHelpSystem(std::wstring defaultTopic)
    : m_provider(std::move(defaultTopic)), m_self(std::make_shared<CHelpSystem*>(this))
{
}

CHelpSystem::~CHelpSystem()
{
    *m_self = nullptr;
    delete m_dialog.data();
}

CDlgHelp* CHelpSystem::GetDialog() const
{
    return m_dialog.data();
}

CDlgHelp& CHelpSystem::EnsureDialog()
{
    if (!m_dialog) {
        m_dialog = new CDlgHelp(m_provider, m_owner.data());
        if (m_opener)
            m_dialog->SetExternalOpener(m_opener);
    }
    return *m_dialog;
}

// The timer holds only a weak reference, so a request still queued when the system is destroyed is
// dropped instead of reaching a dead object.
void CHelpSystem::Post(std::function<void(CDlgHelp&)> call)
{
    std::weak_ptr<CHelpSystem*> self = m_self;
    QTimer::singleShot(0, qApp, [self, call = std::move(call)] {
        const auto alive = self.lock();
        if (alive && *alive)
            call((*alive)->EnsureDialog());
    });
}

bool CHelpSystem::ShowTopic(const wchar_t* topic)
{
    if (!qApp)
        return false;
    // Copied now, since the caller's buffer may be gone when the call runs.
    std::wstring name = topic ? std::wstring(topic) : std::wstring();
    Post([name](CDlgHelp& dialog) {
        if (!name.empty())
            dialog.ShowTopic(name);
        dialog.Present();
    });
    return true;
}

bool CHelpSystem::ShowDefaultTopic()
{
    std::wstring topic;
    m_provider.GetDefaultTopic(topic);
    return ShowTopic(topic.c_str());
}

bool CHelpSystem::SetTopicContent(const std::wstring& topic, const std::wstring& markdown)
{
    if (!m_provider.SetContent(topic, markdown))
        return false;
    // Posting without a window would create one just to refresh it.
    if (m_dialog)
        Post([topic](CDlgHelp& dialog) { dialog.RefreshTopic(topic); });
    return true;
}

bool CHelpSystem::CloseHelp()
{
    if (m_dialog)
        m_dialog->showMinimized();
    return true;
}

bool CHelpSystem::ShowContextHelp(int kind, uint32_t context)
{
    switch (kind) {
    case kClose:
        return CloseHelp();
    case kContents:
        return ShowDefaultTopic();
    case kContext:
    case kContextPopup: {
        std::wstring topic;
        if (HelpTopicMap::FindTopic(context, topic))
            return ShowTopic(topic.c_str());
        return ShowDefaultTopic();
    }
    default:
        return false;
    }
}
