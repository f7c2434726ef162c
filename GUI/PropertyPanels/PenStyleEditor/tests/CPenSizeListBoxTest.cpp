// The pen list: rows painted as a small table at computed points, and the
// in-place rename with its refusals and its three ways of committing.
#include "GUI/PropertyPanels/PenStyleEditor/tests/PenEditorHarness.h"

#include "GUI/Windows/Commands/GUT_LineEdit.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QTest>

using namespace pen_editor_tests;

// The checks read pixels at offsets from visualItemRect and the row height, so they hold for
// whatever row height the platform's font gives. Row 0 is current after MakePanel and is painted
// on the highlight colour; the other rows lie on the window colour, and a check has to name the
// right one of the two.
class PenListTest : public PenEditorHarness
{
protected:
    void SetUp() override
    {
        // The base SetUp comes first because it resets the configuration and writes 0 to entry 34.
        // The 2 set after it must be in place before MakePanel, since the eraser pen is chosen
        // while the panel attaches to the project.
        PenEditorHarness::SetUp();
        // The eraser on its own row: Brush.
        GuiConfig::_intConfigs[GUT_ConfigGUI::eInt34] = 2;
        MakePanel();
        // The panel owns the list box, so this pointer is good until DestroyPanel runs.
        list = panel->GetListBox();
    }
    QRect Row(int row) const { return list->visualItemRect(list->item(row)); }
    // The viewport is grabbed, not the list box, because visualItemRect gives viewport
    // coordinates; a frame around the list would shift them.
    QImage Shown() const { return list->viewport()->grab().toImage(); }
    // Whether any pixel of the area differs from the colour.
    static bool Marked(const QImage& image, const QRect& area, QColor background)
    {
        // QRect's bottom and right belong to the rectangle, hence the <= in both loops. The area
        // must lie inside the image: pixelColor outside it gives an invalid colour, which counts
        // as a difference.
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (image.pixelColor(x, y) != background)
                    return true;
        return false;
    }
    QColor Window() const { return list->palette().color(QPalette::Current, QPalette::Window); }
    QColor Highlight() const { return list->palette().color(QPalette::Current, QPalette::Highlight); }
    void Rename(int row, const char* name)
    {
        // A change of the current row commits an open rename, so the row is made current before
        // the editor opens.
        list->setCurrentRow(row);
        list->StartEdit(list->item(row));
        ASSERT_NE(list->GetRenameEditor(), nullptr);
        // setText emits neither returnPressed nor editingFinished, so the new name waits in the
        // editor until the test commits or drops it.
        list->GetRenameEditor()->setText(QString::fromUtf8(name));
    }
    CPenSizeListBox* list = nullptr;
};

// The columns start after two squares as wide as the row is high. With a row 20 high at left 0 the
// separators are expected at x = 48, 73, 98 and 123.
TEST_F(PenListTest, rows_draw_their_grid_at_the_column_edges)
{
    const QImage image = Shown();
    const QRect r = Row(1);
    const int h = r.height(), middle = r.top() + h / 2;
    for (int column : {8, 33, 58, 83}) {
        EXPECT_EQ(image.pixelColor(r.left() + 2 * h + column, middle), QColor(Qt::black)) << column;
        // The pixel beside a separator must not be black, which holds the line to one pixel on
        // that side.
        EXPECT_NE(image.pixelColor(r.left() + 2 * h + column + 1, middle), QColor(Qt::black)) << column;
    }
    EXPECT_EQ(image.pixelColor(r.left(), middle), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(r.right(), middle), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(r.left() + 2 * h + 70, r.top()), QColor(Qt::black));
    // Offset 70 lies between the separators at 58 and 83, so black here comes from a horizontal
    // line. The lower line is looked for one pixel below the row's own rectangle.
    EXPECT_EQ(image.pixelColor(r.left() + 2 * h + 70, r.bottom() + 1), QColor(Qt::black));
}

TEST_F(PenListTest, a_pen_without_pressure_shows_its_maximum_in_both_width_columns)
{
    const QImage image = Shown();
    const auto columns = [&](int row) {
        const QRect r = Row(row);
        const int h = r.height();
        // The copies begin one pixel after the separators at 8 and 33 and are 24 wide, so they end
        // at 32 and 57, just before the next separator. Starting at top + 1 leaves out the
        // horizontal line. Two copies are then equal if the same number stands at the same place
        // in both columns.
        return std::pair{image.copy(QRect(r.left() + 2 * h + 9, r.top() + 1, 24, h - 1)),
                         image.copy(QRect(r.left() + 2 * h + 34, r.top() + 1, 24, h - 1))};
    };
    const auto [minimum2, maximum2] = columns(1);
    EXPECT_EQ(minimum2, maximum2) << "Pen 2 reads 20 and 20";
    // Two blank columns would be equal as well, so the number itself has to be seen.
    EXPECT_TRUE(Marked(minimum2, minimum2.rect(), Window())) << "the number is drawn";
    const auto [minimum3, maximum3] = columns(2);
    EXPECT_NE(minimum3, maximum3) << "Brush reads 4 and 80";
}

