#pragma once

// The link to the GPS driver library: its use count and bound entries.
// The navigation code fills it in; the service object derives from it.
class CGpsDriverLink {};
