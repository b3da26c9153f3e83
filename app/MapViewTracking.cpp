// CMapViewCE97: live tracking and track replay: the Marker, AutoSeek,
// Autorotation, Record and Play commands, the GPS poll, the replay step and
// the trail, course and proximity sounds of each fix.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "app/AppBase.h"
#include "app/MapViewCE97.h"
#include "common/NumericCast.h"
#include "mapdata/SharedMap.h"
#include "nav/FixGate.h"
#include "nav/TrackFile.h"
#include "platform/Cp1251.h"
#include "platform/DriveRoot.h"
#include "platform/MessageService.h"
#include "platform/SoundService.h"
#include "res/CommandIds.h"

namespace {

struct LanguagePair {
    const char* english;
    const char* russian;
};

const LanguagePair kAttention{"Attention!", "Внимание!"_cp1251};
const LanguagePair kMarkerWhileRecording{
    "Before using this command you must\nto disable track log writing",
    "Сначала отключите режим\nзаписи путевого журнала"_cp1251};
const LanguagePair kReplayEnds{"This command turn off\ntrack log playing",
                               "Эта команда отключит режим\nпросмотра путевого журнала"_cp1251};
const LanguagePair kPlayWhileRecording{
    "Before using this command you must\nto disable track writing",
    "Вначале отключите режим\nзаписи путевого журнала"_cp1251};
const LanguagePair kPlayWhileMarker{
    "Before using this command you must\nto disable current position marker",
    "Вначале отключите маркер текущего положения"_cp1251};

// A new position replaces the newest trail point when it lies at most this
// many whole metres from it.
constexpr int64_t kReplaceWithinMetres = 4;
constexpr uint8_t kLastMarkerPhase = 4;

// The checkpoint of the proximity sounds, in hundredths of the map's units
// per 100 m.
constexpr int32_t kCheckpointX = 21083;
constexpr int32_t kCheckpointY = 24032;

// The ring a fix must lie inside to reach a stage, as radius = k * factor /
// 75 map units, and the sound that stage plays.
struct ProximityRing {
    int32_t stage;
    int32_t factor;
    const char* wave;
};
constexpr ProximityRing kRings[] = {
    {1, 300, "cp1.wav"},
    {2, 200, "200m.wav"},
    {3, 100, "100m.wav"},
    {4, 50, "50.wav"},
};
constexpr int32_t kRingDivisor = 75;

const ProximityRing* RingOfStage(int32_t stage) {
    auto found = std::find_if(std::begin(kRings), std::end(kRings),
                              [stage](const ProximityRing& ring) { return ring.stage == stage; });
    return found != std::end(kRings) ? found : nullptr;
}

const char* InInterfaceLanguage(const LanguagePair& pair) {
    CAppBase* app = GetAppBase();
    return app == nullptr || app->m_bEnglish != 0 ? pair.english : pair.russian;
}

// A notice whose answer makes no difference.
void ShowNotice(const LanguagePair& text) {
    fw::Messages().ShowMessage(InInterfaceLanguage(text), InInterfaceLanguage(kAttention),
                               fw::kMbOkCancel);
}

}  // namespace

void CMapViewCE97::RegisterTrackingCommands() {
    OnCommand(res::ID_MARKER, [this] { OnMarker(); });
    OnCommand(res::ID_AUTOSEEK, [this] { OnAutoSeek(); });
    OnCommand(res::ID_AUTOROTATION, [this] { OnAutorotation(); });
    OnCommand(res::ID_RECORD, [this] { OnTrackRecord(); });
    OnCommand(res::ID_PLAY, [this] { OnTrackPlay(); });
}

void CMapViewCE97::SetCheckedFlag(uint8_t& flag, uint32_t command, bool on) {
    flag = on ? 1 : 0;
    CheckMenuItem(command, on);
}

