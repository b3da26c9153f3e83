/*
 * Carries out the start-up steps on a freedesktop system: it writes registration files below the
 * user's generic data folder and links copies of the program through a shell command channel. The
 * desktop and service entries hold the path of the running executable, so writing them again
 * points them at the copy that runs now. Listening and handing over use the same channel name, one
 * as the receiving end and the other as the sender.
 */
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>
#include <memory>

#include "app/StartServices.h"
#include "platform/ui/ShellCommandChannel.h"

namespace {

// Creates missing folders and replaces the whole file. When the file can't be opened nothing is
// written and the caller is not told.
void WriteFile(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write(text);
    }
}

QString DataFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

// Needs the Qt application object to exist, as Qt derives the path from it.
QByteArray Program() {
    return QFile::encodeName(QCoreApplication::applicationFilePath());
}

class DesktopStartServices : public StartServices {
public:
    // The session bus comes with the automation objects; nothing to start yet.
    bool InitOle() override { return true; }

    bool IsColorDisplay() override {
        QScreen* screen = QGuiApplication::primaryScreen();
        // A screen of 8 bits or fewer counts as having no colour, and so does a missing screen; 24
        // bits pass.
        return screen != nullptr && screen->depth() > 8;
    }

    void RegisterShellFileTypes() override {
        WriteFile(DataFolder() + "/mime/packages/kv99.xml",
                  "<?xml version=\"1.0\"?>\n"
                  "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                  "  <mime-type type=\"application/x-kv99-document\">\n"
                  "    <comment>KV99 Document</comment>\n"
                  "    <glob pattern=\"*.pkv\"/>\n"
                  "  </mime-type>\n"
                  "</mime-info>\n");
        // The path is quoted so that spaces in it survive, and the desktop puts the chosen file in
        // place of %f. The print action differs only by /p.
        WriteFile(DataFolder() + "/applications/kv99.desktop",
                  "[Desktop Entry]\nType=Application\nName=Korvalis\nExec=\"" + Program() +
                      "\" %f\nMimeType=application/x-kv99-document;\nActions=Print;\n\n"
                      "[Desktop Action Print]\nName=Print\nExec=\"" +
                      Program() + "\" /p %f\n");
    }

    void UpdateRegistry() override {
        WriteFile(DataFolder() + "/dbus-1/services/KV99.Document.service",
                  "[D-BUS Service]\nName=KV99.Document\nExec=\"" + Program() + "\" /Automation\n");
    }

    bool ListenForShellCommands(std::function<bool(const std::string&)> handler) override {
        // Held in a member because the server has to outlive this call to go on receiving
        // commands.
        m_channel = std::make_unique<fw::ShellCommandServer>(std::move(handler));
        return m_channel->Listen(fw::ShellChannelName());
    }

    bool HandToRunningCopy(const std::string& command) override {
        return fw::SendShellCommand(fw::ShellChannelName(), command, kHandOverTimeoutMs);
    }

private:
    static constexpr int kHandOverTimeoutMs = 2000;

    std::unique_ptr<fw::ShellCommandServer> m_channel;
};

}  // namespace

StartServices& SystemStartServices() {
    // Built on the first call and the same object afterwards, so the channel stays open until the
    // program exits.
    static DesktopStartServices services;
    return services;
}
