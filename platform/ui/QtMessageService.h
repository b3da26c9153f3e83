#pragma once

#include "platform/MessageService.h"

namespace fw {

// Message boxes and file dialogs as Qt's modal windows; the application
// makes it the default service.
MessageService& QtMessages();

}  // namespace fw
