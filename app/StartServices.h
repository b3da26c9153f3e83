#pragma once

#include <functional>
#include <string>

// What the start-up asks of the system, so tests can make each step fail or
// watch it without touching the user's data folder.
class StartServices {
public:
    virtual ~StartServices() = default;
    // The object services (the automation transport); false ends the start.
    virtual bool InitOle() = 0;
    // Whether the screen shows colour.
    virtual bool IsColorDisplay() = 0;
    // The desktop entry and MIME type of *.pkv with the open and print verbs.
    virtual void RegisterShellFileTypes() = 0;
    // The D-Bus service entry of the document server.
    virtual void UpdateRegistry() = 0;
    // Shell commands from the desktop and from later starts reach the
    // handler; false when another copy takes them already.
    virtual bool ListenForShellCommands(std::function<bool(const std::string&)> handler) = 0;
    // Hands a shell command to a copy that listens; true when it was done.
    virtual bool HandToRunningCopy(const std::string& command) = 0;
};

// The desktop's own: registration files under the user's data folder.
StartServices& SystemStartServices();
