/*
 * Checks the swatch widgets from their construction to their signals: the skin builders make them
 * from XML or polish a ready widget, using pictures written to a temporary styles folder. The
 * strip tests load a small image whose pixels are known and follow a pick from the mouse to the
 * signal it sends, including the colour searches and the animated preview. Builder registry,
 * resource folder, GUI flags and the preview's transform and opacity are static state shared
 * between tests, so the code that changes the first three resets them.
 */
#include "GUI/ColorPanels/CUI_ColorBuilders.h"
#include "GUI/ColorPanels/CUI_ColorPreview.h"
#include "GUI/ColorPanels/CUI_ColorSampling.h"
#include "GUI/ColorPanels/CUI_DrawHelperQt.h"
#include "GUI/ColorPanels/CUI_FavoriteColor.h"
#include "GUI/Widgets/KLV_BuilderFactory.h"
#include "GUI/Windows/Commands/GUT_ConfigGUI.h"
#include "Platform/Bundle/PLT_Bundle.h"
#include "Service/Color/Values/CM_Rgba.h"
#include "TestSupport/CvnTestTemp.h"

#include <QDir>
#include <QDomDocument>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QTimeLine>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// The skin's pictures are files of the test's own styles folder.
class SwatchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The pictures are looked up by bare name under the resource folder, so that folder is
        // redirected to the temporary one before a widget is built. The three swatch builders are
        // registered here one by one, after the general set.
        QDir().mkpath(temp.file("Styles"));
        PLT_Bundle::SetResourceFolder(temp.path().toStdU16String());
        KLV_BuilderFactory::resetBuilders();
        KLV_BuilderFactory::registerBuilders();
        CUI_ColorSamplingBuilder::registerBuilder();
        CUI_ColorPreviewBuilder::registerBuilder();
        CUI_FavoriteColorBuilder::registerBuilder();
    }
    void TearDown() override
    {
        // Registry and resource folder outlive the fixture, so both are put back for the tests
        // that follow.
        KLV_BuilderFactory::resetBuilders();
        PLT_Bundle::SetResourceFolder(u"");
    }
    // A picture of the size; its right half transparent when `halfClear`.
    void Picture(const QString& name, QSize size, QRgb colour, bool halfClear = false)
    {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(colour);
        if (halfClear)
            for (int x = size.width() / 2; x < size.width(); ++x)
                for (int y = 0; y < size.height(); ++y)
                    image.setPixel(x, y, qRgba(0, 0, 0, 0));
        // An ASSERT only leaves this helper, not the calling test, and needs a void function.
        // Build() returns a value and so has to use EXPECT.
        ASSERT_TRUE(image.save(temp.file("Styles/" + name)));
    }
    // Gives null when the builder refuses the element. The widget has no parent, so the returned
    // pointer is its owner.
    std::unique_ptr<QWidget> Build(const QString& xml)
    {
        QDomDocument document;
        EXPECT_TRUE(document.setContent(xml));
        return std::unique_ptr<QWidget>(KLV_BuilderFactory::getWidget(document.documentElement(), nullptr, nullptr));
    }
    CvnTestTemp temp;
};

// A 4x1 strip: red, green, a clear pixel, then red again.
QImage Strip()
{
    // Red stands at both ends so that a search has to choose between two equal pixels, and the
    // clear one lets a test try a pick that should be refused.
    QImage image(4, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgba(255, 0, 0, 255));
    image.setPixel(1, 0, qRgba(0, 255, 0, 255));
    image.setPixel(2, 0, qRgba(0, 0, 0, 0));
    image.setPixel(3, 0, qRgba(255, 0, 0, 255));
    return image;
}

} // namespace

