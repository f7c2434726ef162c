/*
 * Checks how angles are turned into directional cursors, which cursors reach a widget and when
 * their pictures are read. The fixture points the process-wide resource folder at a temporary one,
 * so a test first writes the pictures it needs and then asks the manager for a cursor. Results are
 * read from the widget or from LoadedCursor, which shows what the manager holds. The last test
 * uses the source tree's own resources instead.
 */
#include "GUI/Resources/RM_CursorManager.h"

#include "Platform/Bundle/PLT_Bundle.h"
#include "Service/UtilitiesSrv/PL_Window.h"
#include "TestSupport/CvnTestTemp.h"

#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using Cur = RM_CursorManagerInterface;

class CursorTest : public ::testing::Test
{
protected:
    // The folder is created here because QImage::save makes no missing folders, so CursorPicture
    // would fail without it.
    void SetUp() override
    {
        QDir().mkpath(temp.file("Resources/cursors/macos"));
        PLT_Bundle::SetResourceFolder(temp.file("Resources").toStdU16String());
    }
    void TearDown() override { PLT_Bundle::SetResourceFolder(u""); }

    // The fatal assertion leaves this helper only; the calling test goes on after a failed save.
    void CursorPicture(const char* name, int size)
    {
        QImage image(size, size, QImage::Format_ARGB32);
        image.fill(Qt::black);
        ASSERT_TRUE(image.save(temp.file(QString("Resources/cursors/macos/") + name)));
    }

    CvnTestTemp temp;
    RM_CursorManager manager;
    QWidget widget;
};

} // namespace

TEST(CursorDirections, the_closest_directional_cursor_of_an_angle)
{
    struct Case
    {
        double angle;
        int cursor;
    };
    // Opposite directions can share a cursor: 90 and -90 both give 57. Limits differ by sign:
    // 11.25 already moves on to 52 while -11.25 stays at 51, and 170 gives 58 although -10 gives
    // 51. Full turns drop out, so 360 + 26.25 gives 53 just as 26.25 does.
    const Case cases[] = {{0, 51},     {10, 51},     {11.25, 52},  {26.25, 53},  {90, 57},
                          {100, 57},   {101.25, 62}, {170, 58},    {180, 51},    {-10, 51},
                          {-11.25, 51}, {-11.26, 58}, {-26.25, 58}, {-26.26, 59}, {-90, 57},
                          {176.25, 51}, {360 + 26.25, 53}, {-360 - 26.26, 59}};
    for (const Case& c : cases)
        EXPECT_EQ(Cur::GetClosestDirectionnalCursor(c.angle), c.cursor) << c.angle;
}

TEST(CursorDirections, angles_beyond_any_integer_still_give_a_direction)
{
    // NaN and both infinities fall back to 51, the cursor of angle 0.
    EXPECT_EQ(Cur::GetClosestDirectionnalCursor(std::nan("")), 51);
    EXPECT_EQ(Cur::GetClosestDirectionnalCursor(std::numeric_limits<double>::infinity()), 51);
    EXPECT_EQ(Cur::GetClosestDirectionnalCursor(-std::numeric_limits<double>::infinity()), 51);
    // For a finite but huge angle just the range 51 to 62 is required, not a particular direction.
    const int huge = Cur::GetClosestDirectionnalCursor(1e300);
    EXPECT_GE(huge, 51);
    EXPECT_LE(huge, 62);
}

TEST_F(CursorTest, no_cursor_and_an_undefined_value_leave_the_widget_alone)
{
    widget.setCursor(Qt::IBeamCursor);
    manager.ChangeCursor(Cur::eNoCursor, &widget);
    // 10 is a gap among the defined values and 69 lies past the last one used below, 67.
    manager.ChangeCursor(static_cast<Cur::Cursor>(10), &widget);
    manager.ChangeCursor(static_cast<Cur::Cursor>(69), &widget);
    EXPECT_EQ(widget.cursor().shape(), Qt::IBeamCursor);
    // The first call filled the map without loading any picture.
    EXPECT_EQ(manager.LoadedCursor(Cur::eForbid), nullptr);
    EXPECT_NE(manager.LoadedCursor(Cur::eArrow), nullptr);
}

TEST_F(CursorTest, a_picture_cursor_has_its_hot_spot_and_is_read_once)
{
    CursorPicture("forbid.png", 16);
    manager.ChangeCursor(Cur::eForbid, &widget);
    EXPECT_EQ(widget.cursor().hotSpot(), QPoint(1, 1));
    EXPECT_EQ(widget.cursor().pixmap().size(), QSize(16, 16));

    CursorPicture("forbid.png", 8); // a later change on disk is not seen
    QWidget other;
    // The second widget goes through the PL_Window overload and still gets 16 pixels, not 8, so
    // both overloads share the loaded cursor.
    manager.ChangeCursor(Cur::eForbid, PL_Window(&other));
    EXPECT_EQ(other.cursor().pixmap().size(), QSize(16, 16));
}

TEST_F(CursorTest, without_a_widget_the_picture_is_still_loaded)
{
    CursorPicture("select.png", 16);
    manager.ChangeCursor(Cur::eSelect, nullptr);
    ASSERT_NE(manager.LoadedCursor(Cur::eSelect), nullptr);
    EXPECT_EQ(manager.LoadedCursor(Cur::eSelect)->hotSpot(), QPoint(1, 1));
    // An empty window has to be accepted too; reaching the end of the test is the check.
    manager.ChangeCursor(Cur::eSelect, PL_Window());
}

TEST_F(CursorTest, standard_shapes_need_no_picture)
{
    manager.ChangeCursor(Cur::eSizeHor, &widget);
    EXPECT_EQ(widget.cursor().shape(), Qt::SizeHorCursor);
    manager.ChangeCursor(Cur::ePointingHand, PL_Window(&widget));
    EXPECT_EQ(widget.cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(CursorTest, a_wait_cursor_is_new_each_time_and_changes_nothing)
{
    widget.setCursor(Qt::IBeamCursor);
    auto first = manager.SetWaitCursor();
    auto second = manager.SetWaitCursor();
    // Both objects are still alive here, so different addresses prove two objects; after a release
    // the address could be reused.
    EXPECT_NE(first.get(), second.get());
    first->Enable();
    first->Disable();
    first.reset();
    EXPECT_EQ(widget.cursor().shape(), Qt::IBeamCursor);
}

TEST(ShippedCursors, every_picture_the_manager_names_is_shipped)
{
    PLT_Bundle::SetResourceFolder(QStringLiteral(CVN_SOURCE_ROOT "/Resources").toStdU16String());
    RM_CursorManager shipped;
    QWidget w;
    for (int value = 2; value <= 67; ++value) {
        // One manager serves the whole loop, so cursors loaded for earlier values stay in it while
        // later ones are requested.
        shipped.ChangeCursor(static_cast<Cur::Cursor>(value), &w);
        const QCursor* c = shipped.LoadedCursor(static_cast<Cur::Cursor>(value));
        if (value == 10)
            EXPECT_EQ(c, nullptr);
        else if (c && c->shape() == Qt::BitmapCursor) {
            EXPECT_FALSE(c->pixmap().isNull()) << value;
        }
    }
    PLT_Bundle::SetResourceFolder(u"");
    EXPECT_EQ(RM_CursorManagerInterface::m_instance != nullptr, true);
}
