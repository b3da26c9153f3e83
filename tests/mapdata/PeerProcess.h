#pragma once

#include <string>
#include <vector>

// A child program with pipes on its standard input and output, for the
// multi-process tests. Started with posix_spawn, which ThreadSanitizer
// leaves alone (its clone interception breaks the child of a threaded
// parent), so the tests run in the ThreadSanitizer build as well.
class PeerProcess {
public:
    PeerProcess(const std::string& program, const std::vector<std::string>& arguments);
    // Ends the child's input and waits for it.
    ~PeerProcess();
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    bool Started() const { return m_pid > 0; }
    // The next line the child printed, without its newline; false when none
    // came within `timeoutMs` or the output has ended.
    bool ReadLine(std::string& line, int timeoutMs);
    void Write(const std::string& text);
    void CloseInput();
    // Waits for the child to end: its exit code, or -1.
    int Wait();

private:
    // Appends what the child printed within `timeoutMs`; false for nothing.
    bool DrainOutput(int timeoutMs);

    int m_pid = -1;
    int m_input = -1;
    int m_output = -1;
    std::string m_buffer;
    int m_exitCode = -1;
};
