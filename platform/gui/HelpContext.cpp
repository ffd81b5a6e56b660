#include "platform/gui/HelpContext.h"

#include <atomic>
#include <mutex>

namespace {

std::atomic<uint32_t> g_fileDialogContext{0};
std::mutex g_handlerMutex;
std::function<void(uint32_t)> g_handler;
std::function<void(const std::wstring&)> g_namedHandler;

} // namespace

void SetFileDialogHelpContext(uint32_t context)
{
    g_fileDialogContext = context;
}

uint32_t GetFileDialogHelpContext()
{
    return g_fileDialogContext;
}

void SetHelpTopicHandler(std::function<void(uint32_t context)> handler)
{
    std::lock_guard lock(g_handlerMutex);
    g_handler = std::move(handler);
}

void ShowHelpTopic(uint32_t context)
{
    std::function<void(uint32_t)> handler;
    {
        std::lock_guard lock(g_handlerMutex);
        handler = g_handler;
    }
    if (handler)
        handler(context);
}

bool HasHelpTopicHandler()
{
    std::lock_guard lock(g_handlerMutex);
    return static_cast<bool>(g_handler);
}

void SetNamedHelpTopicHandler(std::function<void(const std::wstring& topic)> handler)
{
    std::lock_guard lock(g_handlerMutex);
    g_namedHandler = std::move(handler);
}

void ShowNamedHelpTopic(const std::wstring& topic)
{
    std::function<void(const std::wstring&)> handler;
    {
        std::lock_guard lock(g_handlerMutex);
        handler = g_namedHandler;
    }
    if (handler)
        handler(topic);
}

bool HasNamedHelpTopicHandler()
{
    std::lock_guard lock(g_handlerMutex);
    return static_cast<bool>(g_namedHandler);
}
