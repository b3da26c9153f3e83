#pragma once

#include "platform/MessageService.h"

// What the common test main sets up for every test.
namespace test_env {

// The scripted message service installed for the whole run; a test that
// looks at it resets it first.
fw::ScriptedMessageService& Messages();

}  // namespace test_env
