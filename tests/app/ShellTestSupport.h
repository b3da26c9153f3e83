#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/KV99App.h"
#include "app/MainFrm.h"
#include "app/StartServices.h"
#include "tests/support/TestEnvironment.h"

namespace app_test {

// Start-up services that record what was asked and never touch the host.
class FakeStartServices : public StartServices {
public:
    bool InitOle() override {
        ++oleInits;
        return oleWorks;
    }
    bool IsColorDisplay() override { return colorDisplay; }
    void RegisterShellFileTypes() override { ++shellRegistrations; }
    void UpdateRegistry() override { ++registryUpdates; }
    bool ListenForShellCommands(std::function<bool(const std::string&)> handler) override {
        shellCommands = std::move(handler);
        return true;
    }
    bool HandToRunningCopy(const std::string& command) override {
        handedOver.push_back(command);
        return runningCopyTakes;
    }

    bool oleWorks = true;
    bool colorDisplay = true;
    int oleInits = 0;
    int shellRegistrations = 0;
    int registryUpdates = 0;
    bool runningCopyTakes = false;
    std::vector<std::string> handedOver;
    std::function<bool(const std::string&)> shellCommands;
};

// The application with a main frame whose load can be made to fail.
class TestApp : public CKV99App {
public:
    TestApp(StartServices& services, std::vector<std::string> arguments)
        : CKV99App(services, std::move(arguments)) {}

    bool frameFails = false;

protected:
    bool LoadFrame() override { return !frameFails && CKV99App::LoadFrame(); }
};

// Runs what the event loop would run next (deferred deletes of closed frames
// among it).
inline void DrainEvents() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A started application: a fresh message log, then the start with the
// arguments given.
class ShellTest : public testing::Test {
protected:
    void SetUp() override {
        test_env::Messages().Reset();
        fw::RecentFileList(CKV99App::kRecentFiles).WriteList();
    }
    void TearDown() override {
        app.reset();
        DrainEvents();
    }

    TestApp& Start(std::vector<std::string> arguments = {}) {
        app = std::make_unique<TestApp>(services, std::move(arguments));
        started = app->InitInstance();
        return *app;
    }
    CMainFrame& Frame() { return *app->MainFrame(); }

    FakeStartServices services;
    std::unique_ptr<TestApp> app;
    bool started = false;
};

}  // namespace app_test
