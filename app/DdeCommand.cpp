/*
 * Splits a bracketed shell command into its verb and quoted arguments, refusing the whole text at
 * the first departure from that form.
 */
#include "app/DdeCommand.h"

namespace {

// Reads a quoted argument at `at`; the position after its closing quote, or
// npos when there is none.
size_t ReadQuoted(const std::string& text, size_t at, std::string& out) {
    if (at >= text.size() || text[at] != '"') {
        return std::string::npos;
    }
    size_t close = text.find('"', at + 1);
    if (close == std::string::npos) {
        return close;
    }
    out = text.substr(at + 1, close - at - 1);
    return close + 1;
}

}  // namespace

std::optional<DdeCommand> DdeCommand::Parse(const std::string& text) {
    if (text.size() < 4 || text.front() != '[' || text.substr(text.size() - 2) != ")]") {
        return std::nullopt;
    }
    size_t open = text.find('(');
    if (open == std::string::npos || open < 2) {
        return std::nullopt;
    }
    DdeCommand command{text.substr(1, open - 1), {}};
    // The index of the closing parenthesis. For [open("a")] it is 9: the verb is "open", the
    // argument starts at 6, and ReadQuoted returns 9, which ends the loop.
    const size_t end = text.size() - 2;
    size_t at = open + 1;
    while (at < end) {
        std::string argument;
        at = ReadQuoted(text, at, argument);
        if (at == std::string::npos || at > end) {
            return std::nullopt;
        }
        command.arguments.push_back(std::move(argument));
        // Another argument needs a comma before it, and a comma right before the parenthesis is
        // refused.
        if (at < end && (text[at] != ',' || ++at == end)) {
            return std::nullopt;
        }
    }
    return command;
}
