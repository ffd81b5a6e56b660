// Writes a file's content in pieces as it is made. One thread of its own writes each piece
// and another flushes what is written to disk every few megabytes, so that the disk works
// while the rest is made and the closing flush waits only for the last pieces.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/FileDescriptor.h"

class FilePieces {
public:
    // Writes at the descriptor's position; `fd` must outlive the sink.
    explicit FilePieces(const FileDescriptor& fd) : m_fd(fd) {}
    ~FilePieces() { Finish(); }
    FilePieces(const FilePieces&) = delete;
    FilePieces& operator=(const FilePieces&) = delete;

    // Queues a copy of the piece, waiting while a few are still pending. False once any
    // write has failed: the content is then lost and making the rest is pointless.
    bool Write(std::string_view piece);
    // Waits until every piece is written; false when any write failed. The last pieces may
    // not be on disk yet: the caller's own flush is what makes the file safe.
    bool Finish();

    // Enough to keep the writer busy while the next piece is made.
    static constexpr size_t kPendingPieces = 4;
    static constexpr uint64_t kFlushEveryBytes = uint64_t(8) << 20;

private:
    void WritePieces();
    void FlushWritten();

    const FileDescriptor& m_fd;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::string> m_pending;
    std::vector<std::string> m_spare; // written pieces' buffers, for reuse
    uint64_t m_written = 0;
    bool m_started = false;
    bool m_closing = false;
    bool m_writerDone = false;
    bool m_failed = false;
    // Both started by the first piece.
    std::thread m_writer;
    std::thread m_flusher;
};
