#include "platform/FilePieces.h"

#include <unistd.h>

#include <utility>

bool FilePieces::Write(std::string_view piece)
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_failed || m_pending.size() < kPendingPieces; });
    if (m_failed || m_closing)
        return false;
    std::string buffer;
    if (!m_spare.empty()) {
        buffer = std::move(m_spare.back());
        m_spare.pop_back();
    }
    buffer.assign(piece);
    m_pending.push_back(std::move(buffer));
    if (!m_writer.joinable())
        m_writer = std::thread(&FilePieces::Run, this);
    m_changed.notify_all();
    return true;
}

bool FilePieces::Finish()
{
    {
        const std::lock_guard lock(m_mutex);
        m_closing = true;
    }
    m_changed.notify_all();
    if (m_writer.joinable())
        m_writer.join();
    return !m_failed;
}

void FilePieces::Run()
{
    uint64_t unflushed = 0;
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_closing || !m_pending.empty(); });
        if (m_pending.empty())
            return; // closing, and everything is written
        std::string piece = std::move(m_pending.front());
        m_pending.pop_front();
        lock.unlock();
        bool ok = m_fd.WriteAll(piece.data(), piece.size());
        unflushed += piece.size();
        if (ok && unflushed >= kFlushEveryBytes) {
            ok = ::fdatasync(m_fd.Get()) == 0;
            unflushed = 0;
        }
        lock.lock();
        if (!ok) {
            m_failed = true;
            m_pending.clear();
            m_changed.notify_all();
            return;
        }
        m_spare.push_back(std::move(piece));
        m_changed.notify_all();
    }
}
