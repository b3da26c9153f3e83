/*
 * Passes one-line commands between copies of the program over a local socket. Listen claims the
 * name, and Accept wires each connection so that complete lines reach the handler and each gets a
 * reply line. SendShellCommand is the blocking client side, which waits for that reply.
 */
#include "platform/ui/ShellCommandChannel.h"

#include <unistd.h>

#include <QLocalServer>
#include <QLocalSocket>

namespace fw {
namespace {

// Longer lines are not commands of ours.
constexpr qint64 kMaxCommandBytes = 4096;

}  // namespace

ShellCommandServer::ShellCommandServer(Handler handler)
    : m_handler(std::move(handler)), m_server(std::make_unique<QLocalServer>()) {
    // Must be set before listen, which creates the socket with these access rights.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    QObject::connect(m_server.get(), &QLocalServer::newConnection, m_server.get(),
                     [this] { Accept(); });
}

ShellCommandServer::~ShellCommandServer() = default;

// The probe has to come before removeServer, which would otherwise take the socket file away from
// a copy that is still running.
bool ShellCommandServer::Listen(const std::string& name) {
    QString serverName = QString::fromStdString(name);
    QLocalSocket probe;
    probe.connectToServer(serverName);
    if (probe.waitForConnected(200)) {
        return false;
    }
    // Nobody answers: a socket file left by a copy that died.
    QLocalServer::removeServer(serverName);
    return m_server->listen(serverName);
}

void ShellCommandServer::Accept() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
            // One readyRead may bring several lines or part of one; a partial line stays buffered
            // until its end arrives.
            while (socket->canReadLine()) {
                QByteArray line = socket->readLine(kMaxCommandBytes).trimmed();
                socket->write(m_handler(line.toStdString()) ? "1\n" : "0\n");
            }
            // What is left has no line end yet, so past the limit the connection is dropped to
            // bound the buffer.
            if (socket->bytesAvailable() > kMaxCommandBytes) {
                socket->abort();
            }
        });
    }
}

std::string ShellChannelName() {
    // The user id keeps users apart: id 1000 gives "kv99-shell-1000".
    return "kv99-shell-" + std::to_string(getuid());
}

// The timeout applies to each wait, so the whole call can take longer. After the write, false may
// also mean a late reply, not that the command did not run.
bool SendShellCommand(const std::string& name, const std::string& command, int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(QString::fromStdString(name));
    if (!socket.waitForConnected(timeoutMs)) {
        return false;
    }
    socket.write(QByteArray::fromStdString(command) + "\n");
    if (!socket.waitForBytesWritten(timeoutMs)) {
        return false;
    }
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(timeoutMs)) {
            return false;
        }
    }
    return socket.readLine().trimmed() == "1";
}

}  // namespace fw
