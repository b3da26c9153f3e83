/*
 * Loads a GPS driver library on demand, calls its three entries and appends fixes to a track log.
 * The driver calls go through GuardedCall, which turns away re-entry, loads the library if needed
 * and counts a use around the entry. LockDriver and UnlockDriver move the same count, and the
 * library is unloaded when it returns to zero, so with no holder a single call both loads and
 * unloads it. Writing the track log needs no driver.
 */
#include "nav/GpsDriverLink.h"

#include <algorithm>
#include <string>

#include "mapdata/InterfaceLanguage.h"
#include "platform/Cp1251.h"
#include "platform/DriveRoot.h"
#include "platform/File.h"
#include "platform/MessageService.h"

namespace {

// One per entry, process-wide. Plain flags: they refuse re-entry on the UI
// thread (a timer firing while a driver window runs), not other threads.
int32_t g_readFixBusy = 0;
int32_t g_terminalBusy = 0;
int32_t g_optionsBusy = 0;

// The timers go on writing while a track-log error box is up; one box is
// enough.
bool g_trackErrorShown = false;

void ShowTrackError(const char* text, const char* caption) {
    // Errors that arrive while the box is up are dropped, not queued.
    if (g_trackErrorShown) {
        return;
    }
    g_trackErrorShown = true;
    fw::Messages().ShowMessage(text, caption, fw::kMbOk);
    g_trackErrorShown = false;
}

// By the English flag: the Russian text (code page 1251), then the English.
constexpr const char* kWriteErrorText[2] = {
    "\xCE\xF8\xE8\xE1\xEA\xE0 \xE7\xE0\xEF\xE8\xF1\xE8 \xEF\xF3\xF2\xE8.\n"
    "\xC7\xE0\xEF\xE8\xF1\xFC \xEE\xF2\xEA\xEB\xFE\xF7\xE5\xED\xE0",
    "Error writing track data.\nWriting disabled"};
constexpr const char* kWriteErrorCaption[2] = {"\xCE\xF8\xE8\xE1\xEA\xE0", "Error"};

}  // namespace

const char* CGpsDriverLink::DriverLoadingErrorText() {
    return interface_language::IsEnglish() ? "Driver loading error"
                                           : "Ошибка загрузки драйвера"_cp1251;
}

CGpsDriverLink::~CGpsDriverLink() { UnloadDriver(); }

int16_t CGpsDriverLink::LoadDriver() {
    fw::LibraryLoader& loader = fw::Libraries();
    m_hModule = loader.Load(fw::DriveRoot() + "/" + kLibraryName);
    if (m_hModule == nullptr) {
        m_hModule = loader.Load(kLibraryName);
    }
    if (m_hModule != nullptr) {
        m_pfnReadFix = loader.Bind(m_hModule, kReadFixOrdinal);
        m_pfnShowTerminal = loader.Bind(m_hModule, kTerminalOrdinal);
        m_pfnShowOptions = loader.Bind(m_hModule, kOptionsOrdinal);
    }
    // All or nothing: once this returns, a non-null handle means all three pointers are bound,
    // which is why GuardedCall tests the handle alone.
    if (m_pfnReadFix != nullptr && m_pfnShowTerminal != nullptr && m_pfnShowOptions != nullptr) {
        return 1;
    }
    UnloadDriver();
    return 0;
}

void CGpsDriverLink::UnloadDriver() {
    if (m_hModule != nullptr) {
        fw::Libraries().Release(m_hModule);
    }
    m_hModule = nullptr;
    m_pfnReadFix = nullptr;
    m_pfnShowTerminal = nullptr;
    m_pfnShowOptions = nullptr;
}

int32_t CGpsDriverLink::ReadFix(GpsFix* fix) {
    return GuardedCall(&CGpsDriverLink::m_pfnReadFix, g_readFixBusy, fix);
}

int32_t CGpsDriverLink::ShowDriverTerminal(void* owner) {
    return GuardedCall(&CGpsDriverLink::m_pfnShowTerminal, g_terminalBusy, owner);
}

int32_t CGpsDriverLink::ShowDriverOptions(void* owner) {
    return GuardedCall(&CGpsDriverLink::m_pfnShowOptions, g_optionsBusy, owner);
}

int32_t CGpsDriverLink::GuardedCall(fw::LibraryEntry CGpsDriverLink::*entry, int32_t& busy,
                                    void* argument) {
    if (busy != 0) {
        return 0;
    }
    busy = 1;
    if (m_hModule == nullptr && LoadDriver() == 0) {
        busy = 0;
        return gps_result::kDriverMissing;
    }
    // Counted before the call so that a nested call of another entry cannot unload the library
    // under this one: a fix read while the terminal runs takes the count from 1 to 2 and back to
    // 1, not to 0.
    ++m_nUseCount;
    const int32_t result = (this->*entry)(argument);
    busy = 0;
    ReleaseUse();
    return result;
}

void CGpsDriverLink::LockDriver() { ++m_nUseCount; }

void CGpsDriverLink::UnlockDriver() { ReleaseUse(); }

void CGpsDriverLink::ShowGpsStatusDialog() {
    // A hold that an exception from the dialog still gives back.
    struct Hold {
        CGpsDriverLink& link;
        explicit Hold(CGpsDriverLink& l) : link(l) { link.LockDriver(); }
        ~Hold() { link.UnlockDriver(); }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
    } hold(*this);
    RunGpsStatusDialog();
}

// Needs an earlier matching increment: from 0 the 16-bit count would wrap to 65535 and the library
// would stay loaded.
void CGpsDriverLink::ReleaseUse() {
    --m_nUseCount;
    if (m_nUseCount == 0) {
        UnloadDriver();
    }
}

uint16_t CGpsDriverLink::WriteTrackRecord(const GpsFix* fix) {
    if (fix->time == m_nLastWrittenStamp) {
        return 1;
    }
    // Recorded before the write, so a fix whose write fails is not tried again while its time
    // stays the same.
    m_nLastWrittenStamp = fix->time;
    fw::File file;
    if (!file.Open(fw::DriveRoot() + "/" + kTrackLogName,
                   fw::File::kModeCreate | fw::File::kModeNoTruncate | fw::File::kModeWrite |
                       fw::File::kShareDenyNone)) {
        ShowTrackError("Unable to open track log file", "Error");
        return 0;
    }
    // A size word above the record's own size would write the bytes after it
    // and misalign the file for every reader.
    const int16_t size = static_cast<int16_t>(fix->size);
    try {
        file.SeekToEnd();
        // A size of 200 writes 128 bytes and a size of 100 writes 100; 40000 turns negative as a
        // signed word and writes nothing. A skipped fix still counts as success.
        if (fix->time > 0 && size > 0) {
            file.Write(fix, std::min<std::size_t>(static_cast<std::size_t>(size),
                                                  GpsFix::kRecordSize));
        }
        // Closed inside the try so that a file exception raised on closing is reported as a write
        // error too.
        file.Close();
    } catch (const fw::FileException&) {
        const int english = interface_language::IsEnglish() ? 1 : 0;
        ShowTrackError(kWriteErrorText[english], kWriteErrorCaption[english]);
        file.Abort();
        return 0;
    }
    return 1;
}
