#pragma once

#include <optional>
#include <string>
#include <vector>

// One shell command as the desktop sends it: [verb("arg1","arg2",...)],
// e.g. [open("/maps/city.pkv")] or [printto("file","printer","driver","port")].
struct DdeCommand {
    std::string verb;
    std::vector<std::string> arguments;

    // Nothing for text of another form.
    static std::optional<DdeCommand> Parse(const std::string& text);
};
