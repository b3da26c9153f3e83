/*
 * Routes sounds to a current service, which is the default unless another was installed; the
 * default itself is silent until replaced. Services are not owned and must outlive their
 * installation.
 */
#include "platform/SoundService.h"

namespace fw {
namespace {

class SilentSoundService : public SoundService {
public:
    bool PlayWaveAsync(const std::string&) override { return false; }
};

SilentSoundService g_silentService;
SoundService* g_defaultService = &g_silentService;
SoundService* g_service = &g_silentService;

}  // namespace

SoundService& Sounds() { return *g_service; }

void SetSoundService(SoundService* service) {
    g_service = service != nullptr ? service : g_defaultService;
}

void SetDefaultSoundService(SoundService* service) {
    // Tested before the default changes: a service installed on its own stays in force, while one
    // that was the default gives way to the new default.
    bool followsDefault = g_service == g_defaultService;
    g_defaultService = service != nullptr ? service : &g_silentService;
    if (followsDefault) {
        g_service = g_defaultService;
    }
}

}  // namespace fw