TEST_F(SwatchTest, each_element_needs_its_pictures_named)
{
    Picture("strip.png", QSize(20, 6), qRgb(9, 9, 9));
    Picture("pot.png", QSize(10, 12), qRgb(1, 2, 3));
    // Each element lacks one name: the strip its image, the preview its mask, the favourite its
    // selected picture. The files named do exist, so it is the missing attribute that makes the
    // builder return null.
    for (const char* xml : {"<colorSampling colorIndicator='strip.png'/>", "<colorPreview image='pot.png'/>",
                            "<favoriteColor image='pot.png' colorMask='pot.png'/>"})
        EXPECT_EQ(Build(xml), nullptr) << xml;

    auto strip = Build("<colorSampling name='strip' image='strip.png'/>");
    auto* sampling = qobject_cast<CUI_ColorSampling*>(strip.get());
    ASSERT_NE(sampling, nullptr);
    EXPECT_EQ(sampling->objectName(), "strip");
    EXPECT_EQ(sampling->size(), QSize(20, 6));
    EXPECT_EQ(sampling->maximumSize(), QSize(20, 6));
    // The indicator, unlike the image, may be left out: the strip is still built and just has no
    // indicator picture.
    EXPECT_TRUE(sampling->ColorIndicatorImage().isNull());

    auto preview = Build("<colorPreview image='pot.png' colorMask='pot.png'/>");
    ASSERT_NE(qobject_cast<CUI_ColorPreview*>(preview.get()), nullptr);
    EXPECT_EQ(preview->size(), QSize(10, 12));
    EXPECT_EQ(preview->minimumSize(), QSize(10, 12));
}

TEST_F(SwatchTest, a_favourite_from_xml_takes_its_place_and_no_colour)
{
    Picture("pot.png", QSize(10, 12), qRgb(1, 2, 3));
    Picture("potSelected.png", QSize(10, 12), qRgb(4, 5, 6));
    auto widget = Build("<favoriteColor image='pot.png' imageSelected='potSelected.png' colorMask='pot.png' "
                        "r='10' posX='3' posY='4'/>");
    auto* favourite = qobject_cast<CUI_FavoriteColor*>(widget.get());
    ASSERT_NE(favourite, nullptr);
    EXPECT_EQ(favourite->GetColorPos(), UT_Point(3, 4));
    EXPECT_FALSE(favourite->Color().isValid());
    EXPECT_EQ(favourite->property("r").toInt(), 10);
    // The XML gives r but no g. The missing part reads -1, and the widget's colour stays invalid
    // although r is 10.
    EXPECT_EQ(favourite->property("g").toInt(), -1);
    // The two pots have different colours, so this proves that the selected picture was loaded and
    // not the plain one.
    EXPECT_EQ(favourite->SelectedBackgroundImage().toImage().pixel(0, 0), qRgb(4, 5, 6));
    EXPECT_EQ(favourite->size(), QSize(10, 12));
}

TEST_F(SwatchTest, a_favourite_of_a_designer_form_with_a_colour_keeps_no_place)
{
    Picture("pot.png", QSize(8, 8), qRgb(1, 2, 3));
    CUI_FavoriteColor favourite(nullptr, "favourite");
    favourite.setProperty("image", "pot.png");
    favourite.setProperty("imageSelected", "pot.png");
    favourite.setProperty("colorMask", "pot.png");
    favourite.setProperty("rgb", QColor(10, 20, 30));
    // The second way in: the widget exists already and its properties stand in for the XML
    // attributes. They must be set before this call, which reads them.
    KLV_BuilderFactory::polishWidget(&favourite, QStringLiteral("favoriteColor"));
    EXPECT_EQ(favourite.GetColor(), CM_Rgba(10, 20, 30, 255));
    // Here a colour was given, so the place stays at (-1, -1), the reverse of the XML case with a
    // place and no colour.
    EXPECT_EQ(favourite.GetColorPos(), UT_Point(-1, -1));
    EXPECT_EQ(favourite.ColorPixmap().toImage().pixel(0, 0), qRgb(10, 20, 30));
}

