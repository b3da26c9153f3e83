// The owner-drawn button and the tabbed static text of dialogs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <optional>
#include <vector>

#include "platform/Canvas.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/OwnerDrawButton.h"

namespace {

constexpr uint32_t kPicture = 1056;
constexpr uint32_t kText = 1003;
constexpr fw::Color kRed = fw::Rgb(255, 0, 0);

// Boxes are left, top, right, bottom in dialog units. The two controls share one row so that the
// button's fill cannot touch the text that is measured.
fw::DialogTemplate Template() {
    using K = fw::ControlKind;
    return {"Drawn",
            {200, 100},
            {{K::OwnerDrawButton, kPicture, "", {4, 4, 60, 60}},
             {K::Static, kText, "", {64, 4, 196, 30}}}};
}

// Logs each draw request and paints it solid red, so a test can check both that the call came and
// that its pixels arrived.
class DrawingDialog final : public fw::Dialog {
public:
    struct Draw {
        uint32_t id;
        fw::Rect client;
    };
    std::vector<Draw> draws;

    DrawingDialog() : fw::Dialog(Template()) {}

protected:
    void OnDrawItem(uint32_t id, fw::Canvas& canvas, const fw::Rect& client) override {
        draws.push_back({id, client});
        canvas.FillRect(client, fw::Brush::Solid(kRed));
    }
};

TEST(DialogDrawnControls, AnOwnerDrawnButtonIsDrawnByItsDialogAtOnce) {
    DrawingDialog dialog;
    auto* button = dynamic_cast<fw::OwnerDrawButton*>(dialog.Control(kPicture));
    ASSERT_NE(button, nullptr);
    // The dialog has not been shown yet, so no paint event can account for the draw counted here.
    dialog.DrawItemNow(kPicture);
    ASSERT_EQ(dialog.draws.size(), 1u);
    EXPECT_EQ(dialog.draws[0].id, kPicture);
    EXPECT_EQ(dialog.draws[0].client, (fw::Rect{0, 0, button->width(), button->height()}));
    ASSERT_EQ(button->Surface().size(), button->size()) << "drawn while hidden";
    // The bottom right pixel is the last one inside the client rectangle; red there means that the
    // fill covered the full size.
    EXPECT_EQ(button->Surface().pixel(button->width() - 1, button->height() - 1), qRgb(255, 0, 0));

    // The count must stay at 1, because the static does not ask its dialog to draw.
    dialog.DrawItemNow(kText);
    EXPECT_EQ(dialog.draws.size(), 1u) << "a control that is not owner-drawn";

    dialog.show();
    const QImage shown = dialog.grab().toImage();
    const QPoint inside = button->geometry().center();
    EXPECT_EQ(shown.pixel(inside), qRgb(255, 0, 0)) << "the paint draws it too";
    EXPECT_GT(dialog.draws.size(), 1u);
}

// The first column with ink in the static's picture.
std::optional<int> FirstInkColumn(const QImage& image) {
    // Columns form the outer loop, so the first dark pixel found is in the leftmost inked column,
    // whatever its row. A grey value below 128 counts as ink, which leaves out faint smoothing at
    // glyph edges.
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (qGray(image.pixel(x, y)) < 128) {
                return x;
            }
        }
    }
    return std::nullopt;
}

TEST(DialogDrawnControls, TabsInAStaticStopEveryEightAverageCharacters) {
    DrawingDialog dialog;
    QWidget* text = dialog.Control(kText);
    ASSERT_NE(text, nullptr);
    // With an average width of 7 a stop is 56 pixels. After one tab the ink of the W must then
    // start in columns 55 to 69, after two tabs in 111 to 125. The slack of one pixel to the left
    // and a quarter stop to the right allows for the glyph's own side bearing.
    const int tabStop = 8 * QFontMetrics(text->font()).averageCharWidth();
    dialog.show();
    for (int tabs : {1, 2}) {
        dialog.SetItemText(kText, std::string(static_cast<std::size_t>(tabs), '\t') + "W");
        const std::optional<int> ink = FirstInkColumn(text->grab().toImage());
        ASSERT_TRUE(ink.has_value()) << tabs;
        EXPECT_GE(*ink, tabs * tabStop - 1) << tabs;
        EXPECT_LT(*ink, tabs * tabStop + tabStop / 4) << tabs;
    }
}

}  // namespace
