// The desktop program: checks for a window system, builds the Qt
// application and then the program's application object, and runs it.
#include <QApplication>
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/KV99App.h"
#include "app/StartServices.h"
#include "platform/sound/QtSoundService.h"

namespace {

bool HasEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0';
}

// Without a display Qt would abort with a plugin message that does not say
// what to do.
bool HasDesktopSession() {
    return HasEnvironment("QT_QPA_PLATFORM") || HasEnvironment("DISPLAY") ||
           HasEnvironment("WAYLAND_DISPLAY");
}

void ExplainMissingDesktop(const char* program) {
    std::fprintf(stderr,
                 "kv99 is a desktop program and needs a desktop session (X11 or Wayland):\n"
                 "no DISPLAY or WAYLAND_DISPLAY is set.\n"
                 "To run it without a screen, give it a virtual one:\n"
                 "  xvfb-run -a -s \"-screen 0 1280x800x24\" %s data/demo.pkv\n",
                 program);
}

}  // namespace

int main(int argc, char** argv) {
    if (!HasDesktopSession()) {
        ExplainMissingDesktop(argv[0]);
        return 2;
    }
    QApplication qtApplication(argc, argv);
    fw::SetDefaultSoundService(&fw::QtSounds());
    std::vector<std::string> arguments(argv + 1, argv + argc);
    CKV99App application(SystemStartServices(), std::move(arguments));
    return application.Run();
}