TEST_F(SwatchTest, a_favourite_shrinks_toward_its_middle_while_hovered_or_pressed)
{
    CUI_FavoriteColor favourite(nullptr, "favourite");
    favourite.resize(20, 20);
    EXPECT_DOUBLE_EQ(favourite.Scale(), 1.0);
    QTest::mousePress(&favourite, Qt::LeftButton);
    // Press and hover each take 0.05 off and add up: 0.95 pressed, 0.90 with the pointer inside as
    // well, and 0.95 again when only the hover is left.
    EXPECT_DOUBLE_EQ(favourite.Scale(), 0.95);
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(&favourite, &enter);
    EXPECT_DOUBLE_EQ(favourite.Scale(), 0.90);
    QTest::mouseRelease(&favourite, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(favourite.Scale(), 0.95);
    QSignalSpy doubled(&favourite, &CUI_FavoriteColor::doubleclicked);
    QTest::mouseDClick(&favourite, Qt::LeftButton);
    EXPECT_EQ(doubled.count(), 1);
}

TEST_F(SwatchTest, a_favourite_answers_the_commands_through_its_base)
{
    CUI_FavoriteColor favourite(nullptr, "favourite");
    // The calls go through the base reference, as code that knows nothing of the widget would make
    // them. Activated() must then come out as the button's ordinary clicked signal.
    CM_FavoriteColorBase& slot = favourite;
    slot.InitColor(CM_Rgba(1, 2, 3, 4));
    slot.SetColorPos(UT_Point(7, 8));
    EXPECT_EQ(slot.GetColor(), CM_Rgba(1, 2, 3, 4));
    EXPECT_EQ(slot.GetColorPos(), UT_Point(7, 8));
    QSignalSpy clicked(&favourite, &QAbstractButton::clicked);
    slot.Activated();
    EXPECT_EQ(clicked.count(), 1);
}

TEST(CUI_DrawHelperQt, a_solid_swatch_shows_the_colour_above_and_its_transparency_below)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::blue);
    {
        // The painter lives in its own block so that painting has ended before the pixels are
        // read. The blue fill would show wherever the swatch left a gap.
        QPainter painter(&image);
        CUI_DrawHelperQt::DrawSolidColorRect(QRect(0, 0, 8, 8), painter, CM_Rgba(255, 0, 0, 128));
    }
    EXPECT_EQ(image.pixel(7, 4), qRgb(255, 0, 0));
    // Below the middle, over light grey then white cells of four pixels.
    EXPECT_EQ(image.pixel(0, 5), qRgb(232, 104, 104));
    // Alpha 128 keeps 127/255 of the cell below. White leaves 127, so red is 128 + 127 = 255 and
    // the others 127. The grey cell leaves 104, so red is 128 + 104 = 232.
    EXPECT_EQ(image.pixel(4, 5), qRgb(255, 127, 127));
}

TEST(CUI_ColorSampling, a_pick_sends_the_signal_of_its_kind_unless_the_pixel_is_clear)
{
    CUI_ColorSampling strip(nullptr, "strip");
    strip.SetColorSamplingImage(Strip());
    QSignalSpy final(&strip, &CUI_ColorSampling::ColorSelected);
    QSignalSpy intermediate(&strip, &CUI_ColorSampling::IntermediateColorSelected);
    QSignalSpy advanced(&strip, &CUI_ColorSampling::AdvancedColorSelected);

    strip.SetSelectedColorPos(QPoint(1, 0), CUI_ColorSampling::eFinal);
    EXPECT_EQ(strip.GetSelectedColor(), qRgba(0, 255, 0, 255));
    EXPECT_EQ(final.count(), 1);
    // A clear pixel changes nothing, unless the colour picker asks.
    strip.SetSelectedColorPos(QPoint(2, 0), CUI_ColorSampling::eIntermediate);
    EXPECT_EQ(strip.GetSelectedColorPos(), QPoint(1, 0));
    EXPECT_EQ(intermediate.count(), 0);
    // Too far right or down is clamped to the 4x1 image, so (9, 5) becomes (3, 0). Negative points
    // are not clamped but clear the pick, as the next step shows.
    strip.SetSelectedColorPos(QPoint(9, 5), CUI_ColorSampling::eAdvanced);
    EXPECT_EQ(strip.GetSelectedColorPos(), QPoint(3, 0));
    EXPECT_EQ(advanced.count(), 1);
    // A point to the left or above clears the pick without a word.
    strip.SetSelectedColorPos(QPoint(-1, 0), CUI_ColorSampling::eFinal);
    EXPECT_EQ(strip.GetSelectedColorPos(), QPoint(-1, -1));
    EXPECT_EQ(final.count(), 1);
}

