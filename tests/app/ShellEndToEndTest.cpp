/*
 * Runs the program once from start to exit on a generated map, using the real application class
 * with fake start services. The map path goes in as a start argument; commands then add a window,
 * tile the windows and quit. At the end the documents, the registered maps and the global
 * application pointer must be gone, and no message may have been shown.
 */
#include <gtest/gtest.h>

#include <QMdiArea>

#include "app/KV99App.h"
#include "app/KV99Doc.h"
#include "app/KV99View.h"
#include "app/MainFrm.h"
#include "mapdata/SharedMap.h"
#include "platform/ui/ChildFrame.h"
#include "platform/ui/DocTemplate.h"
#include "res/CommandIds.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/ShellTestSupport.h"
#include "tools/mapgen/CityMapGenerator.h"
#include "tools/mapgen/CityOptions.h"

namespace {

// The whole program on the demo map: start, a second window, close all.
// Under the sanitizer build nothing may leak.
TEST(ShellEndToEndTest, StartsOnTheDemoMapOpensASecondWindowAndClosesEverything) {
    std::string path = app_test::FreshFolder("maps") + "demo.pkv";
    mapgen::WriteCityMap(mapgen::CityOptions::Demo(), 1, path);
    test_env::Messages().Reset();
    // Declared outside the block because the application is given a reference to it and must be
    // destroyed first.
    app_test::FakeStartServices services;
    {
        CKV99App app(services, {path});
        ASSERT_TRUE(app.InitInstance());
        CMainFrame& frame = *app.MainFrame();
        ASSERT_TRUE(frame.isVisible());
        ASSERT_EQ(app.docTemplate()->documents().size(), 1u);
        auto& document = static_cast<CKV99Doc&>(*app.docTemplate()->documents()[0]);
        ASSERT_NE(document.Map(), nullptr);
        EXPECT_EQ(document.GetFirstView()->AttachedMap(), document.Map());

        ASSERT_TRUE(frame.ExecuteCommand(res::ID_WINDOW_NEW));
        ASSERT_EQ(document.views().size(), 2u);
        EXPECT_EQ(frame.mdiArea().subWindowList().size(), 2);
        EXPECT_EQ(document.views()[1]->frame()->windowTitle(), "demo.pkv:2");
        ASSERT_TRUE(frame.ExecuteCommand(res::ID_WINDOW_TILE_HORZ));

        ASSERT_TRUE(frame.ExecuteCommand(res::ID_APP_EXIT));
        // Exit leaves closed windows to deferred deletes, so documents and maps are checked only
        // after these have run.
        app_test::DrainEvents();
        EXPECT_TRUE(app.docTemplate()->documents().empty());
        EXPECT_EQ(app.ExitInstance(), 0);
        for (CSharedMap* map : app.m_pMaps) {
            EXPECT_EQ(map, nullptr);
        }
    }
    EXPECT_EQ(GetTheApp(), nullptr);
    EXPECT_TRUE(test_env::Messages().shown().empty());
}

}  // namespace
