// CMapViewEngine: construction, reset, map attachment and working buffers.
#include "render/MapViewEngine.h"

#include <algorithm>

#include "common/BlockMemory.h"
#include "mapdata/InterfaceLanguage.h"
#include "mapdata/MapMessages.h"
#include "mapdata/SharedMap.h"
#include "platform/Cp1251.h"
#include "platform/Canvas.h"
#include "render/EngineHost.h"
#include "render/PathLabel.h"

namespace {

// Puts a map window's engine into its idle state and moves it from one map to another. AttachMap
// frees the old map's working buffers, resets the view, stores the new map pointer and sizes the
// new buffers by the largest object. The order is fixed: the reset nulls mapRef, and the sizing
// reads the drawn map through it. A failed allocation is reported to the user and followed by a
// request to quit.
constexpr uint16_t kPathLabelSize = sizeof(PathLabelRec);
constexpr uint16_t kPathPointSize = sizeof(PathPoint);
constexpr int32_t kLabelBoxesFirst = 100;
constexpr int32_t kLabelBoxesGrow = 50;
constexpr int32_t kPathLabelsFirst = 512;
constexpr int32_t kPathLabelsGrow = 256;
constexpr int32_t kPathPointsFirst = 1536;
constexpr int32_t kPathPointsGrow = 512;
constexpr int kQuitExitCode = 1;

fw::Point* AllocatePoints(uint64_t count) {
    // The count is 64-bit, so a 32-bit point total plus its spare cannot wrap before the
    // multiplication. The result may be null; callers test it.
    return static_cast<fw::Point*>(block_memory::Reallocate(nullptr, count * sizeof(fw::Point)));
}

// A buffer's capacity in points as the engine keeps it.
int32_t CountCapacity(uint64_t count) {
    // A count above INT32_MAX is kept as 2147483647, so the stored capacity never exceeds what was
    // allocated.
    return static_cast<int32_t>(std::min<uint64_t>(count, INT32_MAX));
}

// The points of the largest object: the header's figure, which a view
// file's prototype may have outgrown, or the largest object either map
// holds. No object can have more points than the drawn map has words, so
// a damaged header figure counts only up to that.
uint32_t LargestObjectPoints(const CSharedMap& attached, const CMapData& drawn) {
    // With a header figure of 5000 and 1200 coordinate words, 1200 goes on to the comparison with
    // both maps' largest objects.
    uint32_t fromHeader = std::min(attached.m_Header.maxObjectPoints, drawn.m_Header.coordWordCount);
    return std::max({fromHeader, attached.m_nMaxObjectWords, drawn.m_nMaxObjectWords});
}

}  // namespace

CMapViewEngine::CMapViewEngine() {
    SetElementSizes();
    ResetEngineState();
}

CMapViewEngine::~CMapViewEngine() { FreeMapBuffers(); }

void CMapViewEngine::SetElementSizes() {
    pathLabels.m_nElemSize = kPathLabelSize;
    pathPoints.m_nElemSize = kPathPointSize;
    labelBoxes.m_nElemSize = sizeof(LabelBox);
}

void CMapViewEngine::ResetViewState() { ResetEngineState(); }

// Not virtual: the constructor runs this directly.
void CMapViewEngine::ResetEngineState() {
    mapRef = nullptr;
    buttonDown = 0;
    // The qualified name runs the base version; a virtual call would come back here through
    // ResetViewState without end.
    CMapProjection::ResetViewState();
    overlayFlags = 0;
    // Clears bit 0 alone, the bit DrawMap tests before it draws the route: 3 becomes 2.
    routeShown &= static_cast<uint8_t>(~1);
    routeStart = kNoObject;
    routeFinish = kNoObject;
    selection = kNoObject;
    clickedVehicle = kNoObject;
    routeStartEnd = 0;
    routeFinishEnd = 1;
    selectedSegmentCount = 0;
    settingsLayer = 0;
    ClearStateFlags(ES_REDRAW | ES_RENDERING | ES_DRAWMAP);
    SetStateFlags(ES_RERENDER);
    EngineHost* host = GetEngineHost();
    // Without a host the display counts as grey.
    if (host != nullptr && host->IsColorDisplay()) {
        SetStateFlags(ES_COLOR);
    } else {
        ClearStateFlags(ES_COLOR);
    }
    dragTool = 1;
    backWidth = 0;
    backHeight = 0;
    playMode = 0;
    markerOn = 0;
    trailCount = 0;
    recording = 0;
    playFileActive = 0;
    markerPhase = 0;
    gpsPolling = 0;
    fixValid = 0;
    mouseMode = 0;
}

