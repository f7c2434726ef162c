/*
 * Drives a shown palette list box through real mouse and key events and by invoking its drop slot
 * by name, then checks the palette's name order, the box's selection and the undo stack. The
 * fixture builds a fresh palette, undo manager and box for each of its tests, with the box bound
 * to both, so an edit made in the box can be read back from the palette and reversed through the
 * manager. The font test stands apart and builds its own box.
 */
#include "GUI/ColorPanels/CUI_ColorListBox.h"
#include "GUI/Windows/Commands/GUT_LineEdit.h"
#include "Service/Color/CM_Color.h"
#include "Service/Color/CM_CorrectedColor.h"
#include "Service/Color/CM_Palette.h"
#include "Service/Color/CM_PaletteList.h"
#include "Service/Persistence/UT_UndoRedoManager.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Three solid colours A, B and C, and a correction of A that never shows.
class ColorListBoxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        palette = list.CreateNewPalette(UT_String("P"), UT_String("Default"));
        const CM_StyleId style = palette->GetCurrentStyleId();
        for (const char* name : {"A", "B", "C"}) {
            auto* colour = new CM_Color(style, UT_String(name), CM_Color::eSolid, -1, false);
            colour->AddColorMarker(style, CM_GradientData(0.0, CM_Rgba(10, 20, 30, 255)));
            palette->AddColor(colour);
            ids.push_back(colour->GetColorId());
        }
        // Made after the loop because it refers to A through ids[0]. It is a fourth entry in the
        // palette's colour list, which is why Names() filters corrections and the box is expected
        // to hold only three rows.
        palette->AddColor(new CM_CorrectedColor(1, 1, 1, 0.5, style, &list, ids[0]));
        box.resize(160, 120);
        box.SetUndoManager(&undo);
        box.SetPalette(&list, CM_ColorId_t(palette->GetId()));
        // The box must really be shown, since the rename test asks the editor for isVisible(),
        // which is false while a parent is hidden.
        box.show();
        QApplication::processEvents();
    }
    std::vector<UT_String> Names() const
    {
        std::vector<UT_String> names;
        for (CM_BaseColorObj const* colour : palette->GetColorList())
            if (!colour->IsCorrection())
                names.push_back(colour->GetName());
        return names;
    }
    // x counts from the row's left edge. 8 lands in the middle of the 16-pixel swatch, 40 lands on
    // the name.
    void DoubleClick(int row, int x)
    {
        const QRect r = box.visualItemRect(box.item(row));
        box.setCurrentRow(row);
        QTest::mouseDClick(box.viewport(), Qt::LeftButton, {}, QPoint(r.left() + x, r.center().y()));
    }

    CM_PaletteList list;
    CM_Palette* palette = nullptr;
    std::vector<CM_ColorId_t> ids;
    UT_UndoRedoManager undo;
    CUI_ColorListBox box{nullptr, "colorListBox"};
};

TEST_F(ColorListBoxTest, rows_are_the_palettes_colours_without_corrections_and_outside_ids_are_invalid)
{
    ASSERT_EQ(box.GetNumItems(), 3);
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(box.GetColorID(row), ids[std::size_t(row)]);
    for (int outside : {-5, -1, 3})
        EXPECT_EQ(box.GetColorID(outside), CM_ColorId_t(std::int64_t(-1))) << outside;
    EXPECT_EQ(box.visualItemRect(box.item(0)).height(), 16);
    box.ShowText(false);
    EXPECT_EQ(box.visualItemRect(box.item(1)).size(), QSize(16, 16));
}

TEST_F(ColorListBoxTest, a_drop_onto_itself_or_the_gap_after_it_registers_nothing)
{
    // The destination is a gap counted before the row is taken out. For row 1, gap 1 lies above it
    // and gap 2 below it, so both leave A, B, C as they are.
    for (auto [src, dest] : {std::pair{1, 1}, std::pair{1, 2}}) {
        QMetaObject::invokeMethod(&box, "Dropped", Q_ARG(int, src), Q_ARG(int, dest));
        EXPECT_TRUE(undo.IsUndoListEmpty()) << src << " to " << dest;
    }
    EXPECT_EQ(Names(), (std::vector<UT_String>{UT_String("A"), UT_String("B"), UT_String("C")}));
}

TEST_F(ColorListBoxTest, the_first_row_dropped_past_the_last_moves_to_the_end_and_stays_selected)
{
    // With three rows, gap 3 lies after the last. Taking A out shifts B and C up, so A ends at row
    // 2 and not 3.
    QMetaObject::invokeMethod(&box, "Dropped", Q_ARG(int, 0), Q_ARG(int, 3));
    EXPECT_EQ(Names(), (std::vector<UT_String>{UT_String("B"), UT_String("C"), UT_String("A")}));
    EXPECT_EQ(box.currentRow(), 2);
    EXPECT_TRUE(box.item(2)->isSelected());
    EXPECT_EQ(undo.GetUndoLabel(), UT_String("Move Colour"));
    undo.Undo();
    EXPECT_EQ(Names(), (std::vector<UT_String>{UT_String("A"), UT_String("B"), UT_String("C")}));
}

TEST_F(ColorListBoxTest, a_rename_registers_one_edit_only_when_the_name_changed)
{
    DoubleClick(1, 40);
    ASSERT_NE(box.GetRenameEditor(), nullptr);
    ASSERT_TRUE(box.GetRenameEditor()->isVisible());
    box.GetRenameEditor()->setText("Bx");
    // The text has been changed and typed back, so an edit must be judged by comparing the final
    // name, not by whether the field was touched.
    box.GetRenameEditor()->setText("B");
    QTest::keyClick(box.GetRenameEditor(), Qt::Key_Return);
    EXPECT_TRUE(undo.IsUndoListEmpty());
    EXPECT_FALSE(box.GetRenameEditor()->isVisible());

    // A selection change commits the typed name.
    DoubleClick(1, 40);
    box.GetRenameEditor()->setText("Skin");
    box.setCurrentRow(2);
    EXPECT_EQ(Names()[1], UT_String("Skin"));
    EXPECT_EQ(undo.GetUndoLabel(), UT_String("Edit Colour"));
    undo.Undo();
    EXPECT_EQ(Names()[1], UT_String("B"));
}

TEST_F(ColorListBoxTest, a_double_click_on_the_swatch_or_in_the_grid_opens_the_picker_instead_of_renaming)
{
    int asked = -1;
    QObject::connect(&box, &CUI_ColorListBox::colorDoubleClicked, [&](int row) { asked = row; });
    DoubleClick(2, 8);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(box.GetEditingRow(), -1);
    box.ShowText(false);
    // Reset, so that the 2 from the first double click can't pass for an answer to the second.
    asked = -1;
    DoubleClick(1, 8);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(box.GetEditingRow(), -1);
}

TEST(ColorListBox, a_large_font_shrinks_until_a_line_fits_the_row)
{
    QFont big = QApplication::font();
    const QFont kept = big;
    big.setPointSize(40);
    // The large font is in force only while the box is constructed. It is put back at once because
    // the application font is shared by the other tests.
    QApplication::setFont(big);
    CUI_ColorListBox box(nullptr, "colorListBox");
    QApplication::setFont(kept);
    EXPECT_LT(QFontMetrics(box.font()).height(), 16);
    EXPECT_GE(box.font().pointSize(), 1);
}

} // namespace
