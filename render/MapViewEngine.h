#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>

#include "common/RecordArray.h"
#include "mapdata/LayerStyleArray.h"
#include "nav/RouteResult.h"
#include "nav/RouteSearch.h"
#include "platform/CanvasTypes.h"
#include "platform/File.h"
#include "platform/Geometry.h"
#include "render/LabelBoxList.h"
#include "render/MapProjection.h"
#include "render/PolygonFiller.h"

namespace fw {
class Canvas;
class MonoBitmap;
}  // namespace fw

class CMapData;
class CSharedMap;
struct LayerStyleRec;
struct MapRenderPass;
struct ObjectRec;
struct PathLabelRec;
struct PathPoint;
struct VehicleRec;

// Bits of the state byte `stateFlags`.
inline constexpr uint8_t ES_REDRAW = 0x01;
inline constexpr uint8_t ES_RENDERING = 0x02;
inline constexpr uint8_t ES_RERENDER = 0x04;
inline constexpr uint8_t ES_DRAWMAP = 0x20;
inline constexpr uint8_t ES_COLOR = 0x40;

// Bits of the overlay byte `overlayFlags`.
inline constexpr uint8_t OV_BLINK = 0x01;
inline constexpr uint8_t OV_CROSS = 0x02;
inline constexpr uint8_t OV_NAMEBOX = 0x04;
inline constexpr uint8_t OV_TRACK = 0x08;
inline constexpr uint8_t OV_JAMS = 0x10;
inline constexpr uint8_t OV_SCALE = 0x20;
inline constexpr uint8_t OV_POINTS = 0x40;
inline constexpr uint8_t OV_VEHICLES = 0x80;

// Everything one map window needs to show one map: the projection, the back
// buffer, the renderer's working buffers, the selection, the window's GPS
// trail, route and selected road segments, its own layer styles, and the
// overlay and state bytes. The engine never owns the map: it holds the
// document's map pointer.
//
// Its code lies in several files:
//   MapViewEngine.cpp        construction, reset, map attachment and buffers
//   MapViewEngineTools.cpp   menu check marks and drag tools
//   MapViewEngineView.cpp    centre, scale, orientation, selection, view change
//   MapViewEngineSearch.cpp  the drawn map and the object search
//   MapViewEngineFill.cpp    the area fills through the polygon filler
//   MapViewEngineLines.cpp   street lines, one-way arrows, street-label paths
//   MapViewEnginePathLabels.cpp  street names lettered along those paths
//   MapViewEngineNames.cpp   the names of areas and point objects
//   MapViewEngineDraw.cpp    the renderer's steps and the symbol blit
//   MapViewEngineDrawLayer.cpp  the renderer's layers and objects
//   MapViewEnginePaint.cpp   the paint: back buffer, render decisions, overlay order
//   MapViewEngineOverlays.cpp  selected segments, point objects, scale bar, north arrow
//   MapViewEngineSelection.cpp the selection highlight, its name box and extent
//   MapViewEngineVehicles.cpp  the vehicles
//   MapViewEngineTracking.cpp  the GPS trail and marker, the automatic view
//                            that follows the position, the correction track
//   MapViewEngineHooks.cpp   the jam marks that the paint reaches (nothing
//                            drawn yet)
class CMapViewEngine : public CMapProjection {
public:
    static constexpr int kTrailSize = 25;
    static constexpr int kSegmentSlots = 120;
    static constexpr int32_t kNoObject = -1;
    static constexpr int32_t kNoAnchor = -1000;
    static constexpr uint8_t kNoPenSelected = 100;
    // Decode buffers hold this many points beyond the map's largest object.
    static constexpr int32_t kPointBufferSpare = 5;
    static constexpr int32_t kPathBufferSpare = 25;
    // Parts of one line that are drawn; the clipping stops at this many.
    static constexpr int32_t kLinePartSlots = 80;
    // Only lines of fewer points (the closing one counted) make street-label
    // paths.
    static constexpr int32_t kLabelledLinePoints = 128;

    CMapViewEngine();
    ~CMapViewEngine() override;

