/*
 * Looks up fixed texts by number in a table that is built into the program. The entries stand in
 * ascending id order, which a compile-time check enforces because the lookup is a binary search. A
 * lookup returns a view of the literal itself, so nothing is allocated or freed and the view stays
 * valid while the program runs. Texts outside ASCII carry the _cp1251 suffix, which keeps them in
 * the table's code page.
 */
#include "res/StringTable.h"

#include <algorithm>
#include <iterator>

#include "platform/Cp1251.h"
#include "res/StringIds.h"

namespace res {
namespace {

// The text is a null-terminated literal, and its length is measured when the view is made. Many
// command texts have two parts split by a newline, a sentence and then a short label, as in "Zoom"
// texts such as 32787; others, such as 32797, have one part, so code that splits them must cope
// with a missing second half.
struct Entry {
    uint32_t id;
    const char* text;
};

// Sorted by id.
constexpr Entry kStrings[] = {
    {IDS_OLE_INIT_FAILED,
     "OLE initialization failed.  Make sure that the OLE libraries are the correct version."},
    {IDS_MAIN_TITLE, "Korvalis"},
    {IDS_DOC_TEMPLATE,
     "\nKV99-\nNewMap\nKV99 Files (*.pkv)\n.pkv\nKV99.Document\nKV99 Document"},
    {32771, "Find a map object by its name\nFind"},
    {32773, "Not available\nNot available"},
    {32778, "Move the view left\nLeft"},
    {32780, "Move the view right\nRight"},
    {32783, "Move the view up\nUp"},
    {32785, "Move the view down\nDown"},
    {32786, "Zoom out\nZoom out"},
    {32787, "Zoom in\nZoom in"},
    {32788, "Change the scale\nScale"},
    {32789, "Drag a frame to zoom into\nZoomer"},
    {32790, "Drag the map\nMover"},
    {32794, "Rotate the map clockwise\nRotate clockwise"},
    {32796, "Rotate the map counterclockwise\nRotate counterclockwise"},
    {32797, "GPS device status dialog"},
    {32807, "Save the active document\nSave"},
    {32844, "English interface selection"},
    {IDS_APP_TITLE, "kv99"},
    {57600, "Create a new document\nNew"},
    {57601, "Open an existing document\nOpen"},
    {57602, "Close the active document\nClose"},
    {57604, "Save the active document with a new name\nSave As"},
    {57606, "Change the printer and printing options\nPage Setup"},
    {57607, "Print the active document\nPrint"},
    {57609, "Display full pages\nPrint Preview"},
    {57634, "Copy the selection and put it on the Clipboard\nCopy"},
    {57635, "Cut the selection and put it on the Clipboard\nCut"},
    {57637, "Insert Clipboard contents\nPaste"},
    {57643, "Undo the last action\nUndo"},
    {57648, "Open another window for the active document\nNew Window"},
    {57649, "Arrange icons at the bottom of the window\nArrange Icons"},
    {57650, "Arrange windows so they overlap\nCascade Windows"},
    {57651, "Arrange windows as non-overlapping tiles\nTile Windows"},
    {57664, "Display program information, version number and copyright\nAbout"},
    {57665, "Quit the application\nExit"},
    {57667, "List Help topics\nHelp Topics"},
    {57669, "Display help for clicked on buttons, menus and windows\nHelp"},
    {57670, "Display help for current task or command\nHelp"},
    {59137, "CAP"},
    {59138, "NUM"},
    {59139, "SCRL"},
    {59392, "Show or hide the toolbar\nToggle ToolBar"},
    {59393, "Show or hide the status bar\nToggle StatusBar"},
    {IDS_JAM_LEVEL_FIRST + 0, "Clear\r\nDist > 70[m]"},
    {IDS_JAM_LEVEL_FIRST + 1, "Free\r\nDist = (25-70)[m]"},
    {IDS_JAM_LEVEL_FIRST + 2, "Limited\r\nDist = (15-25)[m]"},
    {IDS_JAM_LEVEL_FIRST + 3, "Semidense\r\nDist = (8-15)[m]"},
    {IDS_JAM_LEVEL_FIRST + 4, "Dense\r\nDist = (3-8)[m]"},
    {IDS_JAM_LEVEL_FIRST + 5, "Saturated\r\nDist = (1-3)[m]"},
    {IDS_JAM_LEVEL_FIRST + 6, "Heavy duty\r\nDist < 2[m]\r\nVelocity = (5-15)[km/h]"},
    {IDS_JAM_LEVEL_FIRST + 7, "Jamming\r\nDist < 2[m]\r\nVelocity < 5[km/h]"},
    {IDS_JAM_REASON_FIRST + 0, "Unknown"},
    {IDS_JAM_REASON_FIRST + 1, "Heavy traffic"},
    {IDS_JAM_REASON_FIRST + 2, "Construction"},
    {IDS_JAM_REASON_FIRST + 3, "Mass actions"},
    {IDS_JAM_REASON_FIRST + 4, "Courier pass."},
    {IDS_JAM_REASON_FIRST + 5, "Parking"},
    {IDS_JAM_REASON_FIRST + 6, "Road incident"},
    {IDS_JAM_REASON_FIRST + 7, "Non-road incid."},
    {IDS_SINGLE_DOT_WIDTH, "This command will set\nsingle dot line width"},
    {IDS_SOLID_LINE_STYLE, "This command will set\nsolid line style"},
    {IDS_ACTIVE_DATA_NOT_FOUND, "Active data not found"},
    {IDS_MEMORY_ALLOCATION_ERROR, "Memory allocation error"},
    {IDS_FILE_SAVING_ERROR, "File saving error"},
    {IDS_UNABLE_TO_OPEN_FILE, "Unable to open file"},
    {IDS_FILE_READING_ERROR, "File reading error"},
    {IDS_UNABLE_TO_SAVE_FILE, "Unable to save file"},
    {IDS_FILE_FORMAT_ERROR, "File format error"},
    {IDS_NAME_NOT_FOUND, "<<Name not found>>"},
    {IDS_NAME_MASK_TOO_SHORT, "Name mask must have at least 2 characters"},
    {IDS_NAMES_NOT_FOUND, "Unable too found names that exist"},
    {IDS_NO_OBJECTS_SELECTED, "No objects selected"},
    {IDS_OBJECT_NOT_PINNED, "Объект не приколот"_cp1251},
    {IDS_ERROR_CAPTION, "Error"},
    {IDS_ATTENTION_CAPTION, "Attention"},
    {IDS_PROTOTYPE_NOT_FOUND, "Не могу открыть прототип"_cp1251},
    {IDS_VIEW_TYPE_REFUSED, "2-This operation not supported for view-type document"},
    {IDS_FAILED_TO_OPEN_DOC, "Failed to open document."},
    {IDS_FAILED_TO_SAVE_DOC, "Failed to save document."},
};

// An entry put in the wrong place stops the build instead of making some ids unfindable at run
// time. This covers the computed ids too, such as IDS_JAM_LEVEL_FIRST + 3. The comparison is
// strict, so two neighbours with an equal id still count as sorted, and the search would then
// return the first of them.
static_assert(std::is_sorted(std::begin(kStrings), std::end(kStrings),
                             [](const Entry& a, const Entry& b) { return a.id < b.id; }));

}  // namespace

// Finds the first entry whose id is not below the wanted one, then checks that it is the wanted
// one. For 32773 the search stops on that entry and its text is returned; for 32772 it stops on
// the same entry, the ids differ and the result is empty.
std::string_view ResString(uint32_t id) {
    // The comparison takes an entry and a bare id, so no dummy Entry is needed as the search key.
    auto found = std::lower_bound(std::begin(kStrings), std::end(kStrings), id,
                                  [](const Entry& entry, uint32_t key) { return entry.id < key; });
    // The end test must come first: an id above the last entry leaves found past the table, where
    // there is no id to read.
    return found != std::end(kStrings) && found->id == id ? found->text : std::string_view{};
}

}  // namespace res
