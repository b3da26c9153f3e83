/*
 * Checks that the Qt message service shows a modal box with the given text and title and returns
 * the id of the pressed button. ShowMessage does not return until the box is closed, so each test
 * first queues a zero timer that finds the box and clicks it from inside the box's own event loop.
 * The fixture swaps the program-wide message service for the Qt one and puts the test service back
 * afterwards.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include "platform/Cp1251.h"
#include "platform/ui/QtMessageService.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Presses a button of the next modal message box once the nested loop runs.
void PressWhenShown(QMessageBox::StandardButton button) {
    // Must be called before ShowMessage, which blocks. The button has to be one that the style
    // puts in the box, since button() gives null for others.
    QTimer::singleShot(0, [button] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // A failed assertion here leaves only the lambda, not the test that queued it.
        ASSERT_NE(box, nullptr);
        box->button(button)->click();
    });
}

class QtMessageServiceTest : public testing::Test {
protected:
    void SetUp() override { fw::SetMessageService(&fw::QtMessages()); }
    // Runs after a failed test too, so later tests do not open real boxes.
    void TearDown() override { fw::SetMessageService(&test_env::Messages()); }
};

TEST_F(QtMessageServiceTest, AnswersWithThePressedButton) {
    struct Case {
        uint32_t style;
        QMessageBox::StandardButton press;
        int answer;
    };
    // The icon flags are combined with the button flags in two cases and must not change the
    // answer.
    const Case cases[] = {
        {fw::kMbOk, QMessageBox::Ok, fw::kIdOk},
        {fw::kMbOkCancel | fw::kMbIconExclamation, QMessageBox::Cancel, fw::kIdCancel},
        {fw::kMbYesNoCancel, QMessageBox::No, fw::kIdNo},
        {fw::kMbAbortRetryIgnore | fw::kMbIconStop, QMessageBox::Ignore, fw::kIdIgnore},
        {fw::kMbRetryCancel, QMessageBox::Retry, fw::kIdRetry},
    };
    for (const Case& c : cases) {
        PressWhenShown(c.press);
        EXPECT_EQ(fw::Messages().ShowMessage("Объект не приколот"_cp1251, "kv99", c.style),
                  c.answer)
            << "style " << c.style;
    }
}

TEST_F(QtMessageServiceTest, ShowsTheTextInUnicode) {
    QString seen;
    // Capturing the local by reference works because the timer fires while ShowMessage is still
    // running.
    QTimer::singleShot(0, [&seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seen = box->windowTitle() + "|" + box->text();
        // Without this click the box would stay open and ShowMessage would not return.
        box->button(QMessageBox::Ok)->click();
    });
    fw::Messages().ShowMessage("Не могу открыть прототип"_cp1251, "kv99", fw::kMbOk);
    EXPECT_EQ(seen, QString::fromUtf8("kv99|Не могу открыть прототип"));
}

}  // namespace
