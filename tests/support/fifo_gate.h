#pragma once
// A named pipe standing in for a file that a loader worker reads, to hold the worker at that
// read: the worker's open waits until the gate's writer is there, and its read until the test
// releases the file's bytes. The gate never leaves a worker waiting: at its end it releases the
// bytes and lets go of a writer no reader came for.
#include <atomic>
#include <semaphore>
#include <string>
#include <thread>

class FifoGate {
public:
    // Makes the pipe at path (the file there is replaced) and starts its writer.
    FifoGate(std::string path, std::string contents);
    ~FifoGate();
    FifoGate(const FifoGate&) = delete;
    FifoGate& operator=(const FifoGate&) = delete;

    // Whether a reader has opened the pipe: it now waits for release.
    bool readerArrived() const { return arrived_.load(); }
    // Writes the bytes and closes the pipe; the reader reads them whole.
    void release();

private:
    std::string path_;
    std::string contents_;
    std::atomic<bool> arrived_{false};
    std::atomic<bool> released_{false};
    std::binary_semaphore go_{0};
    std::thread writer_;
};
