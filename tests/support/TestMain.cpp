// The main of every test binary: an offscreen Qt application, UTC as the
// time zone, KV99_ROOT and the settings in a fresh temporary folder, and the
// scripted message service, so no test touches the home folder or blocks.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdlib>
#include <ctime>

#include "platform/MessageService.h"
#include "tests/support/TestEnvironment.h"

namespace {
fw::ScriptedMessageService g_messages;
}

namespace test_env {
fw::ScriptedMessageService& Messages() { return g_messages; }
}  // namespace test_env

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("TZ", "UTC", 1);
    tzset();

    QTemporaryDir root(QDir::tempPath() + "/kv99-test-XXXXXX");
    if (!root.isValid()) {
        return 2;
    }
    setenv("KV99_ROOT", QFile::encodeName(root.path()).constData(), 1);
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, root.path() + "/settings");

    QApplication app(argc, argv);
    fw::SetMessageService(&g_messages);

    testing::InitGoogleTest(&argc, argv);
    int result = RUN_ALL_TESTS();
    fw::SetMessageService(nullptr);
    return result;
}
