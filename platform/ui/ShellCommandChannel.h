#pragma once

#include <functional>
#include <memory>
#include <string>

class QLocalServer;

namespace fw {

// The per-user local socket through which the desktop's open and print
// commands reach the running copy of the program: one command text per
// line, answered "1" when the copy carried it out and "0" when not.
class ShellCommandServer {
public:
    using Handler = std::function<bool(const std::string& command)>;

    explicit ShellCommandServer(Handler handler);
    ~ShellCommandServer();
    ShellCommandServer(const ShellCommandServer&) = delete;
    ShellCommandServer& operator=(const ShellCommandServer&) = delete;

    // False when another copy listens already or the socket cannot be made.
    bool Listen(const std::string& name);

private:
    void Accept();

    Handler m_handler;
    std::unique_ptr<QLocalServer> m_server;
};

// The channel's name for this user.
std::string ShellChannelName();

// Hands a command to the copy listening on the name; true when it answered
// that it carried it out.
bool SendShellCommand(const std::string& name, const std::string& command, int timeoutMs);

}  // namespace fw