TEST_F(PenListTest, the_name_starts_ten_pixels_into_its_column)
{
    const QImage image = Shown();
    const QRect r = Row(2);
    // The pixels from +1 to +9 after the separator stay background. The first ink may fall
    // anywhere from +10 to +20, as a glyph can start a little to the right of its origin.
    const int h = r.height(), column = r.left() + 2 * h + 83;
    EXPECT_FALSE(Marked(image, QRect(QPoint(column + 1, r.top() + 1), QPoint(column + 9, r.bottom())), Window()));
    EXPECT_TRUE(Marked(image, QRect(QPoint(column + 10, r.top() + 1), QPoint(column + 20, r.bottom())), Window()));
}

TEST_F(PenListTest, the_brush_and_eraser_marks_sit_at_the_right_and_the_brush_needs_a_current_row)
{
    // With null icons the checks for absent marks would pass without proving anything, so the
    // icons are checked first.
    ASSERT_FALSE(list->GetDelegate()->GetBrushIcon().isNull());
    ASSERT_FALSE(list->GetDelegate()->GetEraserIcon().isNull());
    const auto squares = [&](int row) {
        const QRect r = Row(row);
        const int h = r.height();
        // The brush square ends where the eraser square begins. With r.right() = 299 and h = 20
        // the brush takes x 256 to 275 and the eraser 276 to 295.
        return std::pair{QRect(r.right() - 2 * h - 3, r.top() + 1, h, h - 1), QRect(r.right() - h - 3, r.top() + 1, h, h - 1)};
    };
    QImage image = Shown();
    EXPECT_TRUE(Marked(image, squares(0).first, Highlight())) << "Pen 1 is the brush";
    EXPECT_FALSE(Marked(image, squares(0).second, Highlight()));
    EXPECT_FALSE(Marked(image, squares(1).first, Window()));
    EXPECT_FALSE(Marked(image, squares(1).second, Window()));
    EXPECT_FALSE(Marked(image, squares(2).first, Window()));
    EXPECT_TRUE(Marked(image, squares(2).second, Window())) << "Brush is the eraser";

    // The flag is a global which the delegate reads while painting, so a new grab shows the change
    // without any call to the list. The eraser's mark does not depend on it. TearDown sets the
    // flag back to true.
    bPenStyleEditorDlgIsSelection = false;
    image = Shown();
    EXPECT_FALSE(Marked(image, squares(0).first, Highlight()));
    EXPECT_TRUE(Marked(image, squares(2).second, Window()));
}

TEST_F(PenListTest, the_rename_editor_lies_over_the_name_column)
{
    list->setCurrentRow(1);
    list->StartEdit(list->item(1));
    const QRect r = Row(1);
    const int h = r.height();
    // The editor starts two pixels after the separator at 83 and ends about where the brush square
    // begins, so the name is covered and the separator stays visible.
    EXPECT_EQ(list->GetRenameEditor()->geometry(),
              QRect(QPoint(r.left() + 2 * h + 85, r.top() + 2), QPoint(r.left() + list->width() - 2 * h - 3, r.bottom() + 1)));
    EXPECT_EQ(list->GetEditingRow(), 1);
    EXPECT_EQ(list->GetRenameEditor()->selectedText(), QStringLiteral("Pen 2"));
}

TEST_F(PenListTest, another_pens_name_in_any_case_is_refused_and_the_editor_reopens_on_the_stored_name)
{
    // "BRUSH" differs from row 2's name in case alone, so the refusal shows that names are
    // compared without regard to case. Emitting returnPressed directly spares the test a visible,
    // focused window.
    Rename(1, "BRUSH");
    emit list->GetRenameEditor()->returnPressed();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].type, UT_MessageHandler::eWarning);
    EXPECT_EQ(boxes.shown[0].text, UT_String("This name already exists.\n[E1110]"));
    EXPECT_EQ(Names(), "Pen 1, Pen 2, Brush");
    // A refused name must leave no undo step; the editor stays open on the same row with the
    // stored name in place of the typed one.
    EXPECT_TRUE(Undo().IsUndoListEmpty());
    EXPECT_EQ(list->GetEditingRow(), 1);
    EXPECT_FALSE(list->GetRenameEditor()->isHidden());
    EXPECT_EQ(list->GetRenameEditor()->text(), QStringLiteral("Pen 2"));
}

