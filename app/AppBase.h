#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "common/RecordArray.h"
#include "mapdata/MapRegistry.h"
#include "nav/GpsDriverLink.h"
#include "platform/CanvasTypes.h"
#include "render/EngineHost.h"

class CSharedMap;

// The process-wide service object: the interface language, the vehicle
// table, the registry of shared maps, the overlay font, the program's folder
// and the message functions. Built once, before any map is opened.
class CAppBase : public CGpsDriverLink, public MapRegistry {
public:
    static constexpr int kMaxMaps = 32;
    static constexpr int32_t kVehicleCount = 2000;
    static constexpr int kPathSize = 260;
    static constexpr std::size_t kMessageTextSize = 1024;
    static constexpr std::size_t kMessageCaptionSize = 128;

    CAppBase();
    ~CAppBase() override;
    CAppBase(const CAppBase&) = delete;
    CAppBase& operator=(const CAppBase&) = delete;

    // A map registered under the same file part, folders aside, with its
    // count raised; else a new map loaded from the archive (empty name) or
    // the file, the file being tried once more in the program's folder when
    // it cannot be opened. Null when the registry is full or nothing loads.
    CSharedMap* OpenMap(fw::Archive* archive, const char* name) override;
    // 1 when a reference was dropped (or the map is null), 0 when the map is
    // not registered. The last reference deletes the map and releases its
    // prototype.
    uint16_t CloseMap(CSharedMap* map) override;

    // Asks the windows of every document's map to repaint without a new
    // render.
    void UpdateAllMapViews();
    // The main window, null before it exists.
    virtual EngineMainWindow* GetMainWnd() { return nullptr; }
    // The first vehicle within its hit radius of the point at the view's
    // scale (map units per 128 pixels), or -1.
    int16_t HitTestVehicle(int32_t x, int32_t y, int32_t scale) const;

    // The string-table text cut to `capacity` bytes, terminator included;
    // empty when there is no such entry. Returns buffer.
    static char* LoadResString(uint32_t id, char* buffer, std::size_t capacity);
    // Caption 0 is the application title.
    static int MessageBoxById(uint32_t textId, uint32_t captionId, uint32_t style);

    // Start-up steps.
    uint16_t InitProgramDir();
    void ReadLanguageFromProfile();
    uint16_t InitAppBase();

    // The language commands: the new choice is stored for the next start.
    void OnRussianInterface();
    void OnEnglishInterface();

    uint16_t m_bEnglish = 1;
    CRecordArray m_Vehicles;
    uint16_t m_bAnyVehicleBlinks = 0;
    std::optional<fw::Font> m_NamesFont;
    const char* m_pszProfileSection = "StartUp Data";
    char m_szProgramDir[kPathSize] = {};
    uint8_t m_bColorDisplay = 0;
    CSharedMap* m_pMaps[kMaxMaps] = {};

protected:
    // The maps of the open documents, in the documents' order.
    virtual std::vector<CSharedMap*> OpenDocumentMaps() const { return {}; }

private:
    int FindSlot(const CSharedMap* map) const;
    CSharedMap* FindByFilePart(const char* name) const;
    CSharedMap* LoadIntoSlot(int slot, fw::Archive* archive, const char* name);
    void DiscardSlot(int slot);
    void SetupVehicles();
    void SelectLanguage(uint16_t english);
};

// The service object, or null before it is built.
CAppBase* GetAppBase();
