/*
 * Checks that a command sent over a named channel reaches the listening server's callback and that
 * the callback's bool travels back to the sender. The server answers from this thread's event loop
 * while the sender waits for its reply, so the two run on different threads.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <atomic>
#include <thread>

#include "platform/ui/ShellCommandChannel.h"

namespace {

// The process id keeps test runs going on at the same time from meeting on one channel.
std::string TestChannelName() {
    return "kv99-channel-test-" + std::to_string(getpid());
}

// Sends from another thread while this one runs the server's events.
bool SendWhileServing(const std::string& command) {
    std::atomic<bool> done{false};
    bool answer = false;
    std::thread sender([&] {
        answer = fw::SendShellCommand(TestChannelName(), command, 2000);
        // Set after the answer is stored; the join below then makes the plain bool readable here.
        done = true;
    });
    while (!done) {
        // The time limit keeps the loop coming back to look at the flag.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    sender.join();
    return answer;
}

TEST(ShellCommandChannelTest, CommandsReachTheListeningCopyAndItsAnswerComesBack) {
    std::vector<std::string> received;
    fw::ShellCommandServer server([&received](const std::string& command) {
        received.push_back(command);
        return command.starts_with("[open(");
    });
    ASSERT_TRUE(server.Listen(TestChannelName()));

    EXPECT_TRUE(SendWhileServing("[open(\"/maps/city.pkv\")]"));
    // False is the callback's own answer here, not a failed delivery: the command still appears in
    // the received list.
    EXPECT_FALSE(SendWhileServing("[print(\"/maps/city.pkv\")]"));
    EXPECT_EQ(received, (std::vector<std::string>{"[open(\"/maps/city.pkv\")]",
                                                  "[print(\"/maps/city.pkv\")]"}));

    // The first server is still listening on the name, so a second one is refused.
    fw::ShellCommandServer second([](const std::string&) { return true; });
    EXPECT_FALSE(second.Listen(TestChannelName())) << "one copy takes the commands";
}

TEST(ShellCommandChannelTest, WithoutARunningCopyNothingIsHandedOver) {
    EXPECT_FALSE(fw::SendShellCommand(TestChannelName() + "-none", "[open(\"x\")]", 200));
}

}  // namespace
