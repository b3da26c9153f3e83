#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Message boxes, beeps and file dialogs. Every one the program shows goes
// through the current service, so tests replace it and no test blocks on a
// modal window. Texts are code page 1251; paths are the file system's bytes.
namespace fw {

// Button sets and icons, combined in one style word with the classic values.
enum MessageStyle : uint32_t {
    kMbOk = 0x00,
    kMbOkCancel = 0x01,
    kMbAbortRetryIgnore = 0x02,
    kMbYesNoCancel = 0x03,
    kMbYesNo = 0x04,
    kMbRetryCancel = 0x05,
    kMbButtonMask = 0x0F,
    kMbIconStop = 0x10,
    kMbIconQuestion = 0x20,
    kMbIconExclamation = 0x30,
    kMbIconInformation = 0x40,
    kMbIconMask = 0xF0,
};

// The answers a message box returns.
enum MessageAnswer : int {
    kIdOk = 1,
    kIdCancel = 2,
    kIdAbort = 3,
    kIdRetry = 4,
    kIdIgnore = 5,
    kIdYes = 6,
    kIdNo = 7,
};

enum class BeepType { Plain, Exclamation, Asterisk, Question };

// The answer of the first button of a style's button set.
int FirstButtonAnswer(uint32_t style);

// What a file open or save dialog asks: a filter such as
// "KV99 Files (*.pkv)", and for saving the extension a bare name gets.
struct FileDialogRequest {
    enum class Kind { Open, Save };
    Kind kind = Kind::Open;
    std::string title;
    std::string fileName;  // the name offered at the start
    std::string filter;
    std::string defaultExtension;  // ".pkv"
};

class MessageService {
public:
    virtual ~MessageService() = default;
    virtual int ShowMessage(std::string_view text, std::string_view caption, uint32_t style) = 0;
    virtual void Beep(BeepType type) = 0;
    // The chosen path; none when cancelled. Without windows nothing is chosen.
    virtual std::optional<std::string> ChooseFile(const FileDialogRequest& /*request*/) {
        return std::nullopt;
    }
};

// The service in force: the default one unless a test installed its own.
MessageService& Messages();

// Installs a service (not owned); null restores the default one.
void SetMessageService(MessageService* service);
// The default: the window layer installs its dialogs here; without it boxes
// go to the error stream and take their first button. Null restores that.
void SetDefaultMessageService(MessageService* service);

// The test form: records every box and beep and answers from a script; with
// the script used up it answers with the first button of the box.
class ScriptedMessageService : public MessageService {
public:
    struct Shown {
        std::string text;
        std::string caption;
        uint32_t style;
        int locksHeld;  // RecursiveLock entries the showing thread held
    };

    int ShowMessage(std::string_view text, std::string_view caption, uint32_t style) override;
    void Beep(BeepType type) override;
    // Answers from the queued paths; with none queued the dialog is cancelled.
    std::optional<std::string> ChooseFile(const FileDialogRequest& request) override;

    void QueueAnswer(int answer) { m_answers.push_back(answer); }
    void QueueFile(std::optional<std::string> path) { m_files.push_back(std::move(path)); }
    void Reset();

    const std::vector<Shown>& shown() const { return m_shown; }
    const std::vector<BeepType>& beeps() const { return m_beeps; }
    const std::vector<FileDialogRequest>& fileDialogs() const { return m_fileDialogs; }

private:
    std::vector<Shown> m_shown;
    std::vector<BeepType> m_beeps;
    std::deque<int> m_answers;
    std::vector<FileDialogRequest> m_fileDialogs;
    std::deque<std::optional<std::string>> m_files;
};

}  // namespace fw
