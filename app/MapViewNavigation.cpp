// CMapViewCE97: the navigation commands: extent fits, the view history,
// zoom factors and the scale menu, scrolls, rotations and the navigation keys.
#include <QCursor>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/MapViewCE97.h"
#include "mapdata/SharedMap.h"
#include "platform/ui/VirtualKeys.h"
#include "res/CommandIds.h"
#include "res/ui/Menus.h"

namespace {

// Carries out the navigation commands by changing the scale, the centre or the orientation of the
// view. Registration binds command ids to handlers, which funnel into a few shared routines:
// FitBox for extents, ZoomOutBy and ZoomInBy for factors, ScrollBy for the four directions. These
// read or compute a centre, set the scale if needed and finish with CenterOn, while rotations go
// through SetOrientation. The scale counts 128ths of a map unit per pixel, so a larger value shows
// more of the map. The navigation keys share the same routines.
struct FactorItem {
    uint32_t id;
    float factor;
};

// RegisterNavigationCommands loops over this table, so a new row gets its handler there. Two steps
// of 1.41 nearly double the scale, by 1.988.
constexpr FactorItem kZoomOutItems[] = {
    {res::ID_ZOOM_OUT_1_4, 1.41f}, {res::ID_ZOOM_OUT_2, 2.0f},   {res::ID_ZOOM_OUT_4, 4.0f},
    {res::ID_ZOOM_OUT_8, 8.0f},    {res::ID_ZOOM_OUT_16, 16.0f}, {res::ID_ZOOM_OUT_32, 32.0f},
};
constexpr FactorItem kZoomInItems[] = {
    {res::ID_ZOOM_IN_1_4, 1.41f}, {res::ID_ZOOM_IN_2, 2.0f},   {res::ID_ZOOM_IN_4, 4.0f},
    {res::ID_ZOOM_IN_8, 8.0f},    {res::ID_ZOOM_IN_16, 16.0f}, {res::ID_ZOOM_IN_32, 32.0f},
};

// An id outside the table yields 0, which is no usable factor; the factor handlers are bound only
// to ids taken from these tables.
template <std::size_t N>
float FactorOf(const FactorItem (&items)[N], uint32_t id) {
    auto found = std::find_if(std::begin(items), std::end(items),
                              [id](const FactorItem& item) { return item.id == id; });
    return found != std::end(items) ? found->factor : 0.0f;
}

// The values index the columns of kScrollSteps, so both must keep the same order.
enum ScrollDirection { kUp, kDown, kRight, kLeft };

// Which map axis points to the screen's top, bottom, right and left, and
// which way, in each orientation.
struct AxisStep {
    bool alongX;
    int sign;
};
// Rows are orientations. In row 0 up lowers y; in row 1 up lowers x and right lowers y.
constexpr AxisStep kScrollSteps[4][4] = {
    {{false, -1}, {false, +1}, {true, +1}, {true, -1}},
    {{true, -1}, {true, +1}, {false, -1}, {false, +1}},
    {{false, +1}, {false, -1}, {true, -1}, {true, +1}},
    {{true, +1}, {true, -1}, {false, +1}, {false, -1}},
};

constexpr float kPopupDrop = 10;

// 2^31 semicircles make pi radians, so 1073741824 gives pi / 2. The product is formed in double
// and cannot overflow an integer.
double SemicirclesToRadians(int32_t value) { return value * std::numbers::pi / 2147483648.0; }

}  // namespace

void CMapViewCE97::RegisterNavigationCommands() {
    OnCommand(res::ID_MAP_EXTENT, [this] { OnMapExtent(); });
    OnCommand(res::ID_OBJ_EXTENT, [this] { OnObjExtent(); });
    OnCommand(res::ID_ROUTE_EXTENT, [this] { OnRouteExtent(); });
    OnCommand(res::ID_VIEW_BACK, [this] { OnViewBack(); });
    OnCommand(res::ID_VIEW_FORWARD, [this] { OnViewForward(); });
    for (const FactorItem& item : kZoomOutItems) {
        // The id is copied into the handler, because the loop's reference ends before the command
        // is ever used.
        OnCommand(item.id, [this, id = item.id] { OnZoomOutFactor(id); });
    }
    for (const FactorItem& item : kZoomInItems) {
        OnCommand(item.id, [this, id = item.id] { OnZoomInFactor(id); });
    }
    OnCommand(res::ID_ZOOM_IN, [this] { OnZoomIn(); });
    OnCommand(res::ID_ZOOM_OUT, [this] { OnZoomOut(); });
    OnCommand(res::ID_CHANGE_SCALE, [this] { OnChangeScale(); });
    OnCommand(res::ID_MOVE_UP, [this] { OnScrollUp(); });
    OnCommand(res::ID_MOVE_DOWN, [this] { OnScrollDown(); });
    OnCommand(res::ID_MOVE_RIGHT, [this] { OnScrollRight(); });
    OnCommand(res::ID_MOVE_LEFT, [this] { OnScrollLeft(); });
    OnCommand(res::ID_ROTATE_CW, [this] { OnRotateClockwise(); });
    OnCommand(res::ID_ROTATE_CCW, [this] { OnRotateCounterclockwise(); });
}

