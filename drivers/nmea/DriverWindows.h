#pragma once

#include "drivers/nmea/GpsReader.h"
#include "drivers/nmea/NmeaSource.h"

class QWidget;

// The driver's two small windows, both modal over the owner so that the
// library stays loaded while they are open.
namespace nmea {

// The raw lines as they arrive, until the user closes the window.
void ShowTerminal(QWidget* owner, const GpsReader& reader);

// Edits the settings; true when the user accepted them.
bool ShowOptions(QWidget* owner, SourceSettings* settings);

}  // namespace nmea
