#include "platform/FilePieces.h"

#include <unistd.h>

#include <system_error>
#include <utility>

bool FilePieces::Write(std::string_view piece)
{
    std::unique_lock lock(m_mutex);
    if (!m_started) {
        m_started = true;
        try {
            m_writer = std::thread(&FilePieces::WritePieces, this);
            m_flusher = std::thread(&FilePieces::FlushWritten, this);
        } catch (const std::system_error&) {
            // Without a flusher the closing flush takes everything.
        }
    }
    if (!m_writer.joinable()) {
        // No thread to be had: the piece is written here and now.
        if (!m_failed && !m_closing && m_fd.WriteAll(piece.data(), piece.size()))
            return true;
        m_failed = true;
        return false;
    }
    m_changed.wait(lock, [this] { return m_failed || m_pending.size() < kPendingPieces; });
    if (m_failed || m_closing)
        return false;
    std::string buffer;
    if (!m_spare.empty()) {
        buffer = std::move(m_spare.back());
        m_spare.pop_back();
    }
    // The copy is made unlocked, so that the writer can take the next piece meanwhile;
    // only this thread adds pieces, so the room waited for stays.
    lock.unlock();
    buffer.assign(piece);
    lock.lock();
    if (m_failed)
        return false;
    m_pending.push_back(std::move(buffer));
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
    if (m_flusher.joinable())
        m_flusher.join();
    return !m_failed;
}

void FilePieces::WritePieces()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_closing || !m_pending.empty(); });
        if (m_pending.empty())
            break; // closing, and everything is written
        std::string piece = std::move(m_pending.front());
        m_pending.pop_front();
        lock.unlock();
        const bool ok = m_fd.WriteAll(piece.data(), piece.size());
        lock.lock();
        if (!ok) {
            m_failed = true;
            m_pending.clear();
            break;
        }
        m_written += piece.size();
        m_spare.push_back(std::move(piece));
        m_changed.notify_all();
    }
    m_writerDone = true;
    m_changed.notify_all();
}

// Beside the writes rather than between them: a flush waits for the disk, and meanwhile
// the next pieces go on being written.
void FilePieces::FlushWritten()
{
    uint64_t flushed = 0;
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [&] { return m_writerDone || m_written - flushed >= kFlushEveryBytes; });
        if (m_writerDone)
            return; // the caller's own flush takes the rest
        const uint64_t written = m_written;
        lock.unlock();
        const bool ok = ::fdatasync(m_fd.Get()) == 0;
        lock.lock();
        if (!ok) {
            m_failed = true;
            m_pending.clear();
            m_changed.notify_all();
            return;
        }
        flushed = written;
    }
}
