/*
 * Carries values between a dialog's controls and its fields, in a direction fixed when the
 * exchange is built. A number that does not parse sets m_failed, and from then on each call
 * returns at once, so later fields keep their old values while those read before it are already
 * changed.
 */
#include "platform/ui/DataExchange.h"

#include <QWidget>
#include <charconv>
#include <optional>

#include "platform/MessageService.h"
#include "platform/TextCodec.h"
#include "platform/ui/Dialog.h"

namespace fw {
namespace {

std::optional<int32_t> ParseNumber(const std::string& text) {
    size_t begin = text.find_first_not_of(' ');
    size_t end = text.find_last_not_of(' ');
    if (begin == std::string::npos) {
        return std::nullopt;
    }
    int32_t value = 0;
    // Comes after the npos check, since end is npos too for an empty or all-space text. For " 42 "
    // begin is 1 and end is 2, so from_chars sees "42".
    const char* last = text.data() + end + 1;
    auto [stop, error] = std::from_chars(text.data() + begin, last, value);
    // The whole trimmed text must be one number in range: "12a" and "4 2" stop early, "+5" is
    // refused for its plus sign, and 3000000000 overflows int32_t.
    if (error != std::errc() || stop != last) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

void DataExchange::Text(uint32_t id, std::string& value) {
    if (m_failed) {
        return;
    }
    if (m_save) {
        value = m_dialog.ItemText(id);
    } else {
        m_dialog.SetItemText(id, value);
    }
}

void DataExchange::Number(uint32_t id, int32_t& value) {
    if (m_failed) {
        return;
    }
    if (!m_save) {
        m_dialog.SetItemText(id, std::to_string(value));
        return;
    }
    if (std::optional<int32_t> number = ParseNumber(m_dialog.ItemText(id))) {
        value = *number;
        return;
    }
    // The field keeps its old value; the focus moves after the message, so the user comes back to
    // the control to correct.
    m_failed = true;
    Messages().ShowMessage("Please enter an integer.", ToCp1251(m_dialog.windowTitle()), kMbOk | kMbIconExclamation);
    if (QWidget* control = m_dialog.Control(id)) {
        control->setFocus();
    }
}

void DataExchange::Check(uint32_t id, bool& value) {
    if (m_failed) {
        return;
    }
    if (m_save) {
        value = m_dialog.IsChecked(id);
    } else {
        m_dialog.SetChecked(id, value);
    }
}

void DataExchange::Radio(uint32_t firstId, int& index) {
    if (m_failed) {
        return;
    }
    std::vector<uint32_t> group = m_dialog.RadioGroupOf(firstId);
    if (m_save) {
        // Stays -1 when no button is checked; with the second of three checked the index is 1.
        index = -1;
        for (size_t i = 0; i < group.size(); ++i) {
            if (m_dialog.IsChecked(group[i])) {
                index = static_cast<int>(i);
            }
        }
        return;
    }
    for (size_t i = 0; i < group.size(); ++i) {
        m_dialog.SetChecked(group[i], static_cast<int>(i) == index);
    }
}

void DataExchange::Selection(uint32_t id, int& index) {
    if (m_failed) {
        return;
    }
    if (m_save) {
        index = m_dialog.CurrentSelection(id);
    } else {
        m_dialog.SetCurrentSelection(id, index);
    }
}

}  // namespace fw
