/*
 * Routes boxes, beeps and file dialogs through two pointers: the service in force and the default
 * it falls back to. Both start at the headless service, which answers at once. Installing a
 * service moves the first pointer; installing a default moves the second, and the first too if it
 * was following. The scripted service records each request before looking in its queue for an
 * answer.
 */
#include "platform/MessageService.h"

#include <iostream>

#include "platform/RecursiveLock.h"
#include "platform/TextCodec.h"

namespace fw {
namespace {

// Without a window system: the box goes to the error stream and takes its
// first button, so nothing waits for an answer nobody can give.
class HeadlessMessageService : public MessageService {
public:
    int ShowMessage(std::string_view text, std::string_view caption, uint32_t style) override {
        std::cerr << ToUnicode(caption).toStdString() << ": " << ToUnicode(text).toStdString()
                  << '\n';
        return FirstButtonAnswer(style);
    }
    void Beep(BeepType) override {}
};

HeadlessMessageService g_headlessService;
MessageService* g_defaultService = &g_headlessService;
MessageService* g_service = &g_headlessService;

}  // namespace

int FirstButtonAnswer(uint32_t style) {
    // Icon bits are masked off first: 0x34 leaves 0x04, a yes/no box, so the answer is kIdYes.
    switch (style & kMbButtonMask) {
        case kMbAbortRetryIgnore:
            return kIdAbort;
        case kMbYesNoCancel:
        case kMbYesNo:
            return kIdYes;
        case kMbRetryCancel:
            return kIdRetry;
        default:
            return kIdOk;
    }
}

MessageService& Messages() {
    return *g_service;
}

void SetMessageService(MessageService* service) {
    g_service = service != nullptr ? service : g_defaultService;
}

void SetDefaultMessageService(MessageService* service) {
    // Compared before the default changes, as the old pointer would no longer match afterwards. A
    // separately installed service stays in force until SetMessageService(nullptr) picks up the
    // new default.
    bool followsDefault = g_service == g_defaultService;
    g_defaultService = service != nullptr ? service : &g_headlessService;
    if (followsDefault) {
        g_service = g_defaultService;
    }
}

int ScriptedMessageService::ShowMessage(std::string_view text, std::string_view caption,
                                        uint32_t style) {
    m_shown.push_back(
        {std::string(text), std::string(caption), style, RecursiveLock::HeldByThisThread()});
    if (m_answers.empty()) {
        return FirstButtonAnswer(style);
    }
    int answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

void ScriptedMessageService::Beep(BeepType type) {
    m_beeps.push_back(type);
}

std::optional<std::string> ScriptedMessageService::ChooseFile(const FileDialogRequest& request) {
    m_fileDialogs.push_back(request);
    if (m_files.empty()) {
        return std::nullopt;
    }
    // A queued nullopt is a scripted cancel, used up like a path.
    std::optional<std::string> path = std::move(m_files.front());
    m_files.pop_front();
    return path;
}

void ScriptedMessageService::Reset() {
    m_shown.clear();
    m_beeps.clear();
    m_answers.clear();
    m_fileDialogs.clear();
    m_files.clear();
}

}  // namespace fw
