#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include "platform/Cp1251.h"
#include "platform/MessageService.h"
#include "tests/support/TestEnvironment.h"

namespace {

using fw::BeepType;

TEST(ScriptedMessageServiceTest, RecordsBoxesAndAnswersFromTheScript) {
    fw::ScriptedMessageService service;
    service.QueueAnswer(fw::kIdNo);
    EXPECT_EQ(service.ShowMessage("first", "kv99", fw::kMbYesNo), fw::kIdNo);
    EXPECT_EQ(service.ShowMessage("second", "Error", fw::kMbOkCancel | fw::kMbIconStop),
              fw::kIdOk);
    service.Beep(BeepType::Asterisk);

    ASSERT_EQ(service.shown().size(), 2u);
    EXPECT_EQ(service.shown()[0].text, "first");
    EXPECT_EQ(service.shown()[1].caption, "Error");
    EXPECT_EQ(service.shown()[1].style, fw::kMbOkCancel | fw::kMbIconStop);
    EXPECT_EQ(service.beeps(), std::vector<BeepType>{BeepType::Asterisk});

    service.Reset();
    EXPECT_TRUE(service.shown().empty());
    EXPECT_TRUE(service.beeps().empty());
}

TEST(MessageServiceTest, FirstButtonOfEachButtonSet) {
    struct Case {
        uint32_t style;
        int answer;
    };
    const Case cases[] = {
        {fw::kMbOk, fw::kIdOk},
        {fw::kMbOkCancel | fw::kMbIconExclamation, fw::kIdOk},
        {fw::kMbAbortRetryIgnore, fw::kIdAbort},
        {fw::kMbYesNoCancel | fw::kMbIconQuestion, fw::kIdYes},
        {fw::kMbYesNo, fw::kIdYes},
        {fw::kMbRetryCancel, fw::kIdRetry},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fw::FirstButtonAnswer(c.style), c.answer) << "style " << c.style;
    }
}

// Presses a button of the next modal message box once the nested loop runs.
void PressWhenShown(QMessageBox::StandardButton button) {
    QTimer::singleShot(0, [button] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        box->button(button)->click();
    });
}

class QtMessageServiceTest : public testing::Test {
protected:
    void SetUp() override { fw::SetMessageService(nullptr); }
    void TearDown() override { fw::SetMessageService(&test_env::Messages()); }
};

TEST_F(QtMessageServiceTest, AnswersWithThePressedButton) {
    struct Case {
        uint32_t style;
        QMessageBox::StandardButton press;
        int answer;
    };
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
    QTimer::singleShot(0, [&seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seen = box->windowTitle() + "|" + box->text();
        box->button(QMessageBox::Ok)->click();
    });
    fw::Messages().ShowMessage("Не могу открыть прототип"_cp1251, "kv99", fw::kMbOk);
    EXPECT_EQ(seen, QString::fromUtf8("kv99|Не могу открыть прототип"));
}

}  // namespace
