#pragma once

#include "nav/GpsFix.h"
#include "platform/Canvas.h"

// The sky as the receiver sees it, into a control's client rectangle: north
// up, east to the right, the horizon as the outer circle, 45 degrees of
// elevation as the inner one and the zenith in the centre; each visible
// satellite a cross with a circle whose radius grows with its signal.
void PaintSkyPlot(fw::Canvas& canvas, const fw::Rect& client, const GpsFix& fix);
