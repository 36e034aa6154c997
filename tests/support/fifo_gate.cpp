#include "support/fifo_gate.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

FifoGate::FifoGate(std::string path, std::string contents) : path_(std::move(path)), contents_(std::move(contents)) {
    ::unlink(path_.c_str());
    if (::mkfifo(path_.c_str(), 0600) != 0) std::perror("mkfifo");
    writer_ = std::thread([this] {
        const int fd = ::open(path_.c_str(), O_WRONLY);
        if (fd < 0) return;
        arrived_ = true;
        go_.acquire();
        for (std::size_t written = 0; written < contents_.size();) {
            const ssize_t count = ::write(fd, contents_.data() + written, contents_.size() - written);
            if (count <= 0) break;
            written += std::size_t(count);
        }
        ::close(fd);
    });
}

FifoGate::~FifoGate() {
    release();
    // A writer still waiting for a reader: a reader of the gate's own lets it through.
    int reader = -1;
    if (!arrived_) reader = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK);
    if (reader >= 0) {
        while (!arrived_) std::this_thread::yield();
        // Drained to the end, so that a writer of more than the pipe holds finishes.
        char sink[4096];
        for (ssize_t count; (count = ::read(reader, sink, sizeof sink)) != 0;) {
            if (count < 0 && errno != EAGAIN) break;
            if (count < 0) std::this_thread::yield();
        }
        ::close(reader);
    }
    writer_.join();
    ::unlink(path_.c_str());
}

void FifoGate::release() {
    if (!released_.exchange(true)) go_.release();
}
