/*
 * Keeps the state that the whole process shares: a fixed table of reference-counted maps, the
 * vehicle table, the interface language and the program's folder. The constructor publishes the
 * object through g_appBase, the map registry and the language binding, and the destructor discards
 * the maps before it withdraws those links. OpenMap shares a map that is already open or loads a
 * new one into a free slot, and CloseMap gives references back, following a view to its prototype.
 * The start-up steps run after construction, and InitProgramDir must come before any open that
 * relies on the program's folder.
 */
#include "app/AppBase.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <utility>

#include "app/AppFonts.h"
#include "render/VehicleRec.h"
#include "common/CaseTables.h"
#include "common/Transliteration.h"
#include "mapdata/InterfaceLanguage.h"
#include "mapdata/MapMessages.h"
#include "mapdata/MapPaths.h"
#include "mapdata/SharedMap.h"
#include "platform/Cp1251.h"
#include "platform/File.h"
#include "platform/MessageService.h"
#include "platform/ProgramDir.h"
#include "platform/Settings.h"
#include "res/StringIds.h"
#include "res/StringTable.h"

namespace {

CAppBase* g_appBase = nullptr;

constexpr int32_t kVehicleGrowBy = 100;
constexpr const char* kEnglishModeValue = "EnglishMode";
constexpr const char* kProductCaption = "Korvalis";
constexpr uint32_t kColorModeCommand = 32801;

}  // namespace

CAppBase* GetAppBase() {
    return g_appBase;
}

CAppBase::CAppBase() {
    InitTranslitTable();
    InitCaseTables();
    SetupVehicles();
    // Published only after SetupVehicles, which can throw: a constructor that throws gets no
    // destructor call, so pointers set earlier would be left dangling.
    g_appBase = this;
    SetMapRegistry(this);
    interface_language::BindFlag(&m_bEnglish);
}

// Views go first, so that no view outlives the prototype it draws.
CAppBase::~CAppBase() {
    for (bool views : {true, false}) {
        for (int slot = 0; slot < kMaxMaps; ++slot) {
            if (m_pMaps[slot] != nullptr && m_pMaps[slot]->IsViewType() == views) {
                // Discarded directly rather than through CloseMap, so references still counted do
                // not keep a map alive past the registry.
                DiscardSlot(slot);
            }
        }
    }
    interface_language::BindFlag(nullptr);
    // Another object may have registered itself since; its pointer must stay.
    if (GetMapRegistry() == this) {
        SetMapRegistry(nullptr);
    }
    if (g_appBase == this) {
        g_appBase = nullptr;
    }
}

void CAppBase::SetupVehicles() {
    m_Vehicles.m_nElemSize = sizeof(VehicleRec);
    if (m_Vehicles.Allocate(kVehicleCount, kVehicleGrowBy) == 0 ||
        m_Vehicles.SetCount(kVehicleCount) == 0) {
        throw std::bad_alloc();
    }
    for (int32_t i = 0; i < kVehicleCount; ++i) {
        // The no-position marks, rather than plain zeros, keep an unused entry from counting as a
        // vehicle at map point 0,0.
        VehicleRec empty = {};
        empty.x = VehicleRec::kNoPosition;
        empty.y = VehicleRec::kNoPosition;
        std::memcpy(m_Vehicles.GetAt(i), &empty, sizeof empty);
    }
}

CSharedMap* CAppBase::OpenMap(fw::Archive* archive, const char* name) {
    if (name == nullptr) {
        name = "";
    }
    // An empty name means the archive, so such a map is never shared by name. The search for an
    // open map comes before the search for a slot, so a full registry can still share what it
    // holds.
    if (*name != '\0') {
        if (CSharedMap* open = FindByFilePart(name)) {
            ++open->m_nRefCount;
            return open;
        }
    }
    int slot = FindSlot(nullptr);
    if (slot < 0) {
        return nullptr;
    }
    m_pMaps[slot] = new (std::nothrow) CSharedMap;
    if (m_pMaps[slot] == nullptr) {
        return nullptr;
    }
    return LoadIntoSlot(slot, archive, name);
}

CSharedMap* CAppBase::FindByFilePart(const char* name) const {
    std::string_view filePart = map_paths::FilePart(name);
    for (CSharedMap* map : m_pMaps) {
        if (map != nullptr && map_paths::FilePart(map->m_szFileName) == filePart) {
            return map;
        }
    }
    return nullptr;
}

// A null argument finds the first free slot, which is how OpenMap uses it; -1 means no match.
int CAppBase::FindSlot(const CSharedMap* map) const {
    const auto* found = std::find(std::begin(m_pMaps), std::end(m_pMaps), map);
    return found != std::end(m_pMaps) ? static_cast<int>(found - std::begin(m_pMaps)) : -1;
}

// The map stands in its slot while it loads, so a view file's prototype
// search sees it and takes other slots.
CSharedMap* CAppBase::LoadIntoSlot(int slot, fw::Archive* archive, const char* name) {
    CSharedMap& map = *m_pMaps[slot];
    bool loaded = false;
    if (*name == '\0') {
        loaded = archive != nullptr && map.LoadFromArchive(*archive, name) != 0;
        if (!loaded) {
            map_messages::ShowText("CAppBase::OpenMap\nLoad call failure");
        }
    } else if (fw::File file; file.Open(name, fw::File::kModeRead | fw::File::kShareDenyNone)) {
        // A file that opens but does not load ends the attempt; the program's folder is tried only
        // when the open itself fails.
        loaded = map.LoadFromFile(file, name) != 0;
    } else {
        // A path that does not fit is not tried at all, rather than cut
        // into the name of some other file.
        std::string inProgramDir = std::string(m_szProgramDir) + name;
        // At most 259 bytes pass, which leaves room for the terminator in a kPathSize buffer.
        loaded = inProgramDir.size() < kPathSize &&
                 file.Open(inProgramDir, fw::File::kModeRead | fw::File::kShareDenyNone) &&
                 map.LoadFromFile(file, inProgramDir.c_str()) != 0;
    }
    if (!loaded) {
        DiscardSlot(slot);
        return nullptr;
    }
    return &map;
}

