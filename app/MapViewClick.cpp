// CMapViewCE97: the short click, the hit test that selects the object under
// it or fills the Select-object list, and the point objects near a point.
#include <algorithm>
#include <cstdlib>

#include "app/AppBase.h"
#include "app/MapViewCE97.h"
#include "mapdata/SharedMap.h"
#include "platform/MessageService.h"
#include "platform/ui/VirtualKeys.h"
#include "res/CommandIds.h"

namespace {

constexpr int32_t kPointObjectBase = CPointObjectStore::kObjectIndexBase;
// The name index of an object without a name. It differs from kNoNameYet, which means that the hit
// test has not yet met an object with text.
constexpr uint32_t kNoName = 0x3FFFF;
// Point objects all share this one value, so equal values do not make two of them the same object.
constexpr uint32_t kPointObjectName = static_cast<uint32_t>(kPointObjectBase);
constexpr uint32_t kNoNameYet = static_cast<uint32_t>(-1);
constexpr std::size_t kNameCapacity = 256;
// The list keeps this far from the right edge and below the top.
constexpr int kDialogRightGap = 10;
constexpr int kDialogTopGap = 25;

std::string DisplayText(const CSharedMap& map, int32_t index) {
    // Zero-filled, so the text is empty if GetObjectName writes nothing.
    char text[kNameCapacity] = {};
    map.GetObjectName(text, index, sizeof text);
    return text;
}

}  // namespace

void CMapViewCE97::OnMapClick(int32_t x, int32_t y) {
    // A click during rendering is dropped, not queued.
    if (HasStateFlag(ES_RENDERING)) {
        return;
    }
    bool insertHeld = fw::IsKeyDown(fw::VK_INSERT);
    if (mouseMode == kModePointObjects && insertHeld) {
        m_ptPress = {x, y};
        Route().Execute(res::ID_NEW_POINT_OBJECT);
        return;
    }
    if (mouseMode != kModeSelect && mouseMode != kModePointObjects) {
        // Route picking, segments and jam marks answer their own modes.
        return;
    }
    fw::Point map = ToMap({static_cast<int16_t>(x), static_cast<int16_t>(y)});
    if (fw::IsKeyDown(fw::VK_CONTROL)) {
        CountObjectsOnly(map);
        return;
    }
    if (CAppBase* app = GetAppBase()) {
        // Vehicles are tested before map objects, and a hit ends the click with the current
        // selection untouched. A miss is stored too, which clears the vehicle clicked earlier.
        clickedVehicle = app->HitTestVehicle(map.x, map.y, scale);
        if (clickedVehicle != kNoObject) {
            return;
        }
    }
    HitTestAt(map);
    if (selection == kNoObject) {
        fw::Messages().Beep(fw::BeepType::Asterisk);
        return;
    }
    // HitTestAt opens the list only when it finds objects it cannot treat as one. The list is then
    // placed and shown, and the direct highlight is left out because the user has yet to choose.
    if (m_bSelectDlgUp != 0 && m_SelectDlg != nullptr) {
        PlaceSelectDialog();
        return;
    }
    SetSelection(selection);
    DrawSelectionHighlight();
}

// Ctrl+click tells by its sound whether one object lies under the mouse.
bool CMapViewCE97::CountObjectsOnly(const fw::Point& mapPt) {
    int32_t first = FindObjectAt(0, &mapPt, nullptr);
    if (first == kNoObject) {
        fw::Messages().Beep(fw::BeepType::Asterisk);
        return false;
    }
    // The search resumes one past the first hit. No hit gives one sound, two or more give another,
    // and exactly one stays silent. The selection does not change.
    if (FindObjectAt(static_cast<uint32_t>(first) + 1, &mapPt, nullptr) != kNoObject) {
        fw::Messages().Beep(fw::BeepType::Question);
    }
    return true;
}

// The list goes to the corner of the window away from the click.
void CMapViewCE97::PlaceSelectDialog() {
    int w = m_SelectDlg->width();
    int h = m_SelectDlg->height();
    int32_t middleX = (clientRect.left + clientRect.right) / 2;
    int32_t middleY = (clientRect.top + clientRect.bottom) / 2;
    // In a 640 by 440 window with a 200 by 150 list, a click at (100, 100) puts the list at (430,
    // 290), while a click at (500, 400) puts it at (0, 25). The caller must make sure the dialog
    // exists.
    int x = anchor.x <= middleX ? clientRect.right - w - kDialogRightGap : clientRect.left;
    int y = anchor.y <= middleY ? clientRect.bottom - h : clientRect.top + kDialogTopGap;
    m_SelectDlg->SelectFirst();
    m_SelectDlg->move(mapToGlobal(QPoint(x, y)));
    m_SelectDlg->show();
}