void CMapViewCE97::AutoSeekOn() { SetCheckedFlag(autoSeek, res::ID_AUTOSEEK, true); }
void CMapViewCE97::AutoSeekOff() { SetCheckedFlag(autoSeek, res::ID_AUTOSEEK, false); }
void CMapViewCE97::AutoRotationOn() { SetCheckedFlag(autoRotation, res::ID_AUTOROTATION, true); }
void CMapViewCE97::AutoRotationOff() { SetCheckedFlag(autoRotation, res::ID_AUTOROTATION, false); }

// A replay starts and ends with an empty trail.
void CMapViewCE97::PlayOn() {
    trailCount = 0;
    SetCheckedFlag(playMode, res::ID_PLAY, true);
}

void CMapViewCE97::PlayOff() {
    trailCount = 0;
    SetCheckedFlag(playMode, res::ID_PLAY, false);
}

void CMapViewCE97::OnAutoSeek() { autoSeek != 0 ? AutoSeekOff() : AutoSeekOn(); }
void CMapViewCE97::OnAutorotation() { autoRotation != 0 ? AutoRotationOff() : AutoRotationOn(); }

void CMapViewCE97::OnMarker() {
    if (markerOn != 0) {
        if (recording != 0) {
            ShowNotice(kMarkerWhileRecording);
        } else {
            markerOn = 0;  // the next poll ends the live tracking
        }
        return;
    }
    EndReplayForLiveTracking();
    trailCount = 0;
    StartLiveTracking();
    AutoSeekOn();
    AutoRotationOn();
}

void CMapViewCE97::OnTrackRecord() {
    if (recording != 0) {
        markerOn = 0;  // the next poll ends the live tracking, recording included
        return;
    }
    if (markerOn == 0) {
        EndReplayForLiveTracking();
        StartLiveTracking();
    }
    recording = 1;
    CheckMenuItem(res::ID_RECORD, true);
}

void CMapViewCE97::OnTrackPlay() {
    if (playMode != 0) {
        playFile.Abort();  // the next replay step ends the replay
        return;
    }
    if (recording != 0) {
        ShowNotice(kPlayWhileRecording);
        return;
    }
    if (markerOn != 0) {
        ShowNotice(kPlayWhileMarker);
        return;
    }
    playFileActive = 1;
    // A log that does not open is found closed by the next replay step.
    const std::string log = fw::DriveRoot() + "/" + CGpsDriverLink::kTrackLogName;
    if (playFile.Open(log, fw::File::kModeRead | fw::File::kShareDenyNone)) {
        PlayOn();
        AutoSeekOn();
        AutoRotationOn();
    }
}

void CMapViewCE97::EndReplayForLiveTracking() {
    if (playMode == 0) {
        return;
    }
    ShowNotice(kReplayEnds);
    PlayOff();
    playFile.Abort();
    playFileActive = 0;
}

void CMapViewCE97::StartLiveTracking() {
    gpsPolling = 1;
    if (CAppBase* app = GetAppBase()) {
        app->LockDriver();
        ++m_nDriverHolds;
    }
    markerOn = 1;
    CheckMenuItem(res::ID_MARKER, true);
}

void CMapViewCE97::ReleaseDriverHold() {
    if (m_nDriverHolds == 0) {
        return;
    }
    --m_nDriverHolds;
    if (CAppBase* app = GetAppBase()) {
        app->UnlockDriver();
    }
}

void CMapViewCE97::EndLiveTracking() {
    gpsPolling = 0;
    fixValid = 0;
    recording = 0;
    CheckMenuItem(res::ID_MARKER, false);
    CheckMenuItem(res::ID_RECORD, false);
    AutoSeekOff();
    AutoRotationOff();
    ReleaseDriverHold();
    trailCount = 0;
}

