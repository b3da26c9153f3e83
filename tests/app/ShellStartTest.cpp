/*
 * Covers the ways a start can go: plain, on a file, on behalf of another program, as a second
 * copy, or ending early on a failure. The fake services are set up first, because InitInstance
 * consults them while it runs; their counters and records, the message log and the document list
 * then show which path was taken. A start that ends early returns false but leaves the application
 * object in place for inspection.
 */
#include <gtest/gtest.h>

#include "app/KV99Doc.h"
#include "mapdata/SharedMap.h"
#include "platform/ui/DocTemplate.h"
#include "res/CommandIds.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/ShellTestSupport.h"

namespace {

using app_test::ShellTest;

// A start that ends early may leave no document template; that counts as zero documents, so
// failure tests can ask without checking first.
size_t DocumentCount(const CKV99App& app) {
    return app.docTemplate() != nullptr ? app.docTemplate()->documents().size() : 0;
}

TEST_F(ShellTest, FailedObjectServicesShowTheirMessageAndEndTheStart) {
    services.oleWorks = false;
    Start();

    EXPECT_FALSE(started);
    ASSERT_EQ(test_env::Messages().shown().size(), 1u);
    EXPECT_EQ(
        test_env::Messages().shown()[0].text,
        "OLE initialization failed.  Make sure that the OLE libraries are the correct version.");
    EXPECT_EQ(test_env::Messages().shown()[0].caption, "kv99");
    EXPECT_EQ(app->MainFrame(), nullptr);
}

TEST_F(ShellTest, APlainStartShowsOneUntitledDocumentWithoutAMap) {
    Start();

    ASSERT_TRUE(started);
    ASSERT_EQ(DocumentCount(*app), 1u);
    auto& document = static_cast<CKV99Doc&>(*app->docTemplate()->documents()[0]);
    EXPECT_EQ(document.title(), "KV99-1");
    EXPECT_EQ(document.Map(), nullptr);
    EXPECT_TRUE(Frame().isVisible());
    EXPECT_EQ(services.registryUpdates, 1);
    EXPECT_EQ(services.shellRegistrations, 1);
    EXPECT_TRUE(app->m_NamesFont.has_value()) << "the service object's start-up step ran";
    EXPECT_TRUE(Frame().CurrentMenu().IsChecked(res::ID_COLOR_MODE));
    EXPECT_TRUE(test_env::Messages().shown().empty());
}

TEST_F(ShellTest, AGreyDisplayLeavesColorModeUnchecked) {
    services.colorDisplay = false;
    Start();

    ASSERT_TRUE(started);
    EXPECT_FALSE(Frame().CurrentMenu().IsChecked(res::ID_COLOR_MODE));
}

TEST_F(ShellTest, StartedByAnotherProgramItStaysHiddenYetRunsTheServiceStartUp) {
    for (const char* flag : {"-Embedding", "/Automation"}) {
        Start({flag});

        ASSERT_TRUE(started) << flag;
        EXPECT_FALSE(Frame().isVisible()) << flag;
        EXPECT_EQ(DocumentCount(*app), 0u) << flag;
        EXPECT_TRUE(app->m_NamesFont.has_value()) << flag;
        // The services object is shared by both rounds, so its counter would still show an update
        // made in the first.
        EXPECT_EQ(services.registryUpdates, 0) << flag;
        // Destroys this application before the next round constructs another, so two never exist
        // at once.
        app.reset();
    }
}

TEST_F(ShellTest, AFailedFrameLoadEndsTheStart) {
    // Built by hand because the failure flag must be set between construction and InitInstance,
    // which Start does in one go.
    app = std::make_unique<app_test::TestApp>(services, std::vector<std::string>{});
    app->frameFails = true;

    EXPECT_FALSE(app->InitInstance());
    EXPECT_EQ(app->MainFrame(), nullptr);
    EXPECT_EQ(DocumentCount(*app), 0u);
}

TEST_F(ShellTest, AStartOnAFileOpensItsMap) {
    std::string path = app_test::FreshFolder("maps") + "city.pkv";
    test_maps::WriteSampleMap(path);
    Start({path});

    ASSERT_TRUE(started);
    ASSERT_EQ(DocumentCount(*app), 1u);
    auto& document = static_cast<CKV99Doc&>(*app->docTemplate()->documents()[0]);
    EXPECT_EQ(document.title(), "city.pkv");
    ASSERT_NE(document.Map(), nullptr);
    EXPECT_EQ(document.Map()->m_pOwnerDoc, &document);
    // A file opened at the start enters the recent list just like one opened later.
    EXPECT_EQ(app->recentFiles().entries(), std::vector<std::string>{path});
}

// A damaged map: no document, the reader's and the open's messages, and the
// start ends.
TEST_F(ShellTest, AStartOnADamagedMapLeavesNoDocumentAndShowsItsMessages) {
    std::string path = app_test::FreshFolder("maps") + "damaged.pkv";
    test_maps::WriteFileBytes(path, std::vector<uint8_t>(300, 0x5A));
    Start({path});

    EXPECT_FALSE(started);
    EXPECT_EQ(DocumentCount(*app), 0u);
    ASSERT_FALSE(test_env::Messages().shown().empty());
    // The reader may report first, so only the last message is compared; it comes from the failed
    // open.
    EXPECT_EQ(test_env::Messages().shown().back().text, "Failed to open document.");
    EXPECT_TRUE(app->recentFiles().entries().empty());
}

TEST_F(ShellTest, ASecondStartHandsItsFileToTheRunningCopyAndEnds) {
    services.runningCopyTakes = true;
    // The file need not exist: this copy only passes the path on, wrapped in an open command, and
    // ends without opening it.
    Start({"/maps/city.pkv"});

    EXPECT_FALSE(started);
    EXPECT_EQ(services.handedOver, std::vector<std::string>{"[open(\"/maps/city.pkv\")]"});
    EXPECT_EQ(DocumentCount(*app), 0u);
}

TEST_F(ShellTest, ShellCommandsOpenMapsInTheRunningCopy) {
    std::string path = app_test::FreshFolder("maps") + "city.pkv";
    test_maps::WriteSampleMap(path);
    Start({"/dde"});
    ASSERT_TRUE(started);
    // The fake keeps the handler passed at the start. Calling an empty std::function would throw,
    // so its presence is asserted before the test plays the part of the shell.
    ASSERT_TRUE(services.shellCommands);
    EXPECT_EQ(DocumentCount(*app), 0u) << "a start for shell commands makes no document";

    EXPECT_TRUE(services.shellCommands("[open(\"" + path + "\")]"));
    EXPECT_EQ(DocumentCount(*app), 1u);
    EXPECT_FALSE(services.shellCommands("[print(\"" + path + "\")]")) << "no printing yet";
    // Text without the brackets and quotes is refused, and the unchanged count below shows that
    // neither refused command opened anything.
    EXPECT_FALSE(services.shellCommands("open " + path));
    EXPECT_EQ(DocumentCount(*app), 1u);
}

}  // namespace
