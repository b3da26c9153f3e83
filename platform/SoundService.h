#pragma once

#include <string>

// Wave files played asynchronously. Every sound the program plays goes
// through the current service, so tests replace it and a machine without an
// audio device simply stays silent.
namespace fw {

class SoundService {
public:
    virtual ~SoundService() = default;
    // Starts playing the wave file and returns at once. False when it cannot
    // play: no output device, a missing or bad file, or a sound of this
    // service still playing, which it leaves playing.
    virtual bool PlayWaveAsync(const std::string& path) = 0;
};

// The service in force: the default one unless a test installed its own.
SoundService& Sounds();

// Installs a service (not owned); null restores the default one.
void SetSoundService(SoundService* service);
// The default: the program installs its audio output here at start-up;
// without it nothing plays and every call answers false. Null restores that.
void SetDefaultSoundService(SoundService* service);

}  // namespace fw
