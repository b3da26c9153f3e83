/*
 * Checks how message boxes are answered without a user: from a queued script, by the first button
 * of the style, or by the default service when none is installed.
 */
#include <gtest/gtest.h>

#include "platform/Cp1251.h"
#include "platform/MessageService.h"
#include "tests/support/TestEnvironment.h"

namespace {

using fw::BeepType;

TEST(ScriptedMessageServiceTest, RecordsBoxesAndAnswersFromTheScript) {
    fw::ScriptedMessageService service;
    service.QueueAnswer(fw::kIdNo);
    EXPECT_EQ(service.ShowMessage("first", "kv99", fw::kMbYesNo), fw::kIdNo);
    // The single queued answer is used up by now, so this box falls back to its first button.
    EXPECT_EQ(service.ShowMessage("second", "Error", fw::kMbOkCancel | fw::kMbIconStop), fw::kIdOk);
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
    // Icon flags share the style value with the button set and must not change the answer.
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

// Without the window layer a box must not wait for an answer: it takes its
// first button.
TEST(MessageServiceTest, TheDefaultWithoutWindowsTakesTheFirstButton) {
    fw::SetMessageService(nullptr);
    EXPECT_EQ(fw::Messages().ShowMessage("Active data not found", "kv99", fw::kMbYesNoCancel),
              fw::kIdYes);
    // The installed service is shared by the whole process, so it is put back for later tests.
    // EXPECT above does not return on failure, so this line is still reached.
    fw::SetMessageService(&test_env::Messages());
}

}  // namespace
