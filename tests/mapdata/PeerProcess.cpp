/*
 * Runs a child program with pipes on its standard input and output and reads what it prints line
 * by line. DrainOutput moves bytes from the pipe into m_buffer for both ReadLine and Wait, so
 * output gathered while waiting can still be read afterwards. The destructor closes the output
 * after Wait, which still drains it.
 */
#include "tests/mapdata/PeerProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

extern char** environ;

namespace {

void CloseFd(int& fd) {
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

}  // namespace

PeerProcess::PeerProcess(const std::string& program, const std::vector<std::string>& arguments) {
    std::signal(SIGPIPE, SIG_IGN);  // a child that left must not end the test
    int toChild[2];
    int fromChild[2];
    if (::pipe2(toChild, O_CLOEXEC) != 0) {
        return;
    }
    if (::pipe2(fromChild, O_CLOEXEC) != 0) {
        ::close(toChild[0]);
        ::close(toChild[1]);
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // dup2 leaves the copies at 0 and 1 open across exec while the O_CLOEXEC originals close, so
    // the child keeps no write end of its own input.
    posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
    std::vector<std::string> all{program};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // argv points into the strings of `all`, so that vector must not change before the spawn.
    for (std::string& argument : all) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
        m_pid = pid;
    }
    posix_spawn_file_actions_destroy(&actions);
    ::close(toChild[0]);
    ::close(fromChild[1]);
    m_input = toChild[1];
    m_output = fromChild[0];
}

PeerProcess::~PeerProcess() {
    Wait();
    CloseFd(m_output);
}

bool PeerProcess::ReadLine(std::string& line, int timeoutMs) {
    for (;;) {
        std::size_t newline = m_buffer.find('\n');
        if (newline != std::string::npos) {
            line = m_buffer.substr(0, newline);
            m_buffer.erase(0, newline + 1);
            return true;
        }
        if (!DrainOutput(timeoutMs)) {
            return false;
        }
        // The wait is spent once: after a first chunk, just the bytes already in the pipe are
        // taken, and an unfinished line stays in m_buffer for the next call.
        timeoutMs = 0;
    }
}

void PeerProcess::Write(const std::string& text) {
    if (m_input >= 0) {
        [[maybe_unused]] ssize_t written = ::write(m_input, text.data(), text.size());
    }
}

void PeerProcess::CloseInput() { CloseFd(m_input); }

int PeerProcess::Wait() {
    CloseInput();
    while (m_pid > 0) {
        int status = 0;
        pid_t ended = ::waitpid(m_pid, &status, WNOHANG);
        // A failed waitpid and a child ended by a signal both give -1. Clearing m_pid makes a
        // second Wait return the stored code.
        if (ended == m_pid || ended < 0) {
            m_exitCode = ended == m_pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            m_pid = -1;
        } else {
            DrainOutput(50);  // a child blocked on a full pipe would never end
        }
    }
    return m_exitCode;
}

bool PeerProcess::DrainOutput(int timeoutMs) {
    pollfd ready{m_output, POLLIN, 0};
    if (m_output < 0 || ::poll(&ready, 1, timeoutMs) <= 0) {
        return false;
    }
    char chunk[65536];
    ssize_t got = ::read(m_output, chunk, sizeof chunk);
    if (got <= 0) {
        return false;
    }
    m_buffer.append(chunk, static_cast<std::size_t>(got));
    return true;
}
