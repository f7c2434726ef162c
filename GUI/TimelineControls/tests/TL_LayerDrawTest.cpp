/*
 * Paints single timeline rows into in-memory images and checks exact pixels, positions and click
 * results of TL_Layer. SquareIconsScope swaps the bitmap loader for one that yields plain red
 * squares, so an icon can be found by its colour. PaintRow wraps an image, a painter and a toolbox
 * around a drawing callback, and FirstColumnOf, Holds and Rgb read the result back. The loader is
 * shared static state, so the tests declare the scope before they build a row, which also means
 * the row is destroyed first.
 */
#include "GUI/TimelineControls/TL_BasicWindowQT.h"
#include "GUI/TimelineControls/TL_BitmapQT.h"
#include "GUI/TimelineControls/TL_GraphicToolbox.h"
#include "GUI/TimelineControls/TL_Layer.h"
#include "GUI/Widgets/UI_Accelerators.h"
#include "GUI/Windows/Commands/GUT_Action.h"
#include "GUI/Windows/Commands/GUT_ActionTarget.h"
#include "GUI/Windows/Commands/GUT_AppServices.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Every icon a 10 x 10 red square.
class SquareIcons : public TL_BitmapQT::Loader
{
public:
    QImage LoadImage(const UT_String&) override { return Square(); }
    QImage LoadFadedImage(const UT_String&, int, unsigned) override { return Square(); }
    QBitmap LoadMask(const UT_String&) override
    {
        QBitmap mask(10, 10);
        mask.fill(Qt::color1);
        return mask;
    }
    static QImage Square()
    {
        QImage image(10, 10, QImage::Format_ARGB32);
        image.fill(QColor(255, 0, 0));
        return image;
    }
};

// Clears the cache on both sides of the swap, so that a bitmap loaded by one loader is not served
// while the other is in place. The destructor body runs before icons is destroyed, so the static
// loader pointer is reset while its target still exists.
struct SquareIconsScope
{
    SquareIconsScope()
    {
        TL_BitmapQT::ClearCache();
        TL_BitmapQT::SetLoader(&icons);
    }
    ~SquareIconsScope()
    {
        TL_BitmapQT::SetLoader(nullptr);
        TL_BitmapQT::ClearCache();
    }
    SquareIcons icons;
};

class DrawnLayer : public TL_Layer
{
public:
    DrawnLayer(int depth, const UT_String& annotation = UT_String())
        : TL_Layer(nullptr, UT_String("Drawing"), depth, true, true, false, true, 2, 3, 0, 0x3080C0, false, 0,
                   annotation, false, false, false)
        , m_icon(new TL_BitmapQT(TL_BitmapImplementation::eVectorElement))
    {}
    // The base signature is const but hands out a mutable pointer, hence the cast. It points at a
    // member, so it is valid for as long as the row lives.
    TL_Bitmap* GetLayerImage() const override { return const_cast<TL_Bitmap*>(&m_icon); }
    int GetLayerType() const override { return 3; }
    bool CanBeParent() const override { return false; }
    bool CanBeChildOf(TL_Layer*) const override { return true; }
    bool CanBeChild() const override { return true; }

private:
    TL_Bitmap m_icon;
};

struct RowWindow : TL_BasicWindow
{
    void OnExternalDrop(unsigned long) override {}
};

// The white fill makes untouched pixels recognisable. The painter is ended before the image is
// returned, so none is active on it when the pixels are read.
QImage PaintRow(const std::function<void(TL_GraphicToolbox&)>& draw, int width = 300)
{
    QImage image(width, 19, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    TL_GraphicToolbox toolbox(&painter, nullptr);
    draw(toolbox);
    painter.end();
    return image;
}

int FirstColumnOf(const QImage& image, QRgb colour, int row)
{
    for (int x = 0; x < image.width(); ++x)
        if (image.pixel(x, row) == colour)
            return x;
    return -1;
}

bool Holds(const QImage& image, QRgb colour)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == colour)
                return true;
    return false;
}

// Takes red from the low byte and blue from the third, the reverse of QRgb. For example 0x0094DD
// gives red 221, green 148, blue 0.
QRgb Rgb(unsigned long c)
{
    return qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

const PL_Keyboard::Flags kNoRowKeys(false);

} // namespace

TEST(TL_Layer, the_icon_and_the_collapse_control_move_20_pixels_a_level)
{
    SquareIconsScope scope;
    DrawnLayer top(1), nested(2);
    top.SetSize(300, 19);
    nested.SetSize(300, 19);
    EXPECT_EQ(nested.GetCollapseControl().GetPositionX() - top.GetCollapseControl().GetPositionX(), 20);
    EXPECT_EQ(top.GetEyeButton().GetPositionX(), 10);
    const int topIcon = FirstColumnOf(PaintRow([&](TL_GraphicToolbox& t) { top.Draw(&t, 0, 0, 0, 0, 300, 19); }),
                                      qRgb(255, 0, 0), 9);
    const int nestedIcon = FirstColumnOf(
        PaintRow([&](TL_GraphicToolbox& t) { nested.Draw(&t, 0, 0, 0, 0, 300, 19); }), qRgb(255, 0, 0), 9);
    ASSERT_GT(topIcon, 0);
    EXPECT_EQ(nestedIcon - topIcon, 20);
    // Without an annotation icon: eye box (eye + 9) + collapse (13) + 7.
    EXPECT_EQ(topIcon, top.GetEyeButton().GetWidth() + 9 + 13 + 7);
}