// Empties the slot before the delete, so a registry search made during the map's destruction
// cannot find it. The count is ignored, and the slot must hold a map.
void CAppBase::DiscardSlot(int slot) {
    CSharedMap* map = std::exchange(m_pMaps[slot], nullptr);
    map->m_nRefCount = 0;
    delete map;
}

uint16_t CAppBase::CloseMap(CSharedMap* map) {
    if (map == nullptr) {
        return 1;
    }
    int slot = FindSlot(map);
    if (slot < 0) {
        return 0;
    }
    // With a count of 2, the first close leaves 1 and keeps the map; the second goes on to delete
    // it.
    if (map->m_nRefCount > 1) {
        --map->m_nRefCount;
        return 1;
    }
    // The view goes before the reference its prototype search took, so it
    // never outlives the prototype it draws.
    CSharedMap* prototype = map->m_pPrototype;
    DiscardSlot(slot);
    // Recurses along the prototype links until it meets a null or unregistered map, or one that
    // others still hold.
    CloseMap(prototype);
    return 1;
}

// Every document's map stands in the registry, and a view-type map's
// prototype is the one drawn, so this reaches every document's windows.
void CAppBase::UpdateAllMapViews() {
    for (CSharedMap* map : OpenDocumentMaps()) {
        CSharedMap* drawn = map->IsViewType() ? map->m_pPrototype : map;
        drawn->RedrawViews(0);
    }
}

// Tests each axis on its own, so the hit area is a square, and the lowest index wins where symbols
// overlap. The radius is half the minimum symbol size turned into map units, or half the symbol's
// own size if that is larger. With 16 pixels at scale 1280 the first is 16 * 1280 / 256 = 80; a
// symbolSize of 100 gives 50, so 80 is used, and a point 79 units away hits while one 80 away
// misses.
int16_t CAppBase::HitTestVehicle(int32_t x, int32_t y, int32_t scale) const {
    for (int32_t i = 0; i < kVehicleCount; ++i) {
        const VehicleRec vehicle = *m_Vehicles.At<VehicleRec>(i);
        if (!vehicle.HasPosition()) {
            continue;
        }
        // Widened to 64 bits because the product, like the coordinate differences below, can
        // overflow 32.
        int64_t radius = (int64_t{vehicle.minSymbolPixels} * scale) >> 8;
        radius = std::max<int64_t>(radius, vehicle.symbolSize >> 1);
        if (std::llabs(int64_t{vehicle.x} - x) < radius &&
            std::llabs(int64_t{vehicle.y} - y) < radius) {
            return static_cast<int16_t>(i);
        }
    }
    return -1;
}

char* CAppBase::LoadResString(uint32_t id, char* buffer, std::size_t capacity) {
    if (buffer == nullptr || capacity == 0) {
        return buffer;
    }
    std::string_view text = res::ResString(id);
    // One byte is kept for the terminator: a 10-byte text in a buffer of 8 is cut to 7.
    std::size_t length = std::min(text.size(), capacity - 1);
    std::copy_n(text.data(), length, buffer);
    buffer[length] = '\0';
    return buffer;
}

int CAppBase::MessageBoxById(uint32_t textId, uint32_t captionId, uint32_t style) {
    char text[kMessageTextSize];
    char caption[kMessageCaptionSize];
    LoadResString(textId, text, sizeof text);
    LoadResString(captionId != 0 ? captionId : res::IDS_APP_TITLE, caption, sizeof caption);
    return fw::Messages().ShowMessage(text, caption, style);
}

uint16_t CAppBase::InitProgramDir() {
    std::string folder = fw::ProgramDir();
    // On failure the folder is left empty, so the second try in LoadIntoSlot uses the bare name
    // again.
    if (folder.empty() || folder.size() >= kPathSize) {
        m_szProgramDir[0] = '\0';
        return 0;
    }
    std::memcpy(m_szProgramDir, folder.c_str(), folder.size() + 1);
    return 1;
}

void CAppBase::ReadLanguageFromProfile() {
    // English when nothing is stored. Any non-zero value becomes 1, because SelectLanguage
    // compares the flag with exactly 0 or 1.
    m_bEnglish = fw::Settings().ReadInt(m_pszProfileSection, kEnglishModeValue, 1) != 0 ? 1 : 0;
}

uint16_t CAppBase::InitAppBase() {
    m_NamesFont = ToCanvasFont(GetNamesFontLogFont());
    EngineMainWindow* main = GetMainWnd();
    if (main != nullptr && m_bColorDisplay != 0) {
        main->SetMenuCheck(kColorModeCommand, true);
    }
    return 1;
}

void CAppBase::OnRussianInterface() {
    SelectLanguage(0);
}

void CAppBase::OnEnglishInterface() {
    SelectLanguage(1);
}

// The texts on the screen keep their language until the next start.
void CAppBase::SelectLanguage(uint16_t english) {
    // Choosing the current language again neither writes the setting nor shows the message.
    if (m_bEnglish == english) {
        return;
    }
    m_bEnglish = english;
    fw::Settings().WriteInt(m_pszProfileSection, kEnglishModeValue, english);
    fw::Messages().ShowMessage(
        "Changes take effect after restarting Korvalis\n\n"
        "Перезапустите Korvalis для ввода в действие изменений"_cp1251,
        kProductCaption, fw::kMbOk);
}
