/*
 * Builds the program's menus as trees of entries, chosen by resource id. Small helpers make the
 * items and pop-ups that several menus share, so their wording and command stay the same wherever
 * they appear. Per-menu functions arrange these with their own items, and LoadMenu wraps the
 * result in a menu model. In the texts, & marks the mnemonic letter and a tab sets off the
 * shortcut shown beside the item. That shortcut is plain text: the working keys are bound in the
 * accelerator tables, and both places have to be changed together.
 */
#include "res/ui/Menus.h"

#include "res/CommandIds.h"

namespace res {
namespace {

using fw::MenuEntry;
using fw::MenuItem;
using fw::MenuPopup;
using fw::MenuSeparator;

// Used by four menus; the scale pop-up is the one without it.
MenuEntry ViewBars() {
    return MenuItem("&Toolbar", ID_VIEW_TOOLBAR);
}
// Kept apart from ViewBars because the in-place menu takes the toolbar item without this one.
MenuEntry ViewStatusBar() {
    return MenuItem("&Status Bar", ID_VIEW_STATUS_BAR);
}
// The label is a fixed text; no recent file names are read while the menu is built.
MenuEntry RecentFile() {
    return MenuItem("Recent File", ID_FILE_MRU_FILE1);
}
MenuEntry Exit() {
    return MenuItem("E&xit", ID_APP_EXIT);
}
MenuEntry About() {
    return MenuItem("&About KV99...", ID_APP_ABOUT);
}
MenuEntry HelpTopics() {
    return MenuItem("&Help Topics", ID_HELP_FINDER);
}

// Shared by the embedded and in-place menus; the map window has an Edit pop-up of its own with
// layers and find. The shortcuts shown are the Ctrl variants from EditKeys, whose second key for
// each command is not shown.
MenuEntry EditPopup() {
    return MenuPopup(
        "&Edit", {MenuItem("&Undo\tCtrl+Z", ID_EDIT_UNDO), MenuSeparator(),
                  MenuItem("Cu&t\tCtrl+X", ID_EDIT_CUT), MenuItem("&Copy\tCtrl+C", ID_EDIT_COPY),
                  MenuItem("&Paste\tCtrl+V", ID_EDIT_PASTE)});
}

MenuEntry WindowPopup() {
    return MenuPopup(
        "&Window",
        {MenuItem("&New Window", ID_WINDOW_NEW), MenuItem("&Cascade", ID_WINDOW_CASCADE),
         MenuItem("&Tile", ID_WINDOW_TILE_HORZ), MenuItem("&Arrange Icons", ID_WINDOW_ARRANGE)});
}

// Has no save, close or print items and no Window pop-up, unlike the map window's menu.
std::vector<MenuEntry> MainFrameMenu() {
    return {
        MenuPopup("&File",
                  {MenuItem("&New\tCtrl+N", ID_FILE_NEW), MenuItem("&Open...", ID_FILE_OPEN),
                   MenuSeparator(), MenuItem("P&rint Setup...", ID_FILE_PRINT_SETUP),
                   MenuSeparator(), RecentFile(), MenuSeparator(), Exit()}),
        MenuPopup("&View", {ViewBars(), ViewStatusBar()}),
        MenuPopup("&Help", {HelpTopics(), MenuSeparator(), About()}),
    };
}

// The shortcuts shown for find, layers and print repeat bindings in MainFrameKeys: Ctrl+A, Ctrl+L
// and Ctrl+P. The Save item sends ID_SAVE_DOCUMENT, the command that table binds to Ctrl+Alt+S.
std::vector<MenuEntry> MapWindowMenu() {
    return {
        MenuPopup("&File", {MenuItem("&Open...", ID_FILE_OPEN), MenuItem("&Close", ID_FILE_CLOSE),
                            MenuSeparator(), MenuItem("&Save", ID_SAVE_DOCUMENT),
                            MenuItem("Save &As...", ID_FILE_SAVE_AS),
                            MenuItem("Save As &View\tCtrl+S", ID_SAVE_AS_VIEW), MenuSeparator(),
                            MenuItem("P&rint Setup...", ID_FILE_PRINT_SETUP),
                            MenuItem("Print Pre&view", ID_FILE_PRINT_PREVIEW),
                            MenuItem("&Print...\tCtrl+P", ID_FILE_PRINT), MenuSeparator(),
                            RecentFile(), MenuSeparator(), Exit()}),
        MenuPopup("Edit", {MenuItem("&Layers\t^L", ID_EDIT_LAYERS), MenuSeparator(),
                           MenuItem("Find\tCtrl+A", ID_EDIT_FIND)}),
        MenuPopup("&View", {ViewBars(), ViewStatusBar(), MenuSeparator(),
                            MenuItem("Color mode", ID_COLOR_MODE), MenuSeparator(),
                            MenuItem("Show track", ID_SHOW_TRACK)}),
        MenuPopup("&Navigation",
                  {MenuItem("Start", ID_ROUTE_START), MenuItem("Finish", ID_ROUTE_FINISH),
                   MenuItem("Clear route", ID_ROUTE_CLEAR), MenuSeparator(),
                   MenuItem("Info...", ID_GPS_INFO), MenuItem("Marker", ID_MARKER),
                   MenuItem("AutoSeek", ID_AUTOSEEK), MenuItem("Autorotation", ID_AUTOROTATION),
                   MenuSeparator(), MenuItem("Record", ID_RECORD), MenuItem("Play", ID_PLAY),
                   MenuItem("Load Track", ID_LOAD_TRACK), MenuSeparator(),
                   MenuItem("Nav. Correction", ID_NAV_CORRECTION)}),
        WindowPopup(),
        MenuPopup("&Help", {About()}),
    };
}

// Offers Update and Save Copy As where the map window has its save items. Update shows Ctrl+S,
// which EmbeddedKeys binds to the same ID_FILE_UPDATE.
std::vector<MenuEntry> EmbeddedMenu() {
    return {
        MenuPopup("&File",
                  {MenuItem("&New\tCtrl+N", ID_FILE_NEW), MenuItem("&Open...", ID_FILE_OPEN),
                   MenuItem("&Close", ID_FILE_CLOSE), MenuItem("&Update\tCtrl+S", ID_FILE_UPDATE),
                   MenuItem("Save Copy &As...", ID_FILE_SAVE_COPY_AS), MenuSeparator(),
                   MenuItem("&Print...\tCtrl+P", ID_FILE_PRINT),
                   MenuItem("Print Pre&view", ID_FILE_PRINT_PREVIEW),
                   MenuItem("P&rint Setup...", ID_FILE_PRINT_SETUP), MenuSeparator(), RecentFile(),
                   MenuSeparator(), Exit()}),
        EditPopup(),
        MenuPopup("&View", {ViewBars(), ViewStatusBar(), MenuSeparator(),
                            MenuItem("Layers\t^L", ID_EDIT_LAYERS)}),
        WindowPopup(),
        MenuPopup("&Help",
                  {HelpTopics(), MenuSeparator(), MenuItem("&About KV95...", ID_APP_ABOUT)}),
    };
}

// Has no File or Window pop-up, since in OLE in-place editing the container supplies those two.
std::vector<MenuEntry> InPlaceMenu() {
    return {
        EditPopup(),
        MenuPopup("&View", {ViewBars()}),
        MenuPopup("&Help", {HelpTopics(), MenuSeparator(), About()}),
    };
}

// The map window's scale pop-up; both factor lists run from the smallest
// factor to the largest.
std::vector<MenuEntry> ScalePopupMenu() {
    // The list has a single top entry, the Scale pop-up, and the factors sit one level deeper.
    // Every factor has a command id of its own, so the label does not carry the value to the
    // handler: changing "x 4" here changes the wording alone. From 2 on the factors double, up to
    // 32; 1.4 is about half such a step, as 1.4 times 1.4 is 1.96.
    return {
        MenuPopup("Scale",
                  {MenuItem("Map extent", ID_MAP_EXTENT), MenuItem("Obj extent", ID_OBJ_EXTENT),
                   MenuItem("Route extent", ID_ROUTE_EXTENT), MenuSeparator(),
                   MenuItem("Back", ID_VIEW_BACK), MenuItem("Forward", ID_VIEW_FORWARD),
                   MenuSeparator(),
                   MenuPopup("Zoom out",
                             {MenuItem("x 1.4", ID_ZOOM_OUT_1_4), MenuItem("x 2", ID_ZOOM_OUT_2),
                              MenuItem("x 4", ID_ZOOM_OUT_4), MenuItem("x 8", ID_ZOOM_OUT_8),
                              MenuItem("x 16", ID_ZOOM_OUT_16), MenuItem("x 32", ID_ZOOM_OUT_32)}),
                   MenuPopup("Zoom in",
                             {MenuItem("x 1.4", ID_ZOOM_IN_1_4), MenuItem("x 2", ID_ZOOM_IN_2),
                              MenuItem("x 4", ID_ZOOM_IN_4), MenuItem("x 8", ID_ZOOM_IN_8),
                              MenuItem("x 16", ID_ZOOM_IN_16), MenuItem("x 32", ID_ZOOM_IN_32)})}),
    };
}

}  // namespace

// Uses the same ids as LoadAccelerators for the main frame, embedded and in-place cases, so a menu
// and its keys are loaded by one number. IDR_MAPTYPE and IDR_SCALE_POPUP have a menu here but no
// key table there.
fw::MenuModel LoadMenu(uint32_t menuId) {
    switch (menuId) {
        case IDR_MAINFRAME:
            return fw::MenuModel(MainFrameMenu());
        case IDR_MAPTYPE:
            return fw::MenuModel(MapWindowMenu());
        case IDR_SRVR_EMBEDDED:
            return fw::MenuModel(EmbeddedMenu());
        case IDR_SRVR_INPLACE:
            return fw::MenuModel(InPlaceMenu());
        case IDR_SCALE_POPUP:
            return fw::MenuModel(ScalePopupMenu());
        // An unknown id is no error; the caller gets a model without entries.
        default:
            return {};
    }
}

}  // namespace res
