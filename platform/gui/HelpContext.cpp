#include "platform/gui/HelpContext.h"

#include <atomic>
#include <mutex>

namespace {

std::atomic<uint32_t> g_fileDialogContext{0};
std::mutex g_handlerMutex;
std::function<void(uint32_t)> g_handler;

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
