/*
 * Serves message boxes and file choices as modal Qt windows, each call blocking until the user
 * answers. A message's style word is read through two masks, one choosing the buttons with their
 * answers and the other the icon. The button pressed is then looked up in the same list to find
 * the answer to return.
 */
#include "platform/ui/QtMessageService.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <vector>

#include "platform/TextCodec.h"

namespace fw {
namespace {

struct ButtonChoice {
    QMessageBox::StandardButton button;
    int answer;
};

// The order of the entries matters: ShowMessage makes the first one the default button. An
// unlisted style gets a lone OK, so the list is never empty and front() may be called on it.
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

// A modal QMessageBox, whose nested loop keeps timers firing.
class QtMessageService : public MessageService {
public:
    int ShowMessage(std::string_view text, std::string_view caption, uint32_t style) override {
        // NoButton leaves the box bare, so the loop below adds just the buttons whose answers are
        // known.
        QMessageBox box(IconOf(style), ToUnicode(caption), ToUnicode(text), QMessageBox::NoButton,
                        QApplication::activeWindow());
        std::vector<ButtonChoice> buttons = ButtonsOf(style);
        for (const ButtonChoice& choice : buttons) {
            box.addButton(choice.button);
        }
        box.setDefaultButton(buttons.front().button);
        auto pressed = static_cast<QMessageBox::StandardButton>(box.exec());
        // For kMbYesNo, pressing No matches the second entry and returns kIdNo.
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
        // The file name is decoded with Qt's file name encoding, not with ToUnicode like the title
        // and filter. The result goes back through the inverse, encodeName.
        QFileDialog dialog(QApplication::activeWindow(), ToUnicode(request.title),
                           QFile::decodeName(request.fileName.c_str()), ToUnicode(request.filter));
        dialog.setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        // AnyFile lets the user type a name that does not exist yet, which saving needs; opening
        // accepts an existing file only.
        dialog.setFileMode(saving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        QString suffix = ToUnicode(request.defaultExtension);
        // Drops one leading dot, so ".txt" and "txt" both give the suffix "txt".
        dialog.setDefaultSuffix(suffix.startsWith('.') ? suffix.mid(1) : suffix);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
            return std::nullopt;
        }
        return QFile::encodeName(dialog.selectedFiles().front()).toStdString();
    }
};

}  // namespace

MessageService& QtMessages() {
    // Built on the first call and kept until the program ends, so callers may hold the reference
    // but must not delete it.
    static QtMessageService service;
    return service;
}

}  // namespace fw