void CMapViewCE97::PollGps() {
    if (DrawnMap() == nullptr || gpsPolling == 0) {
        return;
    }
    bool changed = true;
    if (markerOn != 0) {
        GpsFix fix{};
        fix.size = GpsFix::kRecordSize;
        CAppBase* app = GetAppBase();
        const int32_t result = app != nullptr ? app->ReadFix(&fix) : gps_result::kDriverMissing;
        if (result == gps_result::kDriverMissing) {
            markerOn = 0;
            gpsPolling = 0;
            fw::Messages().ShowMessage(CGpsDriverLink::DriverLoadingErrorText(),
                                       CGpsDriverLink::kDriverLoadingErrorCaption, fw::kMbOk);
        } else if (result <= gps_result::kNoData) {
            return;
        } else if (fix.time == lastFixStamp) {
            changed = false;
        } else if (!TakeNewFix(fix, result)) {
            return;
        }
    }
    if (markerOn == 0) {
        EndLiveTracking();
    }
    StepMarkerPhase(changed);
}

// A fix with a new time word: recorded whatever the driver said, shown when
// usable. False when nothing changed on the screen.
bool CMapViewCE97::TakeNewFix(const GpsFix& fix, int32_t result) {
    lastFixStamp = fix.time;
    CAppBase* app = GetAppBase();
    if (recording != 0 && app != nullptr) {
        app->WriteTrackRecord(&fix);
    }
    if (result == gps_result::kFix && fix_gate::HasUsableError(fix)) {
        ProcessFix(&fix);
        fixValid = 1;
        return true;
    }
    if (fixValid == 0) {
        return false;
    }
    fixValid = 0;
    return true;
}

// The live marker blinks through five phases and is drawn at the first two.
void CMapViewCE97::StepMarkerPhase(bool changed) {
    markerPhase = markerPhase >= kLastMarkerPhase ? 0 : static_cast<uint8_t>(markerPhase + 1);
    if (changed || markerPhase <= 1) {
        SetRedrawFlag();
    }
}

void CMapViewCE97::PlaybackStep() {
    if (playFileActive == 0 || DrawnMap() == nullptr) {
        return;
    }
    if (playFile.IsOpen()) {
        if (std::optional<GpsFix> record = track_file::ReadNextUsable(playFile)) {
            ProcessFix(&*record);
            markerPhase = markerPhase == 0 ? 1 : 0;
            SetRedrawFlag();
            return;
        }
    }
    playFile.Abort();
    playFileActive = 0;
    PlayOff();
    AutoSeekOff();
    AutoRotationOff();
    SetRedrawFlag();
}

void CMapViewCE97::ProcessFix(const GpsFix* fix) {
    const CSharedMap* map = DrawnMap();
    if (map == nullptr || map->m_Header.unitsPer100m == 0) {
        return;
    }
    const int64_t k = map->m_Header.unitsPer100m;
    map->GeoToMap(fix->longitude, fix->latitude, &trailX[0], &trailY[0]);
    const int64_t d = TruncateToInt32(
        0.5 + std::hypot(double(trailX[1]) - trailX[0], double(trailY[1]) - trailY[0]));
    if (trailCount == 0 || d * 100 / k > kReplaceWithinMetres) {
        std::memmove(&trailX[1], &trailX[0], (kTrailSize - 1) * sizeof trailX[0]);
        std::memmove(&trailY[1], &trailY[0], (kTrailSize - 1) * sizeof trailY[0]);
        trailCount = static_cast<uint8_t>(std::min<int>(trailCount + 1, kTrailSize));
    }
    courseDx = static_cast<float>(std::sin(fix->course));
    courseDy = static_cast<float>(-std::cos(fix->course));
    PlayProximitySound(k);
}

// Each sound plays once while the program runs, nearer and nearer the
// checkpoint; one that cannot play is tried again with the next fix.
void CMapViewCE97::PlayProximitySound(int64_t unitsPer100m) {
    ++m_nProximityStage;
    const double distance =
        std::hypot(double(trailX[0]) - double(kCheckpointX * unitsPer100m / 100),
                 double(trailY[0]) - double(kCheckpointY * unitsPer100m / 100));
    const ProximityRing* ring = RingOfStage(m_nProximityStage);
    const bool played = ring != nullptr &&
                        distance < double(unitsPer100m * ring->factor / kRingDivisor) &&
                        fw::Sounds().PlayWaveAsync(fw::DriveRoot() + "/sounds/" + ring->wave);
    if (!played) {
        --m_nProximityStage;
    }
}
