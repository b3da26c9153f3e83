/*
 * Prints the map window onto an image or into a PDF file and checks both the page and the state of
 * the view afterwards. Print() calls OnPrint() with a white image canvas, so most checks need no
 * printer and can compare pixels. The last test goes through the print command and the file dialog
 * instead, with the user's answers queued beforehand. Printing works on the same view object as
 * the screen, so scale, offsets, orientation, client area and history all have to come back
 * unchanged.
 */
#include <gtest/gtest.h>

#include <QPainter>
#include <QPdfWriter>
#include <QPrinterInfo>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "platform/ImageCanvas.h"
#include "res/CommandIds.h"
#include "tests/app/MapViewFixture.h"

namespace {

using app_test::MapViewTest;

class MapViewPrintTest : public MapViewTest {
protected:
    // Three times the window's 400 by 300 pixels, matching the three printer dots per screen
    // pixel, so page and window have the same shape.
    static constexpr fw::Size kPage{1200, 900};

    void SetUp() override {
        MapViewTest::SetUp();
        // Two painted views put entries in the history, so a page that added or overwrote one
        // would be noticed.
        for (int32_t scale : {2000, 1500}) {
            view->scale = scale;
            fw::Point centre{4000, 3000};
            view->CenterOn(&centre, true);
            view->PaintNow();
        }
        Sleeps().clear();
    }
    // A page at 288 dots per inch: three printer dots per screen pixel.
    std::unique_ptr<fw::ImageCanvas> Print() {
        auto page = std::make_unique<fw::ImageCanvas>(kPage, 288);
        // The canvas starts white, so a dot of another colour was drawn by OnPrint().
        page->FillRect({0, 0, kPage.width, kPage.height}, fw::Brush::Solid(fw::kWhite));
        view->OnPrint(*page, {0, 0, kPage.width, kPage.height});
        return page;
    }
    static bool AllWhite(const QImage& image, QRect area) {
        // QRect's bottom() and right() are the last row and column inside the rectangle, hence <=.
        // The mask leaves the alpha byte out of the comparison.
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) {
                    return false;
                }
            }
        }
        return true;
    }
};

TEST_F(MapViewPrintTest, PrintingLeavesTheViewAndItsHistoryAsTheyWere) {
    // A turned view, so that going back to the default orientation 0 would fail the test.
    view->orientation = 1;
    const int32_t offsetX = view->offsetX;
    const int32_t offsetY = view->offsetY;
    const int32_t scale = view->scale;
    const int16_t index = view->historyIndex;
    const int16_t count = view->historyCount;
    ViewHistoryEntry history[CMapProjection::kHistorySlots];
    std::copy(std::begin(view->history), std::end(view->history), history);

    Print();

    EXPECT_EQ(view->orientation, 1);
    EXPECT_EQ(view->offsetX, offsetX);
    EXPECT_EQ(view->offsetY, offsetY);
    EXPECT_EQ(view->scale, scale);
    EXPECT_EQ(view->dotSize, 1);
    EXPECT_EQ(view->clientRect, (fw::Rect{0, 0, kWidth, kHeight}));
    EXPECT_EQ(view->historyIndex, index);
    EXPECT_EQ(view->historyCount, count);
    // Compares all slots byte by byte, also those beyond historyCount.
    EXPECT_EQ(std::memcmp(view->history, history, sizeof history), 0);
    ASSERT_FALSE(Sleeps().empty());
    EXPECT_EQ(Sleeps().back(), 500u) << "after the page";
}

// Of the window's overlays only the scale bar and the north arrow reach the
// page: a selection changes nothing on it, the scale switch does.
TEST_F(MapViewPrintTest, ThePageShowsTheMapWithScaleBarAndNorthArrowOnly) {
    view->overlayFlags |= OV_SCALE;
    // The canvas from Print() is gone at the end of the statement, so the picture is copied out of
    // it.
    QImage plain = Print()->image().copy();
    const QRect barCorner(0, 0, 20, 10);
    EXPECT_FALSE(AllWhite(plain, barCorner)) << "the scale bar";
    EXPECT_FALSE(AllWhite(plain, QRect(200, 200, 800, 500))) << "the map";

    view->selection = app_test::kChemist;
    view->overlayFlags |= OV_BLINK | OV_CROSS | OV_NAMEBOX;
    // The whole image has to match, so a single dot from the selection, the cross or the name box
    // would fail here.
    EXPECT_EQ(Print()->image(), plain);

    view->overlayFlags &= static_cast<uint8_t>(~OV_SCALE);
    QImage bare = Print()->image().copy();
    EXPECT_NE(bare.copy(barCorner), plain.copy(barCorner));

    // The page is also saved as PNG and PDF for a person to look at. At 288 dots per inch its 1200
    // dots are about 4.2 inches wide; the PDF's contents are not checked.
    std::string folder = app_test::FreshFolder("print");
    EXPECT_TRUE(plain.save(QString::fromStdString(folder + "page.png")));
    QPdfWriter pdf(QString::fromStdString(folder + "page.pdf"));
    pdf.setResolution(288);
    QPainter painter(&pdf);
    painter.drawImage(0, 0, plain);
    painter.end();
    std::cout << "printed page: " << folder << "page.pdf\n";
}

// Without a printer the page goes into a PDF file the user names; no name,
// no file.
TEST_F(MapViewPrintTest, PrintWithoutAPrinterWritesAPdfFile) {
    // With a printer installed the command would not ask for a file, so there would be nothing to
    // check.
    if (!QPrinterInfo::availablePrinters().isEmpty()) {
        GTEST_SKIP() << "this system has a printer";
    }
    std::string folder = app_test::FreshFolder("pdf");
    // An empty answer stands for a cancelled dialog; the command still counts as handled.
    test_env::Messages().QueueFile(std::nullopt);
    ASSERT_TRUE(view->RunHandler(res::ID_FILE_PRINT));
    EXPECT_TRUE(std::filesystem::is_empty(folder));

    test_env::Messages().QueueFile(folder + "view.pdf");
    ASSERT_TRUE(view->RunHandler(res::ID_FILE_PRINT));
    ASSERT_EQ(test_env::Messages().fileDialogs().size(), 2u);
    // The proposed name is the map file's name with .pdf added to its full name, extension
    // included.
    EXPECT_EQ(test_env::Messages().fileDialogs()[1].fileName, "window.pkv.pdf");
    std::vector<uint8_t> bytes = test_maps::ReadFileBytes(folder + "view.pdf");
    ASSERT_GT(bytes.size(), 1000u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "%PDF");
    EXPECT_EQ(view->dotSize, 1);
}

}  // namespace