    void ResetViewState() override;

    // 1 when a new map was attached and its buffers were allocated, else 0.
    int16_t AttachMap(CSharedMap** ref);
    void FreeMapBuffers();
    void UpdateMenuChecks();
    // Checks or unchecks one item of the main window's menu; nothing without
    // a main window.
    static void CheckMenuItem(uint32_t command, bool checked);
    void SetMoverTool();
    void SetZoomerTool();
    void ShowScaleBar(bool on);
    void SetRedrawFlag();
    void SetSelection(int32_t index);
    // Brings the object with that name or that index into view and selects
    // it; 1 when found.
    int16_t ShowObject(int32_t nameCode, int32_t index);
    // Centres on the map point in `screen`, or in the client rectangle when
    // none is given; with `redraw` the view change is applied.
    void CenterOn(const fw::Point* mapPt, bool redraw, const fw::Rect* screen = nullptr);
    // kKeepCoordinate for any of the three leaves it as it is.
    void SetCenterAndScale(int32_t x, int32_t y, int32_t newScale);
    // Brings the window up to date after the projection changed: painted at
    // once on `dc`, or a deferred paint without one.
    void ApplyViewChange(fw::Canvas* dc);
    // The next pickable object from index `start` under a map point, or -1.
    // `buf` (null: pointBuffer) must hold as many points as pointBuffer.
    int32_t FindObjectAt(uint32_t start, const fw::Point* mapPt, fw::Point* buf);
    void SetOrientation(int32_t newOrientation);
    void GetCenterPoint(fw::Point* out) const;

    // The state byte is written by the map's worker thread as well, so its
    // bits change only through these atomic operations.
    void SetStateFlags(uint8_t bits) { stateFlags.fetch_or(bits); }
    void ClearStateFlags(uint8_t bits) { stateFlags.fetch_and(static_cast<uint8_t>(~bits)); }
    bool HasStateFlag(uint8_t bit) const { return (stateFlags.load() & bit) != 0; }

    // The map that `mapRef` points to, or null.
    CSharedMap* AttachedMap() const;
    // The map drawn and searched: the attached map's prototype when it is a
    // view-type map, else the attached map; null without one.
    CSharedMap* DrawnMap() const;
    // The drawn map when it holds objects and the working buffers are
    // there; null otherwise, which the drawing, search and anchor code take
    // as "no map".
    const CSharedMap* MapWithObjects() const;
    // The window's own styles when it has any, else the document map's.
    const CLayerStyleArray* ActiveStyles() const;
    // Screen pixels per map unit.
    float Zoom() const;

    // Back-buffer painting and overlays.
    // Renders the back buffer when the client size changed or a re-render
    // was asked for, then copies it to dc with the overlays over it; a
    // paint that arrives during a render only beeps.
    void PaintBackBuffer(fw::Canvas& dc);
    void DrawSelectedSegments(fw::Canvas& dc);
    void DrawPointObjects(fw::Canvas& dc);
    void DrawVehicles(fw::Canvas& dc, uint16_t hideBlinking);
    void DrawSelectedObject(fw::Canvas& dc);
    void DrawSelectionNameBox(fw::Canvas& dc);
    void DrawScaleBar(fw::Canvas& dc);
    void DrawNorthArrow(fw::Canvas& dc);
    // The map rectangle of the selection and the objects named with it; 0
    // without a selection.
    int16_t GetSelectedObjectExtent(fw::Rect* out);

    // The jam marks that the paint draws into a new picture. Virtual so
    // that tests see the call.
    virtual void DrawJamMarks(fw::Canvas& dc);

    // GPS tracking and the correction track.
    // The trail of kept positions and the course arrow at the newest, then
    // the view kept around the position; nothing without kept positions.
    void DrawPositionMarker(fw::Canvas& dc);
    // With AutoSeek or Autorotation: re-centres ahead of the position, and
    // turns the view toward the course, when the position or the
    // look-ahead point (screen) has left the window or the course points
    // far from up; 1 when the view changed.
    int16_t KeepPositionInView(const fw::Point* lookAhead);
    // A circle and cross per point of the drawn map's correction track,
    // sized by its error estimates; points that give no usable position or
    // size are left out.
    void DrawCorrectionTrack(fw::Canvas& dc) const;