// Leaves both pointers null and both capacities 0, which DrawMap takes as having no map to draw.
void CMapViewEngine::FreeMapBuffers() {
    block_memory::Free(pointBuffer);
    pointBuffer = nullptr;
    block_memory::Free(pathBuffer);
    pathBuffer = nullptr;
    pathBufferCapacity = 0;
    pointBufferCapacity = 0;
    ownStyles.Clear();
    pathLabels.Clear();
    pathPoints.Clear();
    labelBoxes.Clear();
    SetElementSizes();
    if (playFile.IsOpen()) {
        playFile.Abort();
    }
}

// Returns 0 for the pointer already attached, a null pointer, a pointer to no map and a failed
// allocation. Passing null detaches the current map.
int16_t CMapViewEngine::AttachMap(CSharedMap** ref) {
    if (ref == mapRef) {
        return 0;
    }
    FreeMapBuffers();
    ResetViewState();
    if (ref == nullptr) {
        return 0;
    }
    mapRef = ref;
    CSharedMap* attached = *ref;
    if (attached == nullptr) {
        return 0;
    }
    if (!AllocateMapBuffers(*attached)) {
        ReportAttachFailure();
        return 0;
    }
    routeResult.LoadRouteFile(attached);
    return 1;
}

// Needs mapRef set to a map, since DrawnMap's result is used without a null test. On failure, what
// was allocated stays until the next FreeMapBuffers.
bool CMapViewEngine::AllocateMapBuffers(CSharedMap& attached) {
    const CMapData& drawn = *DrawnMap();
    uint32_t maxPts = LargestObjectPoints(attached, drawn);
    // The figure goes back into the shared map's header, so other readers of that map see it too.
    attached.m_Header.maxObjectPoints = maxPts;
    pointBuffer = AllocatePoints(uint64_t{maxPts} + kPointBufferSpare);
    if (pointBuffer == nullptr) {
        return false;
    }
    pointBufferCapacity = CountCapacity(uint64_t{maxPts} + kPointBufferSpare);
    overlayFlags |= OV_JAMS | OV_POINTS | OV_VEHICLES;
    mirrorW = static_cast<int32_t>(attached.m_Header.xMax);
    mirrorH = static_cast<int32_t>(attached.m_Header.yMax);
    UpdateMenuChecks();
    if (labelBoxes.Allocate(kLabelBoxesFirst, kLabelBoxesGrow) == 0 ||
        pathLabels.Allocate(kPathLabelsFirst, kPathLabelsGrow) == 0 ||
        pathPoints.Allocate(kPathPointsFirst, kPathPointsGrow) == 0) {
        return false;
    }
    // Allocated last, so a non-null pathBuffer means that pointBuffer and the three record arrays
    // were obtained as well. For 1200 points it holds 1225, and pointBuffer 1205.
    pathBuffer = AllocatePoints(uint64_t{maxPts} + kPathBufferSpare);
    if (pathBuffer == nullptr) {
        return false;
    }
    pathBufferCapacity = CountCapacity(uint64_t{maxPts} + kPathBufferSpare);
    return true;
}

void CMapViewEngine::ReportAttachFailure() {
    map_messages::ShowText(interface_language::IsEnglish()
                               ? "Not enough memory to open map view.\n\nApplication will be closed"
                               : "Слишком мало памяти для открытия вида карты.\n\n Приложение будет завершено"_cp1251);
    if (EngineHost* host = GetEngineHost()) {
        host->RequestQuit(kQuitExitCode);
    }
}
