#include "platform/MessageService.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>

#include "platform/RecursiveLock.h"
#include "platform/TextCodec.h"

namespace fw {
namespace {

struct ButtonChoice {
    QMessageBox::StandardButton button;
    int answer;
};

std::vector<ButtonChoice> ButtonsOf(uint32_t style) {
    using B = QMessageBox;
    switch (style & kMbButtonMask) {
        case kMbOkCancel:
            return {{B::Ok, kIdOk}, {B::Cancel, kIdCancel}};
        case kMbAbortRetryIgnore:
            return {{B::Abort, kIdAbort}, {B::Retry, kIdRetry}, {B::Ignore, kIdIgnore}};
        case kMbYesNoCancel:
            return {{B::Yes, kIdYes}, {B::No, kIdNo}, {B::Cancel, kIdCancel}};
        case kMbYesNo:
            return {{B::Yes, kIdYes}, {B::No, kIdNo}};
        case kMbRetryCancel:
            return {{B::Retry, kIdRetry}, {B::Cancel, kIdCancel}};
        default:
            return {{B::Ok, kIdOk}};
    }
}

QMessageBox::Icon IconOf(uint32_t style) {
    switch (style & kMbIconMask) {
        case kMbIconStop:
            return QMessageBox::Critical;
        case kMbIconQuestion:
            return QMessageBox::Question;
        case kMbIconExclamation:
            return QMessageBox::Warning;
        case kMbIconInformation:
            return QMessageBox::Information;
        default:
            return QMessageBox::NoIcon;
    }
}

// The desktop form: a modal QMessageBox, whose nested loop keeps timers firing.
class QtMessageService : public MessageService {
public:
    int ShowMessage(std::string_view text, std::string_view caption, uint32_t style) override {
        QMessageBox box(IconOf(style), ToUnicode(caption), ToUnicode(text), QMessageBox::NoButton,
                        QApplication::activeWindow());
        std::vector<ButtonChoice> buttons = ButtonsOf(style);
        for (const ButtonChoice& choice : buttons) {
            box.addButton(choice.button);
        }
        box.setDefaultButton(buttons.front().button);
        auto pressed = static_cast<QMessageBox::StandardButton>(box.exec());
        for (const ButtonChoice& choice : buttons) {
            if (choice.button == pressed) {
                return choice.answer;
            }
        }
        // Closed without a button: the classic box answers Cancel when it has one.
        return buttons.size() == 1 ? buttons.front().answer : kIdCancel;
    }

    void Beep(BeepType) override { QApplication::beep(); }

    std::optional<std::string> ChooseFile(const FileDialogRequest& request) override {
        bool saving = request.kind == FileDialogRequest::Kind::Save;
        QFileDialog dialog(QApplication::activeWindow(), ToUnicode(request.title),
                           QFile::decodeName(request.fileName.c_str()), ToUnicode(request.filter));
        dialog.setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog.setFileMode(saving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        QString suffix = ToUnicode(request.defaultExtension);
        dialog.setDefaultSuffix(suffix.startsWith('.') ? suffix.mid(1) : suffix);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
            return std::nullopt;
        }
        return QFile::encodeName(dialog.selectedFiles().front()).toStdString();
    }
};

QtMessageService g_qtService;
MessageService* g_service = &g_qtService;

}  // namespace

int FirstButtonAnswer(uint32_t style) { return ButtonsOf(style).front().answer; }

MessageService& Messages() { return *g_service; }

void SetMessageService(MessageService* service) {
    g_service = service != nullptr ? service : &g_qtService;
}

int ScriptedMessageService::ShowMessage(std::string_view text, std::string_view caption,
                                        uint32_t style) {
    m_shown.push_back({std::string(text), std::string(caption), style, RecursiveLock::HeldByThisThread()});
    if (m_answers.empty()) {
        return FirstButtonAnswer(style);
    }
    int answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

void ScriptedMessageService::Beep(BeepType type) { m_beeps.push_back(type); }

std::optional<std::string> ScriptedMessageService::ChooseFile(const FileDialogRequest& request) {
    m_fileDialogs.push_back(request);
    if (m_files.empty()) {
        return std::nullopt;
    }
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
