#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "platform/CanvasTypes.h"
#include "render/VehicleRec.h"

// The main window as a view engine reaches it: the Mover and Zoomer buttons
// of its tool bar and the check marks of its menu. The frames implement it.
class EngineMainWindow {
public:
    virtual ~EngineMainWindow() = default;
    // Presses one of the two drag-tool buttons and releases the other.
    virtual void PressMoverButton() = 0;
    virtual void PressZoomerButton() = 0;
    // Checks or unchecks a menu item by command; nothing without a menu.
    virtual void SetMenuCheck(uint32_t command, bool checked) = 0;
};

// The application as a view engine reaches it.
class EngineHost {
public:
    virtual ~EngineHost() = default;
    // Whether the screen shows colour.
    virtual bool IsColorDisplay() const = 0;
    // Asks the application to end with the exit code once its current
    // message has been dealt with.
    virtual void RequestQuit(int exitCode) = 0;
    // Null while there is no main window.
    virtual EngineMainWindow* MainWindow() = 0;
    // The vehicle table that the overlays draw, slot by slot; the painter
    // writes the width it assumes for an unmeasured glyph back into it.
    virtual std::span<VehicleRec> Vehicles() = 0;
    // The font of the overlay texts (vehicle names, the name box); none
    // until the application's start-up made it, and then the canvas's own
    // font is used.
    virtual std::optional<fw::Font> NamesFont() const = 0;
    // The program's own symbol font, whose glyphs draw the vehicles.
    virtual fw::Font VehicleSymbolFont() const = 0;
};

// The host in force; null (no application) until one is installed, and then
// every call through it is left out.
EngineHost* GetEngineHost();
void SetEngineHost(EngineHost* host);
