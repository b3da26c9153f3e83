/*
 * Passes a string resource or a ready text to the platform's message service; neither function
 * reports back how the box was closed.
 */
#include "mapdata/MapMessages.h"

#include "platform/MessageService.h"
#include "res/StringIds.h"
#include "res/StringTable.h"

namespace map_messages {

void ShowString(uint32_t stringId) {
    fw::Messages().ShowMessage(res::ResString(stringId), res::ResString(res::IDS_APP_TITLE),
                               fw::kMbOk);
}

void ShowText(const char* text) {
    fw::Messages().ShowMessage(text, res::ResString(res::IDS_APP_TITLE), fw::kMbOk);
}

}  // namespace map_messages