TEST(TL_Layer, colour_rules_of_the_row)
{
    SquareIconsScope scope;
    DrawnLayer row(1);
    row.SetSize(300, 19);
    unsigned long face = 0;
    // Paints the row afresh on each call and returns the pixel at x in row 10. It also stores the
    // toolbox's face colour in face, so one call must come before face is used for an expected
    // value.
    auto fillAt = [&](int x) {
        return PaintRow([&](TL_GraphicToolbox& t) {
                   face = t.GetFaceColor();
                   row.Draw(&t, 0, 0, 0, 0, 300, 19);
               })
            .pixel(x, 10);
    };
    const QRgb plain = fillAt(290);
    EXPECT_EQ(plain, Rgb(face));
    row.SetExcluded(true);
    // Each channel goes up by 0x20 and stops at 0xFF, without carrying into the next one: 0xC0
    // becomes 0xE0, while 0xF0 would reach 0x110 and is held at 0xFF.
    const unsigned long lighter = ((face & 0xFF) + 0x20 > 0xFF ? 0xFF : (face & 0xFF) + 0x20) |
                                  (std::min<unsigned long>(((face >> 8) & 0xFF) + 0x20, 0xFF) << 8) |
                                  (std::min<unsigned long>(((face >> 16) & 0xFF) + 0x20, 0xFF) << 16);
    EXPECT_EQ(fillAt(290), Rgb(lighter)) << "an excluded row is lightened";
    // The row is still excluded here, so this checks which of the two colours takes precedence.
    row.SetSelectedMode(true);
    EXPECT_EQ(fillAt(290), Rgb(0x0094DD)) << "not when selected";
    row.SetChildSelectedMode(true);
    row.SetSelectedMode(false);
    row.SetExcluded(false);
    EXPECT_EQ(fillAt(290), Rgb(0xA5E09C)) << "a hidden child is selected";

    DrawnLayer note(1);
    note.SetSize(300, 19);
    note.m_noteLayer = true;
    const QImage noteImage = PaintRow([&](TL_GraphicToolbox& t) { note.Draw(&t, 0, 0, 0, 0, 300, 19); });
    EXPECT_TRUE(Holds(noteImage, Rgb(0xFF4040)));
    // m_noteLayer stays true, so both colours are candidates. The two searches show that the lock
    // colour replaces the note colour instead of being drawn beside it. Neither equals the pure
    // red of the test icon.
    note.SetLock(true);
    const QImage locked = PaintRow([&](TL_GraphicToolbox& t) { note.Draw(&t, 0, 0, 0, 0, 300, 19); });
    EXPECT_TRUE(Holds(locked, Rgb(0x4040FF))) << "the lock wins";
    EXPECT_FALSE(Holds(locked, Rgb(0xFF4040)));
}

TEST(TL_Layer, a_selected_span_narrower_than_2_pixels_gets_no_marks)
{
    SquareIconsScope scope;
    TL_TimelineMapper mapper;
    struct Row
    {
        const char* name;
        int length, cellWidth;
        bool marks;
    };
    // The span is length x cellWidth wide: 1, 2 and 8 pixels. The limit is on pixels, not on
    // cells, since one cell is marked at width 8 but not at width 1.
    const Row rows[] = {
        {"one cell at width 1", 1, 1, false},
        {"two cells at width 1", 2, 1, true},
        {"one cell at width 8", 1, 8, true},
    };
    for (const Row& r : rows) {
        DrawnLayer row(1);
        row.GetTrack().SetStartFrame(0, true);
        row.GetTrack().SetNumberOfFrames(r.length, true);
        const QImage image = PaintRow([&](TL_GraphicToolbox& t) {
            row.DrawTrack(&t, row, 0, 0, r.cellWidth, true, TL_CellsSelection(), false, 0, 30, mapper);
        });
        EXPECT_EQ(image.pixel(0, 1) == qRgb(0, 0, 0), r.marks) << r.name;
        EXPECT_EQ(image.pixel(0, 17) == qRgb(0, 0, 0), r.marks) << r.name;
    }
}

