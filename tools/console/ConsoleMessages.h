#pragma once

#include <string>
#include <string_view>

#include "platform/MessageService.h"

namespace console {

// Code page 1251 text as UTF-8, for the terminal.
std::string Utf8FromCp1251(std::string_view text);

// Message boxes of a tool without windows: each message goes to standard
// error and is answered with the box's first button.
class ConsoleMessageService : public fw::MessageService {
public:
    int ShowMessage(std::string_view text, std::string_view caption, uint32_t style) override;
    void Beep(fw::BeepType type) override;

    int Shown() const { return m_shown; }

private:
    int m_shown = 0;
};

}  // namespace console
