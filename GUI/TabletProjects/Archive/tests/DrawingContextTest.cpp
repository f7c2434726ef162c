/*
 * Checks the drawing context, the text graphics and the text layer together. A text looks up the
 * current context when it is made, so most tests set up a context with a view size and scale first
 * and then compare model corners with view places. A decoder backed by maps stands in for an
 * archive record, which lets tests feed both good and damaged values. The layer tests go from a
 * list of texts, or a project, to what is shown, dimmed or painted.
 */
#include "GUI/TabletProjects/Archive/DT_Context.h"
#include "GUI/TabletProjects/Archive/HWPI_M_Project.h"
#include "GUI/TabletProjects/Archive/HWPI_M_Text.h"
#include "GUI/TabletProjects/Archive/UI_TextLayerManager.h"

#include "Platform/Archives/PLAR_KeyedArchive.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <map>
#include <string>

#include <cmath>
#include <numbers>

namespace drawing_context_test {
namespace {

// The tolerance is absolute and absorbs 32-bit float rounding; the label tells which row or step
// failed.
void ExpectPoint(M_Point got, float x, float y, char const* what)
{
    EXPECT_NEAR(got.x, x, 1e-4) << what;
    EXPECT_NEAR(got.y, y, 1e-4) << what;
}

TEST(DT_Context, converts_between_model_and_view_both_ways)
{
    struct Row
    {
        const char* name;
        float scale;
        M_Point offset;
        M_Point model;
        M_Point view;
    };
    // The second row by hand: half the view is (512, 384), so x = 512 + 2 * (1 + 10) = 534 and y =
    // 384 + 2 * (1 - 5) = 376. The offset is in model units, as it is added before scaling, and y
    // is not flipped.
    const Row rows[] = {
        {"scale 1: the model origin is the view's centre", 1, {0, 0}, {0, 0}, {512, 384}},
        {"scale 2 and an offset", 2, {10, -5}, {1, 1}, {534, 376}},
        {"scale 0 converts nothing", 0, {10, -5}, {1, 1}, {1, 1}},
    };
    for (Row const& row : rows) {
        DT_Context context;
        context.setViewSize({1024, 768});
        context.setScale(row.scale);
        context.setOffset(row.offset);
        ExpectPoint(context.convertModelToOGL(row.model), row.view.x, row.view.y, row.name);
        // The way back would divide by the scale, so the scale 0 row must return its input here
        // too.
        ExpectPoint(context.convertOGLToModel(row.view), row.model.x, row.model.y, row.name);
        // The conversions between these two view systems leave the point as it is, in both
        // directions.
        ExpectPoint(context.convertOGLToIOS(row.view), row.view.x, row.view.y, row.name);
        ExpectPoint(context.convertIOSToOGL(row.view), row.view.x, row.view.y, row.name);
    }
}

TEST(DT_Context, the_latest_context_is_current_until_it_goes)
{
    // Holds only while no other context is alive, so a context kept in a static would break this
    // test.
    EXPECT_EQ(DT_Context::instance(), nullptr);
    {
        DT_Context first;
        EXPECT_EQ(DT_Context::instance(), &first);
        {
            DT_Context second;
            EXPECT_EQ(DT_Context::instance(), &second);
            auto text = std::make_shared<HWPI_M_Text>();
            EXPECT_EQ(text->_contextValue(), &second) << "a text takes the current context";
        }
        // The first context still lives here, yet it does not become current again when the second
        // one goes.
        EXPECT_EQ(DT_Context::instance(), nullptr) << "no current context until another is made";
    }
    EXPECT_EQ(DT_Context::instance(), nullptr);
}

TEST(DT_Context, update_view_maps_the_view_onto_minus_one_to_one_before_turning)
{
    DT_Context context;
    context.setViewSize({200, 100});
    context.setOffset({10, 0});
    context.updateView();
    const M_AffineTransform t = context.getTransform();
    // Half the view is 100 by 50. So (-10 + 10) / 100 = 0 here, and on the next line (90 + 10) /
    // 100 = 1 and 50 / 50 = 1.
    ExpectPoint(t.Apply({-10, 0}), 0, 0, "the offset first");
    ExpectPoint(t.Apply({90, 50}), 1, 1, "then the half size");
    context.setRotation(float(std::numbers::pi / 2));
    context.updateView();
    // The offset and half size take (90, 0) to (1, 0), and the quarter turn takes that to (0, 1).
    // Turning first would give another point, so this pins the order of the steps.
    ExpectPoint(context.getTransform().Apply({90, 0}), 0, 1, "then the rotation");
    // With no size set the half size is zero, and a division by it would show up as infinity or
    // NaN in the matrix.
    DT_Context empty;
    empty.updateView();
    EXPECT_TRUE(std::isfinite(empty.getTransform().a)) << "a view without size divides by nothing";
}

TEST(DT_Context, without_texts_the_text_layer_stays_empty)
{
    DT_Context context;
    EXPECT_FALSE(context.updateCurrentTextLayer());
    ASSERT_NE(context.textMgr(), nullptr);
    EXPECT_TRUE(context.textMgr()->isEmpty());
    // Set after the text layer exists: the context must pass a new view size on to the layer's
    // frame.
    context.setViewSize({300, 200});
    EXPECT_EQ(context.textMgr()->frame().size, (M_Size{300, 200}));
}

struct TextFixture : ::testing::Test
{
    // Built before each test body and current throughout it, so texts made there find this
    // context.
    DT_Context context;
    void SetUp() override
    {
        context.setViewSize({1024, 768});
        // At scale 1 a model unit is one view unit, and the model origin lies at (512, 384).
        context.setScale(1);
    }
};

TEST_F(TextFixture, stored_corners_win_over_the_computed_layout)
{
    // The frame argument disagrees with the corners on purpose. The layer must come from the
    // corners: origin (512 - 100, 384 - 50) = (412, 334), size (-40 + 100, -20 + 50) = (60, 30).
    // The frame is merely kept.
    auto text = HWPI_M_Text::initWithText("Hello", 20, "DejaVu Sans", {10, 20, 30}, M_Rect{{1, 2}, {3, 4}},
                                          M_Point{-100, -50}, M_Point{-40, -20}, 1);
    ExpectPoint(text->getPosition(), -100, -50, "lower left");
    ExpectPoint(text->getTopRight(), -40, -20, "top right");
    EXPECT_EQ(text->getStoredFrame(), (M_Rect{{1, 2}, {3, 4}}));
    // The layer is placed from the corners.
    EXPECT_EQ(text->layerFrame(), (M_Rect{{412, 334}, {60, 30}}));
    EXPECT_EQ(text->alignmentMode(), HWPI_M_Text::eCenter);
    EXPECT_EQ(text->layerFrame().origin, context.convertModelToOGL(text->getPosition()));
}

TEST_F(TextFixture, a_new_text_is_laid_out_at_its_view_point)
{
    // The given point is the view's centre, which is the model origin in this fixture.
    auto text = HWPI_M_Text::initWithTextAtPosition("Some words", {512, 384}, 12, "DejaVu Sans", {0, 0, 0}, 0);
    ExpectPoint(text->getPosition(), 0, 0, "the view point in model coordinates");
    // Loose lower bounds, since the exact extent depends on the font and the machine's text
    // layout.
    EXPECT_GT(text->getTopRight().x, 10);
    EXPECT_GT(text->getTopRight().y, 5);
    // 12 * 1 * 2 = 24 with the fixture's scale of 1.
    EXPECT_EQ(text->layoutFont().pixelSize(), 24) << "the size times the scale times 2";
    EXPECT_GT(text->boundingHeightForWidth(1000), 0);
    EXPECT_GT(text->boundingHeightForWidth(5), text->boundingHeightForWidth(1000)) << "a narrow box breaks lines";
}

TEST_F(TextFixture, an_alignment_outside_the_three_lays_out_left)
{
    auto text = HWPI_M_Text::initWithTextAtPosition("x", {0, 0}, 12, "DejaVu Sans", {0, 0, 0}, 5);
    EXPECT_EQ(text->alignmentMode(), HWPI_M_Text::eLeft);
    // The odd value survives in the getter; the fallback to left applies to the layout mode alone.
    EXPECT_EQ(text->getAlignment(), 5) << "the value is kept as read";
}

TEST_F(TextFixture, scaling_doubles_the_size_and_the_corner_distances_and_rotation_does_nothing)
{
    auto text = HWPI_M_Text::initWithTextAtPosition("Wide words", {600, 400}, 10, "DejaVu Sans", {0, 0, 0}, 0);
    const M_Point centre{20, 0};
    const M_Point ll = text->getPosition(), tr = text->getTopRight();
    // The view point (600, 400) is (88, 16) in the model. Doubling about (20, 0) puts the lower
    // left at (2 * 68 + 20, 2 * 16) = (156, 32). The rotation of 1.0 must leave no trace in that
    // result.
    text->applyTransformToGraphic({0, 0}, centre, 1.0f, 2);
    EXPECT_FLOAT_EQ(text->getSize(), 20);
    ExpectPoint(text->getPosition(), 2 * (ll.x - centre.x) + centre.x, 2 * (ll.y - centre.y) + centre.y,
                "lower left");
    // The top right comes from laying the doubled font out again.
    const double before = std::hypot(tr.x - centre.x, tr.y - centre.y);
    const double after = std::hypot(text->getTopRight().x - centre.x, text->getTopRight().y - centre.y);
    // Text at twice the font size is not exactly twice as wide, hence the wide tolerance.
    EXPECT_NEAR(after / before, 2.0, 0.15);
    // Equal to its own truncated absolute value, so the height is a whole number and not negative.
    EXPECT_EQ(text->getBoundingBox().size.height, std::fabs(std::trunc(text->getBoundingBox().size.height)));
}

TEST_F(TextFixture, the_light_table_dims_other_layers_only_while_on)
{
    auto mine = HWPI_M_Text::initWithTextAtPosition("a", {0, 0}, 12, "DejaVu Sans", {0, 0, 0}, 0);
    auto other = HWPI_M_Text::initWithTextAtPosition("b", {0, 0}, 12, "DejaVu Sans", {0, 0, 0}, 0);
    mine->setLayerId(1);
    other->setLayerId(2);
    UI_TextLayerManager manager;
    manager.set_textLayers({mine, other});
    // Dimming walks the shown list, which this call fills; without it the next step would touch
    // neither text.
    manager.updateDisplay();
    EXPECT_FALSE(manager.isEmpty());
    manager.lightTableEnabled(1, true);
    EXPECT_FLOAT_EQ(mine->opacity(), 1.0f);
    EXPECT_FLOAT_EQ(other->opacity(), 0.2f);
    // The same layer id with the table off: the dimmed text must come back to full opacity.
    manager.lightTableEnabled(1, false);
    EXPECT_FLOAT_EQ(mine->opacity(), 1.0f);
    EXPECT_FLOAT_EQ(other->opacity(), 1.0f);
}

// A text record's keys as the keyed reader hands them over.
struct TextRecord : PLAR_Decoder
{
    // The transparent comparator lets find and count take a string_view without building a string
    // for each lookup.
    std::map<std::string, double, std::less<>> numbers;
    std::map<std::string, std::string, std::less<>> strings;
    std::map<std::string, PLAR_Point, std::less<>> points;
    std::map<std::string, PLAR_Rect, std::less<>> rects;
    bool broken = false;