float CMapViewCE97::ZoomOutFactorOf(uint32_t id) { return FactorOf(kZoomOutItems, id); }
float CMapViewCE97::ZoomInFactorOf(uint32_t id) { return FactorOf(kZoomInItems, id); }

// Scales that fit a box of w by h map units into the window, the axes
// swapped in the quarter turns; `plusOne` rounds each candidate up by one.
// The larger candidate shows the whole box, the smaller fills the window.
void CMapViewCE97::FitBox(const fw::Rect& box, bool plusOne, bool fillWindow) {
    // The client sides are divisors below, so an empty window leaves the view unchanged.
    if (!HasClientArea()) {
        return;
    }
    double w = static_cast<double>(box.right) - box.left;
    float h = static_cast<float>(static_cast<double>(box.bottom) - box.top);
    double width = clientRect.right - clientRect.left;
    double height = clientRect.bottom - clientRect.top;
    bool turned = orientation == 1 || orientation == 3;
    // A box of 10000 by 6000 in an 800 by 600 window gives a = 1600 and b = 1280: 1600 shows it
    // all, 1280 crops its sides. Truncation can leave a scale slightly too small for the box,
    // which the added one makes up for.
    double a = std::trunc(128.0 * w / (turned ? height : width)) + (plusOne ? 1 : 0);
    double b = std::trunc(128.0 * h / (turned ? width : height)) + (plusOne ? 1 : 0);
    scale = LimitScale(fillWindow ? std::min(a, b) : std::max(a, b));
    // The sums are taken in 64 bits, since two large coordinates of the same sign could overflow
    // 32.
    fw::Point middle{static_cast<int32_t>((int64_t{box.left} + box.right) / 2),
                     static_cast<int32_t>((int64_t{box.top} + box.bottom) / 2)};
    CenterOn(&middle, true);
}

void CMapViewCE97::ZoomToMapExtent(int fill) {
    const CSharedMap* map = MapWithObjects();
    if (map == nullptr) {
        return;
    }
    const MapFileHeader& header = map->m_Header;
    fw::Rect box{static_cast<int32_t>(header.xMin), static_cast<int32_t>(header.yMin),
                 static_cast<int32_t>(header.xMax), static_cast<int32_t>(header.yMax)};
    // Only a fill of exactly 1 fills the window; other values show the whole map.
    FitBox(box, false, fill == 1);
}

void CMapViewCE97::OnObjExtent() {
    fw::Rect box;
    // The extent is asked for last, and the box is used only when that call reports success.
    if (selection == kNoObject || MapWithObjects() == nullptr || GetSelectedObjectExtent(&box) == 0) {
        return;
    }
    FitBox(box, true, false);
}

void CMapViewCE97::OnRouteExtent() {
    const CSharedMap* map = MapWithObjects();
    if ((routeShown & 1) == 0 || routeResult.GetCount() < 1 || map == nullptr) {
        return;
    }
    int32_t lonMin = 0;
    int32_t latMin = 0;
    int32_t lonMax = 0;
    int32_t latMax = 0;
    // The box comes in semicircles, while GeoToMap takes radians, hence the conversions below.
    routeResult.GetBox(&lonMin, &latMin, &lonMax, &latMax);
    fw::Rect box;
    map->GeoToMap(SemicirclesToRadians(lonMin), SemicirclesToRadians(latMax), &box.left, &box.bottom);
    map->GeoToMap(SemicirclesToRadians(lonMax), SemicirclesToRadians(latMin), &box.right, &box.top);
    // A route with no width is widened by one unit each way, so 500 to 500 becomes 499 to 501 and
    // the middle stays at 500.
    if (box.left == box.right) {
        --box.left;
        ++box.right;
    }
    if (box.top == box.bottom) {
        --box.top;
        ++box.bottom;
    }
    FitBox(box, true, false);
}

void CMapViewCE97::OnViewBack() {
    HistoryBack();
    ApplyViewChange(nullptr);
}