TEST_F(PenListTest, a_rename_is_committed_by_return_by_focus_loss_and_by_a_selection_change)
{
    // Focus events reach widgets of an active window, so the panel is shown and activated before
    // the focus loss case can work.
    panel->show();
    QApplication::setActiveWindow(panel);
    const struct
    {
        const char* what;
        void (*commit)(CPenSizeListBox*, QWidget*);
    } cases[] = {
        {"Return", [](CPenSizeListBox* l, QWidget*) { QTest::keyClick(l->GetRenameEditor(), Qt::Key_Return); }},
        {"focus loss",
         [](CPenSizeListBox*, QWidget* other) {
             other->setFocus(Qt::OtherFocusReason);
             QCoreApplication::processEvents();
         }},
        {"selection change", [](CPenSizeListBox* l, QWidget*) { l->setCurrentRow(0); }},
    };
    // This field gives the focus somewhere to go. The panel is its parent and deletes it.
    auto* other = new QLineEdit(panel);
    other->show();
    for (const auto& c : cases) {
        Rename(1, "Fine");
        // The editor must hold the focus before it can lose it.
        list->GetRenameEditor()->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
        c.commit(list, other);
        EXPECT_EQ(PenAt(1).m_name, UT_String("Fine")) << c.what;
        EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Rename Pen")) << c.what;
        // Committing hides the editor, which can itself cost it the focus. The count of 1 shows
        // that the two events do not record the name twice.
        EXPECT_EQ(Undo().GetUndoCount(), 1u) << c.what;
        EXPECT_EQ(list->GetEditingRow(), -1) << c.what;
        EXPECT_TRUE(list->GetRenameEditor()->isHidden()) << c.what;
        ASSERT_TRUE(Undo().Undo()) << c.what;
        EXPECT_EQ(PenAt(1).m_name, UT_String("Pen 2")) << c.what;
        // Clearing also drops the step that could be redone, so the next case counts from zero
        // again.
        Undo().ClearAll();
    }
    EXPECT_TRUE(boxes.shown.empty());
}

// The pen being renamed is left out of the clash check, so "PEN 2" does not collide with "Pen 2",
// and a change of case still counts as a change worth an undo step.
TEST_F(PenListTest, its_own_name_in_another_case_is_a_rename)
{
    Rename(1, "PEN 2");
    emit list->GetRenameEditor()->returnPressed();
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(PenAt(1).m_name, UT_String("PEN 2"));
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Rename Pen"));
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(PenAt(1).m_name, UT_String("Pen 2"));
    ASSERT_TRUE(Undo().Redo());
    EXPECT_EQ(PenAt(1).m_name, UT_String("PEN 2"));
}

// The second argument is the pen to leave out of the search: "pen 1" is free for pen 0 itself but
// taken for pen 1. With null no pen is left out.
TEST_F(PenListTest, a_pen_never_clashes_with_itself)
{
    EXPECT_FALSE(list->CheckNameExist(UT_String("pen 1"), &PenAt(0)));
    EXPECT_TRUE(list->CheckNameExist(UT_String("pen 1"), &PenAt(1)));
    EXPECT_TRUE(list->CheckNameExist(UT_String("pen 1"), nullptr));
    EXPECT_FALSE(list->CheckNameExist(UT_String("Pen 4"), nullptr));
}

TEST_F(PenListTest, a_removed_row_makes_the_row_before_it_current)
{
    CPenStyleList own;
    for (const char* name : {"A", "B", "C", "D"})
        own.AddPen(MakePen(name, true, 1, 2, 0, 0), own.Size());
    // The box works on a list it does not own, so it is declared after the list and destroyed
    // before it.
    CPenSizeListBox box(nullptr, "box");
    box.SetWorkingDoc(&own, nullptr);
    box.setCurrentRow(3);
    own.RemovePen(2);
    // The pen leaves the list first and the box is told its old row afterwards. Removing C at 2
    // makes row 1 current although D at row 3 was current before.
    box.OnRemove(2);
    EXPECT_EQ(box.count(), 3);
    EXPECT_EQ(box.currentRow(), 1);
    own.RemovePen(0);
    box.OnRemove(0);
    // Row 0 has no row before it, so row 0 stays current. B and D remain, and asking for row 7
    // gives row 1, which is D.
    EXPECT_EQ(box.currentRow(), 0);
    EXPECT_EQ(box.GetPenStyle(7), own.At(1)) << "rows clamp into the list";
}

// Emptying the list also moves the current row, which elsewhere commits a rename; here the pen has
// to keep "Pen 2". TearDown passes null to Initialize again, so detaching twice must be harmless.
TEST_F(PenListTest, closing_the_project_drops_an_open_rename_unsaved)
{
    Rename(1, "Other");
    panel->Initialize(nullptr);
    EXPECT_EQ(PenAt(1).m_name, UT_String("Pen 2"));
    EXPECT_TRUE(Undo().IsUndoListEmpty());
    EXPECT_EQ(list->GetEditingRow(), -1);
    EXPECT_EQ(list->count(), 0);
}
