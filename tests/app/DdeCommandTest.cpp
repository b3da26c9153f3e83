/*
 * Checks the parser for command strings of the form [verb("argument",...)], both the parts it
 * extracts and the malformed texts it rejects as a whole.
 */
#include <gtest/gtest.h>

#include "app/DdeCommand.h"

namespace {

TEST(DdeCommandTest, ReadsTheShellsCommandStrings) {
    struct Case {
        std::string text;
        bool valid;
        std::string verb;
        std::vector<std::string> arguments;
    };
    // Empty parentheses are valid and give no arguments, but the parentheses themselves are
    // required. A trailing comma, a missing comma, an unquoted or unclosed argument, a missing
    // verb or missing brackets each make the result empty.
    const Case cases[] = {
        {"[open(\"/maps/city.pkv\")]", true, "open", {"/maps/city.pkv"}},
        {"[print(\"/maps/a b.pkv\")]", true, "print", {"/maps/a b.pkv"}},
        {"[printto(\"f.pkv\",\"Printer\",\"Driver\",\"Port\")]",
         true,
         "printto",
         {"f.pkv", "Printer", "Driver", "Port"}},
        {"[open()]", true, "open", {}},
        {"[open(\"city.pkv\",)]", false, "", {}},
        {"[open(\"city.pkv\"\"x\")]", false, "", {}},
        {"[open(city.pkv)]", false, "", {}},
        {"[open(\"city.pkv)]", false, "", {}},
        {"open(\"city.pkv\")", false, "", {}},
        {"[(\"city.pkv\")]", false, "", {}},
        {"[open]", false, "", {}},
        {"", false, "", {}},
    };
    for (const Case& c : cases) {
        std::optional<DdeCommand> command = DdeCommand::Parse(c.text);
        ASSERT_EQ(command.has_value(), c.valid) << c.text;
        // Rejected texts have no command to inspect, so their verb and arguments in the table are
        // placeholders.
        if (command) {
            EXPECT_EQ(command->verb, c.verb) << c.text;
            EXPECT_EQ(command->arguments, c.arguments) << c.text;
        }
    }
}

}  // namespace
