#pragma once
// A FIFO that tells whether the test's thread waited to open it, and then frees it.
//
// A program that opens a FIFO for reading the ordinary way waits for a writer for ever.
// While the feeder lives, a thread of its own watches the thread that made it: when
// that thread sleeps in an open call (the only way a FIFO makes a thread sleep there),
// the feeder records it, opens the other end, writes the bytes it was given and closes
// it, so that the waiting open returns and the test goes on. The test then asserts that
// nobody waited (readerWaited()) and, where it matters, that the fed bytes were not taken
// in. So a faulty program fails the test instead of hanging it. Nothing here depends on
// timing: the feeder looks at the thread's state, not at a clock.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

class FifoFeeder {
public:
    // Makes the FIFO at `path`; valid() says whether that worked.
    FifoFeeder(const QString &path, QByteArray bytes)
        : m_path(QFile::encodeName(path)), m_bytes(std::move(bytes)), m_watched(::gettid())
    {
        m_valid = ::mkfifo(m_path.constData(), 0600) == 0;
        if (m_valid)
            m_thread = std::thread([this] { watch(); });
    }
    ~FifoFeeder()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    FifoFeeder(const FifoFeeder &) = delete;
    FifoFeeder &operator=(const FifoFeeder &) = delete;

    bool valid() const { return m_valid; }
    // Whether the thread that made the feeder ever slept in an open call while it lived.
    bool readerWaited() const { return m_waited; }

private:
    // The system's view of the watched thread: asleep (interruptibly, as a FIFO's open
    // waits) inside open or openat.
    bool watchedWaitsInOpen() const
    {
        const std::string task = "/proc/self/task/" + std::to_string(m_watched);
        char state = 0;
        if (FILE *stat = std::fopen((task + "/stat").c_str(), "r")) {
            char line[1024] = {};
            const size_t length = std::fread(line, 1, sizeof line - 1, stat);
            std::fclose(stat);
            line[length] = 0;
            if (const char *end = std::strrchr(line, ')'); end && end[1] == ' ')
                state = end[2];
        }
        if (state != 'S')
            return false;
        long number = -1;
        if (FILE *syscall = std::fopen((task + "/syscall").c_str(), "r")) {
            if (std::fscanf(syscall, "%ld", &number) != 1)
                number = -1;
            std::fclose(syscall);
        }
        return number == SYS_openat || number == SYS_open;
    }

    void watch()
    {
        // A reader that is gone again by the time the bytes come must not end the test.
        sigset_t pipeSignal;
        sigemptyset(&pipeSignal);
        sigaddset(&pipeSignal, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
        while (!m_stop) {
            if (watchedWaitsInOpen()) {
                m_waited = true;
                // With a reader waiting this opens at once (without one it fails, ENXIO).
                const int writer = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (writer >= 0) {
                    const ssize_t written =
                        ::write(writer, m_bytes.constData(), size_t(m_bytes.size()));
                    (void)written;
                    ::close(writer);
                }
            }
            ::usleep(1000);
        }
    }

    QByteArray m_path;
    QByteArray m_bytes;
    pid_t m_watched;
    bool m_valid = false;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_waited{false};
    std::thread m_thread;
};