    // The polygon filler: the rings (one after another in pts, ring r of
    // counts[r] points) filled inside the clip; nothing without a clip,
    // points or counts, and nothing while a fill runs already.
    void FillPolygon(fw::Canvas& dc, const fw::Brush& brush, const fw::Rect* clip,
                     const fw::Point* pts, const uint32_t* counts, uint16_t nRings);
    void FillArea(fw::Canvas& dc, const fw::Brush& brush, const fw::Rect* clip,
                  const fw::Point* pts, const uint32_t* counts, uint16_t nRings);

    // The map renderer and the object names.
    void DrawMap(fw::Canvas& dc, const fw::Rect* rect);
    void StretchSymbol(fw::Canvas& target, const fw::Point* centre, const fw::MonoBitmap& symbol,
                       int16_t dots);
    void DrawObjectNames(fw::Canvas& dc, const fw::Rect* rect, bool& stopNaming);

    // Street lines and street labels.
    // Draws the line object whose n map points are in pointBuffer (closed:
    // back to its first point, which pointBuffer must have room for) with
    // linePen1 (penMask bit 0, one-way arrows when `arrows`) and then
    // linePen2 (bit 1), clipped to visibleWindow through `path`; a named
    // line (name not kNoLabelName) of fewer than kLabelledLinePoints points
    // offers its parts to the street-label paths.
    static constexpr uint32_t kNoLabelName = 0x3FFFF;
    void DrawLineObject(fw::Canvas& dc, int32_t n, uint16_t closed, uint8_t penMask,
                        uint16_t arrows, uint32_t name, std::span<fw::Point> path,
                        int32_t layerIndex, const fw::Rect* lineBox);
    // Arrow heads at the ends of the screen segments of 25 pixels or more,
    // on their pieces inside clip.
    void DrawDirectionArrows(fw::Canvas& dc, const fw::Rect* clip, const fw::Point* pts, int32_t n);
    static void ReversePoints(PathPoint* pts, int16_t n);
    void DrawPathLabel(fw::Canvas& dc, PathLabelRec* path, const LayerStyleRec* style);

    int32_t dragTool = 1;
    // Holds the edge table from fill to fill and refuses a nested fill.
    PolygonFiller filler;
    fw::Rect clientRect;
    uint8_t overlayFlags = 0;
    uint8_t routeShown = 0;
    uint8_t buttonDown = 0;
    uint16_t settingsLayer = 0;
    fw::Point* pointBuffer = nullptr;
    fw::Point anchor{kNoAnchor, kNoAnchor};
    int32_t selection = kNoObject;
    int32_t clickedVehicle = kNoObject;
    // The back buffer, made compatible with the canvas painted on; it owns
    // its pixels, so it is the bitmap too.
    std::unique_ptr<fw::Canvas> backDC;
    // Where the overlays are composed while something moves; kept with the
    // back buffer's size, so a paint does not make a window-sized image anew.
    std::unique_ptr<fw::Canvas> composeDC;
    std::atomic<uint8_t> stateFlags{0};
    int32_t mouseMode = 0;
    uint8_t autoSeek = 0;
    uint8_t autoRotation = 0;
    uint8_t playMode = 0;
    uint8_t markerOn = 0;
    uint8_t trailCount = 0;
    uint8_t recording = 0;
    uint8_t playFileActive = 0;
    uint8_t markerPhase = 0;
    uint8_t gpsPolling = 0;
    uint8_t fixValid = 0;
    fw::File playFile;
    int32_t trailX[kTrailSize] = {};
    int32_t trailY[kTrailSize] = {};
    int32_t lastFixStamp = 0;
    float courseDx = 0;
    float courseDy = 0;
    CRouteSearch routeSearch;
    CRouteResult routeResult;
    int32_t routeStart = kNoObject;
    int32_t routeFinish = kNoObject;
    int16_t routeStartEnd = 0;
    int16_t routeFinishEnd = 1;
    int32_t selectedSegments[kSegmentSlots] = {};
    int16_t selectedSegmentCount = 0;
    CSharedMap** mapRef = nullptr;
    fw::Pen linePen1;
    fw::Pen linePen2;
    fw::Pen outlinePen;
    fw::Brush fillBrush;
    uint8_t penCache = kNoPenSelected;
    uint8_t labelsFull = 0;
    CLayerStyleArray ownStyles;
    fw::Rect visibleWindow;
    int32_t backWidth = 0;
    int32_t backHeight = 0;
    CRecordArray pathLabels;
    CRecordArray pathPoints;
    CLabelBoxList labelBoxes;
    fw::Point* pathBuffer = nullptr;
    int32_t pathBufferCapacity = 0;  // points
    // Points that pointBuffer holds; no record of more words is decoded
    // into it.
    int32_t pointBufferCapacity = 0;

private:
    enum class Offer { kNextPart, kDone };