void CMapViewCE97::AddSelectLine(int32_t index) {
    const CSharedMap* map = MapWithObjects();
    if (map != nullptr && m_SelectDlg != nullptr) {
        m_SelectDlg->AddItem(DisplayText(*map, index), index);
    }
}

// The window is made first and counted as up only once it exists.
void CMapViewCE97::OpenSelectDialog(int32_t index, int32_t previous) {
    auto dialog = std::make_unique<CSelectObjectDlg>(*this);
    // On failure the up flag stays 0, so the next differing hit tries again.
    if (!dialog->CreateModeless()) {
        return;
    }
    m_SelectDlg = std::move(dialog);
    m_bSelectDlgUp = 1;
    // The new hit goes in ahead of the one before it: three different objects A, B and C are
    // listed as B, A, C.
    AddSelectLine(index);
    AddSelectLine(previous);
}

void CMapViewCE97::HitTestAt(const fw::Point& mapPt) {
    const CSharedMap* map = MapWithObjects();
    // Must be read before ClearSelection, which resets all of these flags.
    bool somethingShown =
        m_bSelectDlgUp != 0 || (overlayFlags & (OV_BLINK | OV_CROSS | OV_NAMEBOX)) != 0;
    ClearSelection(somethingShown);
    anchor = ToScreen(mapPt);
    selection = kNoObject;
    if (map == nullptr) {
        return;
    }
    uint32_t lastName = kNoNameYet;
    int32_t lastHit = kNoObject;
    // Merges parts of one named object and lists different ones. Suppose all hits have text:
    // object 10 with name 7 is selected, 11 with kNoName is skipped, and 12 with name 7 replaces
    // 10 as another part of it. Object 20 with name 9 then opens the list with 20 and 12, and 20
    // becomes the selection.
    auto visit = [&](int32_t hit, uint32_t name) {
        std::string text = DisplayText(*map, hit);
        if (lastName == kNoNameYet) {
            // Hits without text are passed over until the first one that has some.
            if (!text.empty()) {
                selection = hit;
                lastName = name;
            }
        } else if (name == kNoName) {
            // An unnamed part says nothing about which object is meant.
        } else if (lastName == kNoName || (name == lastName && name != kPointObjectName)) {
            selection = hit;
            lastName = name;
        } else {
            if (!text.empty()) {
                if (m_bSelectDlgUp == 0) {
                    OpenSelectDialog(hit, selection);
                } else {
                    AddSelectLine(hit);
                }
            }
            selection = hit;
            lastName = name;
        }
        // Kept for every hit, even a skipped one, as the fallback after both searches.
        lastHit = hit;
    };
    for (int32_t hit = FindObjectAt(0, &mapPt, nullptr); hit != kNoObject;) {
        visit(hit, map->GetObjectNameIndex(hit));
        int32_t next = map->NextObjectIndex(hit);
        hit = next < 0 ? kNoObject : FindObjectAt(static_cast<uint32_t>(next), &mapPt, nullptr);
    }
    const CPointObjectStore& store = map->m_PointObjects;
    for (int32_t offset = FindPointObjectNear(0, mapPt); offset != -1;) {
        // Adding the base moves the store's offset into the index range of point objects, so one
        // selection value can name either kind.
        visit(kPointObjectBase + offset, kPointObjectName);
        int32_t next = store.GetNextOffset(offset);
        offset = next < 0 ? -1 : FindPointObjectNear(next, mapPt);
    }
    // If no hit had any text, the last one is selected, so the caller does not take the click for
    // a miss.
    if (selection == kNoObject) {
        selection = lastHit;
    }
}

int32_t CMapViewCE97::FindPointObjectNear(int32_t start, const fw::Point& mapPt) {
    const CSharedMap* map = MapWithObjects();
    if (map == nullptr) {
        return -1;
    }
    const CPointObjectStore& store = map->m_PointObjects;
    // The reach grows with the scale but never drops below 4: scale 1000 gives 2 * 25 = 50, while
    // scale 40 gives 2 * 2 = 4. It applies to x and y separately, so the area is a square, and a
    // distance equal to the reach is outside.
    int32_t reach = 2 * std::max(scale / 40, 2);
    // A negative start, or one at or past the store's size, finds nothing.
    for (int32_t offset = start; offset >= 0 && offset < store.m_nSize;) {
        const PointObjectRec* record = store.RecordAt(offset);
        if (record == nullptr) {
            return -1;
        }
        fw::Point p = record->PointAt(0);
        // The subtraction is done in 64 bits because two distant 32-bit coordinates could
        // overflow.
        if (std::abs(int64_t{p.x} - mapPt.x) < reach && std::abs(int64_t{p.y} - mapPt.y) < reach) {
            return offset;
        }
        offset = store.GetNextOffset(offset);
    }
    return -1;
}