    bool containsValueForKey(std::string_view k) const override
    {
        // A key counts as present whichever of the four maps holds it.
        return numbers.count(k) || strings.count(k) || points.count(k) || rects.count(k);
    }
    double Number(std::string_view k) const
    {
        auto it = numbers.find(k);
        // A missing number reads as 0, so a test lists just the keys it cares about. The integer,
        // float and bool readers below share this rule.
        return it == numbers.end() ? 0.0 : it->second;
    }
    // Numbers are held as doubles, which keep whole values exact up to 2^53, so a packed colour
    // such as 0x030201 comes through the cast unchanged.
    std::int32_t decodeInt32ForKey(std::string_view k) override { return std::int32_t(Number(k)); }
    std::int64_t decodeInt64ForKey(std::string_view k) override { return std::int64_t(Number(k)); }
    float decodeFloatForKey(std::string_view k) override { return float(Number(k)); }
    double decodeDoubleForKey(std::string_view k) override { return Number(k); }
    bool decodeBoolForKey(std::string_view k) override { return Number(k) != 0; }
    std::shared_ptr<PLAR_Object> decodeObjectForKey(std::string_view k) override
    {
        // Strings are the one kind of object this record can hold; another key gives null.
        auto it = strings.find(k);
        return it == strings.end() ? nullptr : std::make_shared<PLAR_StringObject>(it->second);
    }
    const std::uint8_t* decodeBytesForKey(std::string_view, std::size_t& length) override
    {
        length = 0;
        return nullptr;
    }
    PLAR_Point decodePointForKey(std::string_view k) override
    {
        auto it = points.find(k);
        return it == points.end() ? PLAR_Point{} : it->second;
    }
    PLAR_Rect decodeRectForKey(std::string_view k) override
    {
        auto it = rects.find(k);
        return it == rects.end() ? PLAR_Rect{} : it->second;
    }
    std::shared_ptr<PLAR_DataObject> decodeDataObject() override { return nullptr; }
    // The message is dropped and the flag stays set, so one failure at any point of a read is
    // still visible at the end.
    void fail(std::string) override { broken = true; }
    bool failed() const override { return broken; }
};

TEST_F(TextFixture, a_read_text_keeps_its_stored_corners_and_registers_by_its_class_name)
{
    TextRecord record;
    record.strings = {{"textString", "Bonjour"}, {"fontName", "DejaVu Sans"}};
    // The colour is packed with red in the low byte: 0x030201 must read as red 1, green 2, blue 3.
    record.numbers = {{"color", 0x030201}, {"fontSize", 18}, {"layerId", 4}, {"align", 2}};
    record.rects = {{"frame", PLAR_Rect{{10, 20}, 30, 40}}};
    record.points = {{"lowerLeft", {-7, 3}}, {"topRight", {50, 25}}};
    // A registry of its own, so the test neither needs nor changes the shared one.
    PLAR_ClassRegistry registry;
    HWPI_M_Text::Register(registry);
    ASSERT_TRUE(registry.Knows("HWPI_M_Text"));
    // Find's result is dereferenced and called with the record, which is why the name is asserted
    // to be known first.
    auto text = std::dynamic_pointer_cast<HWPI_M_Text>((*registry.Find("HWPI_M_Text"))(record));
    ASSERT_TRUE(text);
    EXPECT_FALSE(record.failed());
    EXPECT_EQ(text->textString(), "Bonjour");
    EXPECT_EQ(text->getColour(), (M_RGB{1, 2, 3}));
    EXPECT_EQ(text->getLayerId(), 4);
    EXPECT_EQ(text->getAlignment(), 2);
    EXPECT_EQ(text->alignmentMode(), HWPI_M_Text::eRight);
    ExpectPoint(text->getPosition(), -7, 3, "the stored lower left, not the laid-out one");
    ExpectPoint(text->getTopRight(), 50, 25, "the stored top right");
    EXPECT_EQ(text->getStoredFrame(), (M_Rect{{10, 20}, {30, 40}}));
    EXPECT_EQ(text->layerFrame().origin, context.convertModelToOGL({-7, 3}));
    EXPECT_EQ(text->_contextValue(), &context);
    EXPECT_EQ(text->getId(), 0u);
    text->setId(9);
    EXPECT_EQ(text->getId(), 0u) << "texts have no graphic id";
    // The copy has to carry over the stored corners; laying the text out anew would move them.
    auto copy = std::dynamic_pointer_cast<HWPI_M_Text>(text->copy());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->getLayerId(), 4);
    ExpectPoint(copy->getPosition(), -7, 3, "the copy keeps the placement");
}

TEST_F(TextFixture, the_text_layer_shows_the_texts_of_the_current_position)
{
    auto project = std::make_shared<HWPI_M_Project>();
    auto withText = std::make_shared<HWPI_M_Drawing>();
    withText->_col.push_back(HWPI_M_Text::initWithTextAtPosition("Hi", {500, 380}, 20, "DejaVu Sans", {200, 0, 0}, 0));
    // Position 0 has an empty drawing followed by one with the text; position 1 has a drawing
    // without texts. Position 7, used below, is past the end.
    project->_drawings = {{std::make_shared<HWPI_M_Drawing>(), withText}, {std::make_shared<HWPI_M_Drawing>()}};
    context.setProject(project);
    EXPECT_TRUE(context.updateCurrentTextLayer());
    EXPECT_EQ(context.textMgr()->shown().size(), 1u);
    QImage image(1024, 768, QImage::Format_RGB32);
    // A new QImage has undefined pixels, and the colour count below needs a white ground.
    image.fill(Qt::white);
    {
        // The inner scope ends the painter before the pixels are read.
        QPainter painter(&image);
        context.renderTextLayer(&painter);
    }
    int reddish = 0;
    for (int y = 370; y < 440; ++y)
        for (int x = 490; x < 560; ++x)
            reddish += qRed(image.pixel(x, y)) > 150 && qGreen(image.pixel(x, y)) < 150;
    EXPECT_GT(reddish, 10) << "the text is drawn in its colour at its place";
    context.setCurrentDrawingPosition(1);
    EXPECT_FALSE(context.updateCurrentTextLayer());
    EXPECT_TRUE(context.textMgr()->isEmpty());
    context.setCurrentDrawingPosition(7);
    EXPECT_FALSE(context.updateCurrentTextLayer()) << "a position beyond the project has no texts";
}

TEST_F(TextFixture, a_damaged_text_record_reads_without_harm)
{
    // The bad numbers cover the ways a size or place can go wrong: far too large, negative, not a
    // number and zero. The loop varies the font size and keeps the other damage the same.
    const double nan = std::nan("");
    for (double size : {1e30, -5.0, nan, 0.0}) {
        TextRecord record;
        record.strings = {{"textString", std::string(2000, 'w')}, {"fontName", ""}};
        record.numbers = {{"fontSize", size}, {"align", -3}};
        record.rects = {{"frame", PLAR_Rect{{nan, 1e300}, -1, nan}}};
        record.points = {{"lowerLeft", {nan, 1e300}}, {"topRight", {-1e300, nan}}};
        auto text = std::dynamic_pointer_cast<HWPI_M_Text>(HWPI_M_Text::decode(record));
        ASSERT_TRUE(text);
        EXPECT_EQ(text->alignmentMode(), HWPI_M_Text::eLeft);
        // The results here are dropped on purpose: the calls have to return, whatever the geometry
        // amounts to.
        text->getBoundingBox();
        text->intersectRectangle(M_Rect{{0, 0}, {10, 10}});
        text->applyTransformToGraphic({1, 1}, {0, 0}, 0, 2);
        // A font needs a pixel size of at least 1, even from a stored size of 0, -5 or NaN.
        EXPECT_GE(text->layoutFont().pixelSize(), 1);
    }
}

TEST(HWPI_M_Text, a_text_outliving_its_context_uses_the_current_one_or_none)
{
    std::shared_ptr<HWPI_M_Text> text;
    {
        // The inner scope destroys this context while the text lives on, so a text that kept a
        // plain pointer to it would be left dangling.
        DT_Context first;
        first.setViewSize({100, 100});
        text = HWPI_M_Text::initWithTextAtPosition("x", {50, 50}, 12, "DejaVu Sans", {0, 0, 0}, 0);
    }
    EXPECT_EQ(text->_contextValue(), nullptr);
    text->updateFrame(); // converts nothing, crashes nothing
    DT_Context second;
    // The text was made before this context, so it must look the current one up again when asked.
    EXPECT_EQ(text->_contextValue(), &second);
}

} // namespace
} // namespace drawing_context_test
