/*
 * Opens the selection list by clicking a spot shared by two objects, then checks its lines and how
 * choosing, confirming or cancelling changes the view. The view hands out the dialog, and its
 * selection follows the current line. A double click only hides the list, while Escape, or OK with
 * no line, makes the view drop it.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>

#include "app/SelectObjectDlg.h"
#include "tests/app/MapViewFixture.h"

namespace {

using app_test::kChemist;
using app_test::kLibrary;
using app_test::MapViewTest;

class SelectObjectDlgTest : public MapViewTest {
protected:
    void SetUp() override {
        MapViewTest::SetUp();
        ShowAround({1500, 1500});
        fw::Point p = view->ToScreen({1500, 1500});
        view->OnMapClick(p.x, p.y);
        // A fatal failure here keeps the test body from running with a null dialog.
        ASSERT_NE(view->SelectDialog(), nullptr);
        dialog = view->SelectDialog();
    }
    CSelectObjectDlg* dialog = nullptr;
};

// Lines of the same text show once (the first keeps its object); another
// letter case is another line, the list keeps its text order, and a long
// text is cut. The click's lines are the names as the interface shows them.
TEST_F(SelectObjectDlgTest, LinesAreUniqueByExactTextAndSorted) {
    dialog->AddItem("Аптека"_cp1251, 99);
    dialog->AddItem("Аптека"_cp1251, 95);
    dialog->AddItem("АПТЕКА"_cp1251, 98);
    dialog->AddItem("Вокзал"_cp1251, 97);
    dialog->AddItem(std::string(150, 'x'), 96);
    // Two lines from the click and four distinct additions make six. The order is not by byte: in
    // code page 1251 the capitals come first, which would put the all-capitals line ahead.
    EXPECT_EQ(dialog->Lines(),
              (std::vector<std::string>{"Apteka ", "Biblioteka ", std::string(99, 'x'),
                                        "Аптека"_cp1251, "АПТЕКА"_cp1251, "Вокзал"_cp1251}));
    EXPECT_EQ(dialog->ItemCount(CSelectObjectDlg::kListId), 6);
    EXPECT_EQ(dialog->ItemTextAt(CSelectObjectDlg::kListId, 3), "Аптека"_cp1251);
    dialog->SetCurrentSelection(CSelectObjectDlg::kListId, 3);
    // 99 came first; the later 95 with the same text was discarded.
    EXPECT_EQ(dialog->GetSelectedData(), 99);
}

TEST_F(SelectObjectDlgTest, ChoosingALineSelectsItsObject) {
    dialog->SetCurrentSelection(CSelectObjectDlg::kListId, 1);
    EXPECT_EQ(view->selection, kLibrary);
    EXPECT_EQ(dialog->GetSelectedData(), kLibrary);
    dialog->SelectFirst();
    EXPECT_EQ(view->selection, kChemist);
}

TEST_F(SelectObjectDlgTest, DoubleClickSelectsDrawsTheNameAndHides) {
    dialog->SetCurrentSelection(CSelectObjectDlg::kListId, 1);
    // Cleared after the line is chosen, so the name box flag can only come from the double click.
    view->overlayFlags = 0;
    dialog->SendNotify(CSelectObjectDlg::kListId, fw::Notify::DoubleClicked);
    EXPECT_EQ(view->selection, kLibrary);
    EXPECT_NE(view->overlayFlags & OV_NAMEBOX, 0);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(view->SelectDialog(), dialog) << "hidden, not destroyed";
    EXPECT_EQ(view->m_bSelectDlgUp, 1u);
}

TEST_F(SelectObjectDlgTest, OkWithoutALineCancels) {
    dialog->SetCurrentSelection(CSelectObjectDlg::kListId, -1);
    dialog->SendNotify(1, fw::Notify::Clicked);
    EXPECT_EQ(view->selection, -1);
    EXPECT_EQ(view->SelectDialog(), nullptr);
}

TEST_F(SelectObjectDlgTest, EscapeClearsTheSelectionAndClosesTheList) {
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(dialog, &escape);
    // From here the tests ask the view, not `dialog`, because the list has been closed.
    EXPECT_EQ(view->selection, -1);
    EXPECT_EQ(view->SelectDialog(), nullptr);
    EXPECT_EQ(view->m_bSelectDlgUp, 0u);
    app_test::DrainEvents();
}

}  // namespace
