/*
 * Keeps process-wide help state: an atomic context number, and two handlers that share one mutex.
 * The setters replace a handler under that mutex, while the Show functions copy it under the mutex
 * and run the copy after letting go.
 */
#include "platform/gui/HelpContext.h"

#include <atomic>
#include <mutex>

namespace {

std::atomic<uint32_t> g_fileDialogContext{0};
std::mutex g_handlerMutex;
std::function<void(uint32_t)> g_handler;
std::function<void(const std::wstring&)> g_namedHandler;

// Called outside the lock: the handler may ask for help again.
template <class Handler, class Arg> void CallHandler(const Handler& stored, const Arg& arg)
{
    // Declared outside the locked block so that the copy outlives the lock. std::mutex is not
    // recursive, so a handler run under it would hang on calling back into these functions.
    Handler handler;
    {
        std::lock_guard lock(g_handlerMutex);
        handler = stored;
    }
    // Calling an empty std::function would throw std::bad_function_call.
    if (handler)
        handler(arg);
}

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
    CallHandler(g_handler, context);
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
    CallHandler(g_namedHandler, topic);
}

bool HasNamedHelpTopicHandler()
{
    std::lock_guard lock(g_handlerMutex);
    return static_cast<bool>(g_namedHandler);
}
