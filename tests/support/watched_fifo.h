#pragma once
// A named pipe in a temporary folder that notices when anything opens it for reading. A reader
// of a pipe blocks until a writer comes, so code that reads a file a page or a reply names would
// hang on it; the watcher plays that writer (and closes at once, so the reader sees an empty
// file and goes on), and records that the pipe was read.
#include <QTemporaryDir>
#include <QUrl>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

namespace velmora::testing {

class WatchedFifo {
public:
    WatchedFifo() : m_path(m_folder.filePath(QStringLiteral("watched-fifo"))) {
        if (!m_folder.isValid() || ::mkfifo(m_path.toLocal8Bit().constData(), 0600) != 0) {
            throw std::runtime_error("cannot make a named pipe");
        }
        m_watcher = std::jthread([this](std::stop_token stop) { watch(stop); });
    }
    ~WatchedFifo() {
        m_watcher.request_stop();
        m_watcher.join();
    }
    WatchedFifo(const WatchedFifo&) = delete;
    WatchedFifo& operator=(const WatchedFifo&) = delete;

    QString path() const { return m_path; }
    QString url() const { return QUrl::fromLocalFile(m_path).toString(); }
    // Whether anything has opened the pipe for reading so far.
    bool opened() const { return m_opened.load(); }

private:
    void watch(const std::stop_token& stop) {
        const std::string path = m_path.toStdString();
        while (!stop.stop_requested()) {
            // Opening the write end without blocking succeeds only while a reader has it open.
            const int writer = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0) {
                m_opened = true;
                ::close(writer);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    QTemporaryDir m_folder;
    QString m_path;
    std::atomic<bool> m_opened{false};
    std::jthread m_watcher;
};

} // namespace velmora::testing
