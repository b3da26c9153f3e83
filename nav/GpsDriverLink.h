#pragma once

#include <cstdint>

#include "nav/GpsFix.h"
#include "platform/LibraryLoader.h"

// The program's side of the GPS driver library: loads it on demand, binds its
// three entries by ordinal, keeps it loaded while somebody holds it, refuses
// nested calls of an entry, and appends new fixes to the track log. The
// service object derives from it, so there is one per process.
class CGpsDriverLink {
public:
    // The library's file name, tried in the drive root folder first and then
    // by the system's library search.
    static constexpr const char* kLibraryName = "NMEA0183.so";
    static constexpr const char* kTrackLogName = "kv_0000.trk";
    static constexpr int kReadFixOrdinal = 2;
    static constexpr int kTerminalOrdinal = 3;
    static constexpr int kOptionsOrdinal = 4;
    // What a caller shows when a call answers -101 (the library is missing
    // or incomplete): the text in the interface language, and the caption.
    static const char* DriverLoadingErrorText();
    static constexpr const char* kDriverLoadingErrorCaption = "NMEA error";

    CGpsDriverLink() = default;
    virtual ~CGpsDriverLink();
    CGpsDriverLink(const CGpsDriverLink&) = delete;
    CGpsDriverLink& operator=(const CGpsDriverLink&) = delete;

    // 1 when the library is loaded with all three entries bound; else 0, and
    // nothing stays loaded.
    int16_t LoadDriver();
    void UnloadDriver();

    // The guarded calls: 0 at once while the same entry is already running,
    // -101 when the library is missing or incomplete, else the entry's result.
    // The caller sets the fix's size word to 128 first.
    int32_t ReadFix(GpsFix* fix);
    int32_t ShowDriverTerminal(void* owner);
    int32_t ShowDriverOptions(void* owner);

    // A holder keeps the library loaded between calls.
    void LockDriver();
    void UnlockDriver();

    // Runs the modal GPS status dialog, holding the library for its whole
    // life; released at the end when nobody else holds it.
    void ShowGpsStatusDialog();

    // Appends a new fix to the track log; 1 when done or nothing to do, 0 on
    // failure (after a message box).
    uint16_t WriteTrackRecord(const GpsFix* fix);

    int32_t m_nLastWrittenStamp = 0;
    fw::LibraryEntry m_pfnReadFix = nullptr;
    fw::LibraryEntry m_pfnShowTerminal = nullptr;
    fw::LibraryEntry m_pfnShowOptions = nullptr;
    fw::LibraryHandle m_hModule = nullptr;
    uint16_t m_nUseCount = 0;

protected:
    // The dialog lives above this layer: the application runs it, owned by
    // its main window. Without one there is nothing to show.
    virtual void RunGpsStatusDialog() {}

private:
    int32_t GuardedCall(fw::LibraryEntry CGpsDriverLink::*entry, int32_t& busy, void* argument);
    void ReleaseUse();
};