TEST(CUI_ColorSampling, a_drag_gives_back_the_colour_of_before_then_the_final_one)
{
    CUI_ColorSampling strip(nullptr, "strip");
    strip.SetColorSamplingImage(Strip());
    // This pick comes before the connections, so it is not heard. It is the earlier colour that
    // the release has to give back.
    strip.SetSelectedColorPos(QPoint(0, 0), CUI_ColorSampling::eFinal);
    QList<QPoint> heard;
    QObject::connect(&strip, &CUI_ColorSampling::IntermediateColorSelected,
                     [&] { heard << strip.GetSelectedColorPos(); });
    QObject::connect(&strip, &CUI_ColorSampling::ColorSelected, [&] { heard << -strip.GetSelectedColorPos(); });
    QTest::mousePress(&strip, Qt::LeftButton, {}, QPoint(1, 0));
    // The release does two things in order: it returns to (0, 0) with an intermediate signal, then
    // picks (3, 0) as final. With the press that makes three entries.
    QTest::mouseRelease(&strip, Qt::LeftButton, {}, QPoint(3, 0));
    // Final picks are written negated.
    EXPECT_EQ(heard, (QList<QPoint>{QPoint(1, 0), QPoint(0, 0), QPoint(-3, 0)}));
}

TEST(CUI_ColorSampling, a_release_outside_clears_the_pick_without_a_final_word)
{
    CUI_ColorSampling strip(nullptr, "strip");
    strip.SetColorSamplingImage(Strip());
    strip.SetSelectedColorPos(QPoint(0, 0), CUI_ColorSampling::eFinal);
    QSignalSpy final(&strip, &CUI_ColorSampling::ColorSelected);
    QTest::mousePress(&strip, Qt::LeftButton, {}, QPoint(1, 0));
    // x = -4 is left of the strip, so the release counts as a cleared pick: no final signal, and
    // not even the earlier pick at (0, 0) remains.
    QTest::mouseRelease(&strip, Qt::LeftButton, {}, QPoint(-4, 0));
    EXPECT_EQ(final.count(), 0);
    EXPECT_EQ(strip.GetSelectedColorPos(), QPoint(-1, -1));
}

TEST(CUI_ColorSampling, searches_go_column_by_column_and_match_alpha_exactly)
{
    CUI_ColorSampling strip(nullptr, "strip");
    strip.SetColorSamplingImage(Strip());
    QRgb colour = qRgb(250, 0, 0);
    QPoint position;
    // Both arguments are also results: the wanted colour is overwritten with the one found, its
    // position goes into the second. Columns 0 and 3 are equally near, and the first one wins.
    strip.GetClosestColor(colour, position);
    EXPECT_EQ(position, QPoint(0, 0));
    EXPECT_EQ(colour, qRgba(255, 0, 0, 255));
    EXPECT_EQ(strip.GetFirstPoint(qRgba(255, 0, 0, 255)), QPoint(0, 0));
    // One step of alpha is enough to miss, and (-1, -1) means not found.
    EXPECT_EQ(strip.GetFirstPoint(qRgba(255, 0, 0, 254)), QPoint(-1, -1));
}

// Row by row, (2, 0) would come first; column by column (0, 1) does.
TEST(CUI_ColorSampling, the_first_in_column_order_wins_in_two_dimensions)
{
    // All pixels here are opaque, so the premultiplied format stores their colours unchanged and
    // exact matches still work.
    QImage image(3, 2, QImage::Format_ARGB32_Premultiplied);
    image.fill(qRgba(0, 0, 0, 255));
    image.setPixel(2, 0, qRgba(200, 100, 50, 255));
    image.setPixel(0, 1, qRgba(200, 100, 50, 255));
    image.setPixel(1, 1, qRgba(201, 100, 50, 255));
    CUI_ColorSampling strip(nullptr, "strip");
    strip.SetColorSamplingImage(image);
    EXPECT_EQ(strip.GetFirstPoint(qRgba(200, 100, 50, 255)), QPoint(0, 1));
    QRgb colour = qRgb(200, 100, 50);
    QPoint position;
    strip.GetClosestColor(colour, position);
    EXPECT_EQ(position, QPoint(0, 1));
    // A tie one step off: (2, 0) and (0, 1) are both 1 away, (1, 1) is 2.
    colour = qRgb(200, 100, 51);
    strip.GetClosestColor(colour, position);
    EXPECT_EQ(position, QPoint(0, 1));
    EXPECT_EQ(colour, qRgba(200, 100, 50, 255));
    // The nearest of all in the last column still wins.
    colour = qRgb(201, 101, 50);
    // (1, 1) is one step away, while (0, 1) and (2, 0) are two. A later pixel replaces an earlier
    // one only when it is strictly nearer.
    strip.GetClosestColor(colour, position);
    EXPECT_EQ(position, QPoint(1, 1));
}