void CMapViewCE97::OnViewForward() {
    HistoryForward();
    ApplyViewChange(nullptr);
}

void CMapViewCE97::OnZoomOutFactor(uint32_t id) { ZoomOutBy(ZoomOutFactorOf(id)); }
void CMapViewCE97::OnZoomInFactor(uint32_t id) { ZoomInBy(ZoomInFactorOf(id)); }

void CMapViewCE97::ZoomOutBy(float factor) {
    if (mapRef == nullptr) {
        return;
    }
    fw::Point centre;
    // Read before the scale changes, so that the same map point stays in the middle of the window.
    GetCenterPoint(&centre);
    scale = LimitScale(std::trunc(scale * double{factor} + 0.5));
    CenterOn(&centre, true);
}

void CMapViewCE97::ZoomInBy(float factor) {
    if (mapRef == nullptr) {
        return;
    }
    fw::Point centre;
    GetCenterPoint(&centre);
    // Adding 0.5 before truncation rounds to the nearest scale. Zooming out from 128 by 1.41 gives
    // 180, and back in gives 127.66, rounded to 128 again.
    scale = LimitScale(std::trunc(scale / double{factor} + 0.5));
    CenterOn(&centre, true);
}

fw::MenuModel CMapViewCE97::ScaleMenu() const {
    fw::MenuModel menu = res::LoadMenu(res::IDR_SCALE_POPUP);
    menu.Enable(res::ID_OBJ_EXTENT, selection != kNoObject);
    menu.Enable(res::ID_ROUTE_EXTENT, (routeShown & 1) != 0 && routeResult.GetCount() > 0);
    // Index 0 is the forward end of the history and higher indexes lie further back. With three
    // entries, index 0 allows only back, index 1 both, index 2 only forward.
    menu.Enable(res::ID_VIEW_BACK, historyIndex < historyCount - 1);
    menu.Enable(res::ID_VIEW_FORWARD, historyIndex >= 1);
    return menu;
}

void CMapViewCE97::OnChangeScale() {
    QPoint at = QCursor::pos() + QPoint(0, static_cast<int>(kPopupDrop));
    TrackPopupMenu(ScaleMenu(), 0, at);
}

void CMapViewCE97::ScrollBy(int direction) {
    fw::Point centre;
    GetCenterPoint(&centre);
    bool vertical = direction == kUp || direction == kDown;
    int32_t side = vertical ? clientRect.bottom - clientRect.top : clientRect.right - clientRect.left;
    // A scroll moves by a third of the window's side: 600 pixels high gives 200, and at scale 256
    // the step is 256 * 200 / 128 = 400 map units.
    auto pixels = static_cast<int16_t>(side / 3);
    int32_t step = static_cast<int32_t>((int64_t{scale} * pixels) >> 7);
    // The mask keeps the row within the table's four orientations.
    const AxisStep& axis = kScrollSteps[orientation & 3][direction];
    (axis.alongX ? centre.x : centre.y) += axis.sign * step;
    CenterOn(&centre, true);
}

void CMapViewCE97::OnScrollUp() { ScrollBy(kUp); }
void CMapViewCE97::OnScrollDown() { ScrollBy(kDown); }
void CMapViewCE97::OnScrollRight() { ScrollBy(kRight); }
void CMapViewCE97::OnScrollLeft() { ScrollBy(kLeft); }

void CMapViewCE97::OnRotateClockwise() {
    if (mapRef != nullptr) {
        SetOrientation((orientation + 1) % 4);
    }
}

void CMapViewCE97::OnRotateCounterclockwise() {
    if (mapRef != nullptr) {
        // Adding 3 modulo 4 steps back by one without going negative: 0 becomes 3.
        SetOrientation((orientation + 3) % 4);
    }
}

// Page Up zooms in and Page Down out by a factor of 2, the arrows scroll, and other keys are
// ignored.
void CMapViewCE97::HandleNavigationKey(uint32_t virtualKey, uint32_t /*repeat*/, uint32_t /*flags*/) {
    switch (virtualKey) {
        case fw::VK_PRIOR:
            ZoomInBy(2.0f);
            break;
        case fw::VK_NEXT:
            ZoomOutBy(2.0f);
            break;
        case fw::VK_LEFT:
            OnScrollLeft();
            break;
        case fw::VK_UP:
            OnScrollUp();
            break;
        case fw::VK_RIGHT:
            OnScrollRight();
            break;
        case fw::VK_DOWN:
            OnScrollDown();
            break;
        default:
            break;
    }
}
