#pragma once

#include "platform/SoundService.h"

namespace fw {

// Plays through Qt Multimedia on the system's default audio output. Needs
// the Qt application object; its player goes with it.
SoundService& QtSounds();

}  // namespace fw