TEST(CUI_ColorSampling, the_flying_preview_grows_then_fades_and_a_hide_waits_for_the_growth)
{
    UT_Config<GUT_ConfigGUI>::Reset();
    CUI_ColorSampling strip(nullptr, "strip");
    strip.SetColorSamplingImage(Strip());
    CUI_ColorPreview* preview = strip.FlyingPreview();
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->isHidden());
    QTest::mousePress(&strip, Qt::LeftButton, {}, QPoint(1, 0));
    // The strip's time lines are found by object name among its children, so renaming them breaks
    // this test.
    auto* show = strip.findChild<QTimeLine*>("show");
    ASSERT_NE(show, nullptr);
    EXPECT_EQ(show->state(), QTimeLine::Running);
    EXPECT_EQ(preview->Color(), QColor(0, 255, 0));

    // The growth follows ln(t) * 0.2 + 1, which at t = 0.5 is about 0.861. The step is invoked by
    // hand so that the result does not depend on real time.
    const double f = std::log(0.5) * 0.2 + 1;
    QMetaObject::invokeMethod(&strip, "animationStep", Q_ARG(qreal, 0.5));
    EXPECT_FALSE(preview->isHidden());
    EXPECT_DOUBLE_EQ(CUI_ColorPreview::SharedTransform().m11(), f);
    EXPECT_DOUBLE_EQ(CUI_ColorPreview::SharedOpacity(), 1.0);

    // Released while still growing: the fade starts once the growth ends.
    QTest::mouseRelease(&strip, Qt::LeftButton, {}, QPoint(1, 0));
    auto* hide = strip.findChild<QTimeLine*>("hide");
    ASSERT_NE(hide, nullptr);
    EXPECT_NE(hide->state(), QTimeLine::Running);
    // stop() does not make QTimeLine emit finished(), so the end of the growth is signalled by
    // hand. The waiting hide must start from there.
    show->stop();
    QMetaObject::invokeMethod(&strip, "animationFinished");
    EXPECT_EQ(hide->state(), QTimeLine::Running);
    // Halted so that its timer can't step in between. The fade is then driven by the same slot as
    // the growth, which now changes the opacity and leaves the transform alone.
    hide->stop();

    QMetaObject::invokeMethod(&strip, "animationStep", Q_ARG(qreal, 0.5));
    EXPECT_DOUBLE_EQ(CUI_ColorPreview::SharedOpacity(), 1 - f);
    EXPECT_TRUE(CUI_ColorPreview::SharedTransform().isIdentity());
    // At t = 1 the logarithm is 0, so f is 1 and the opacity 1 - f reaches 0. The preview is then
    // hidden and the shared opacity goes back to 1, ready for the next showing.
    QMetaObject::invokeMethod(&strip, "animationStep", Q_ARG(qreal, 1.0));
    EXPECT_TRUE(preview->isHidden());
    EXPECT_DOUBLE_EQ(CUI_ColorPreview::SharedOpacity(), 1.0);
}

TEST(CUI_ColorSampling, gui_flag_40_off_as_in_the_defaults_leaves_the_flying_preview_out)
{
    // The flag is set before the strip is constructed, and the Reset() at the end takes it back,
    // since the configuration is static.
    UT_Config<GUT_ConfigGUI>::_boolConfigs[GUT_ConfigGUI::eBool40] = false;
    CUI_ColorSampling strip(nullptr, "strip");
    EXPECT_EQ(strip.FlyingPreview(), nullptr);
    UT_Config<GUT_ConfigGUI>::Reset();
}