    void MatchBackBufferToClient(const fw::Canvas& dc);
    bool BeginRequestedRender();
    void RenderBackBuffer();
    bool SomethingMoves() const;
    void DrawOverlays(fw::Canvas& target);
    void DrawSelectedSegment(fw::Canvas& dc, const CMapData& map, int32_t firstRoadObject,
                             int32_t entry);
    void DrawVehicle(fw::Canvas& dc, VehicleRec& vehicle, const fw::Font& symbolFont) const;
    void DrawSelectedPointObject(fw::Canvas& dc, const CSharedMap& map) const;
    void DrawSelectedMapObject(fw::Canvas& dc, const CSharedMap& map);
    // Calls visit(firstWord, object) for each object of the selection's
    // name group, in map order; defined where it is used.
    template <typename Visit>
    void VisitNameGroup(const CSharedMap& map, Visit visit) const;
    int32_t DecodeWithTolerance(const CMapData& map, uint32_t firstWord, const ObjectRec& object,
                                int32_t tolerance, fw::Rect* box) const;
    int32_t SelectionTolerance() const;

    void SelectRendererPen(fw::Canvas& dc, const fw::Pen& pen, uint8_t cacheId);
    void DrawBackground(fw::Canvas& dc, const MapRenderPass& pass);
    void DrawStreetLabels(fw::Canvas& dc, const MapRenderPass& pass);
    void StrokeParts(fw::Canvas& dc, std::span<const fw::Point> points,
                     std::span<const int16_t> counts, bool arrows);
    Offer OfferPart(std::span<const fw::Point> part, uint32_t name, int32_t layerIndex,
                    const fw::Rect& lineBox);
    Offer JoinPart(int32_t record, std::span<PathPoint> part);
    Offer AddPathRecord(std::span<const PathPoint> part, uint32_t name, int32_t layerIndex);
    // Positions of the trail that may be read.
    int32_t KeptPositions() const;
    // Turns to the orientation and centres on the map point, applying the
    // change; a turn that leaves offsets and scale as they were applied is
    // rendered again all the same.
    void TurnAndCenterOn(int32_t newOrientation, const fw::Point& centre);
    void ResetEngineState();
    void SetElementSizes();
    bool AllocateMapBuffers(CSharedMap& attached);
    void ReportAttachFailure();
    void RecomputeAnchor(const CSharedMap& map);
    fw::Point FirstPointIn(const fw::Point* points, int32_t n, const fw::Rect& window,
                           bool* found) const;
    // Decodes one object record into `buf` with only repeated points
    // dropped; 0 when the record does not fit the buffer.
    int32_t DecodeRecord(const CMapData& map, uint32_t firstWord, const ObjectRec& object,
                         fw::Point* buf) const;
    bool IsHitAt(const CMapData& map, uint32_t firstWord, const ObjectRec& object,
                 const fw::Point& p, int32_t tolerance, fw::Point* buf) const;
    bool IsPickable(const CMapData& map, int16_t layer, float zoom) const;
};