TEST(TL_Layer, the_ghost_and_the_selected_cells_over_the_bar)
{
    SquareIconsScope scope;
    TL_TimelineMapper mapper;
    DrawnLayer row(1);  // bar over frames 2 .. 4
    // The value counts from the start of the bar: 2 + 4 makes frame 6 the last one, so the ghost
    // covers 5 frames, or x = 16 to 55 at 8 pixels a cell.
    row.DragHandle(4, kNoRowKeys);
    const QImage ghost = PaintRow([&](TL_GraphicToolbox& t) {
        row.DrawTrack(&t, row, 0, 0, 8, false, TL_CellsSelection(), true, 0, 30, mapper);
    });
    // Frames 2 .. 6 from y + 2, 17 high, in the handle colour.
    EXPECT_EQ(ghost.pixel(16, 2), Rgb(0x800000));
    EXPECT_EQ(ghost.pixel(55, 18), Rgb(0x800000));
    EXPECT_NE(ghost.pixel(56, 10), Rgb(0x800000));
    EXPECT_NE(ghost.pixel(16, 1), Rgb(0x800000));

    row.CancelGhostSelection();
    // The bar covers x = 16 to 39. The samples at x = 9, 17 and 41 lie in cells 1, 2 and 5, that
    // is before, inside and after it.
    const QImage cells = PaintRow([&](TL_GraphicToolbox& t) {
        row.DrawTrack(&t, row, 0, 0, 8, true, TL_CellsSelection(0, 7), true, 0, 30, mapper);
    });
    EXPECT_EQ(cells.pixel(9, 10), Rgb(0xA0A0A0)) << "before the bar, grey";
    EXPECT_EQ(cells.pixel(9, 1), qRgb(255, 255, 255)) << "grey runs are 14 high from y + 2";
    EXPECT_EQ(cells.pixel(17, 0), qRgb(0, 0, 0)) << "inside the bar, black and full height";
    EXPECT_EQ(cells.pixel(16, 10) == qRgb(0, 0, 0), false) << "one pixel in from the cell edge";
    EXPECT_EQ(cells.pixel(41, 10), Rgb(0xA0A0A0)) << "after the bar, grey";
}

TEST(TL_Layer, double_clicks_rename_over_the_name_and_run_the_annotation_action_over_its_mark)
{
    SquareIconsScope scope;
    struct Services : GUT_AppServices
    {
        UI_Accelerators* GetAccelerators() const override { return const_cast<UI_Accelerators*>(&table); }
        UI_Accelerators table;
    } services;
    GUT_AppServices::Install(&services);
    QObject owner;
    // QPointer turns null when its object is destroyed. The action's slot is deleteLater, so a
    // null receiver proves that the action ran. The leading 1 in the slot string is the code that
    // Qt's SLOT macro puts there.
    QPointer<QObject> receiver = new QObject;
    auto* annotate = new GUT_Action(QStringLiteral("Add Element Note..."), QKeySequence(), &owner,
                                    "insertElementAnnotation");
    annotate->Connect(GUT_ActionTarget(receiver.data()), "1deleteLater()");
    services.table.Add(QStringLiteral("insertElementAnnotation"), UI_Accelerators::eGlobal, QStringLiteral("Timeline"),
                       QString(), annotate);

    QWidget parent;
    RowWindow window;
    auto* impl = new TL_BasicWindowQT;
    window.SetImplementation(impl);
    impl->CreateQTWindow(&parent, 0);
    DrawnLayer row(1, UT_String("check the arm"));
    row.SetBasicWindow(&window);
    row.SetSize(300, 19);
    PaintRow([&](TL_GraphicToolbox& t) { row.Draw(&t, 0, 0, 0, 0, 300, 19); });

    const int eye = row.GetEyeButton().GetWidth();
    row.OnLeftDoubleClick(eye + 13 + 2, 9, kNoRowKeys);
    // No event loop runs in the test, so the deferred deletion has to be delivered by hand before
    // the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(receiver.isNull()) << "the annotation action ran";
    EXPECT_FALSE(row.IsRenaming());

    // n = icon + depth x 20 + eye + annotation + collapse + 3.
    const int n = 10 + 20 + eye + 10 + 13 + 3;
    row.OnLeftDoubleClick(n - 1, 9, kNoRowKeys);
    EXPECT_FALSE(row.IsRenaming());
    row.OnLeftDoubleClick(n, 9, kNoRowKeys);
    EXPECT_TRUE(row.IsRenaming());
    auto* edit = impl->GetWidget()->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), QStringLiteral("Drawing"));
    EXPECT_EQ(edit->geometry().left(), n);
    GUT_AppServices::Install(nullptr);
}

TEST(TL_Layer, a_press_on_the_eye_toggles_the_visibility)
{
    SquareIconsScope scope;
    DrawnLayer row(1);
    row.SetSize(300, 19);
    PaintRow([&](TL_GraphicToolbox& t) { row.Draw(&t, 0, 0, 0, 0, 300, 19); });
    ASSERT_TRUE(row.IsShown());
    const TL_RadioButton& eye = row.GetEyeButton();
    EXPECT_EQ(row.OnLeftButtonDown(eye.GetPositionX() + 1, eye.GetPositionY() + 1, kNoRowKeys), nullptr);
    EXPECT_FALSE(row.IsShown());
    // The row is hidden by now, so a second toggle would show up as true.
    row.OnLeftButtonDown(200, 9, kNoRowKeys);
    EXPECT_FALSE(row.IsShown()) << "elsewhere the layers control decides";
}
