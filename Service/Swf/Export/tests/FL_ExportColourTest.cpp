// Palette colours as SWF styles: gradient stops and ratios, lines of
// gradients and textures, and the palette tag's registrations.

#include "Service/Bitmap/BM_PixelMap.h"
#include "Service/Color/CM_Color.h"
#include "Service/Color/CM_Palette.h"
#include "Service/Color/CM_PaletteList.h"
#include "Service/Color/CM_Texture.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Media/MMX_BitmapSystemQT.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_SceneExportIterator.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Swf/Export/FL_FlashExport.h"
#include "Service/Swf/Model/FL_Color.h"
#include "Service/Swf/Model/FL_Geometry.h"
#include "Service/Swf/Model/FL_Movie.h"
#include "Service/Swf/Model/FL_Palette.h"
#include "TestSupport/Scene/SceneTestSupport.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Scene of one drawing on a one-frame level. Tests first add colours to Palette() and boxes or
// strokes to drawing, then call Run, which exports whatever the scene holds at that moment. Run
// may be called again on the same scene, each time giving a new exporter.
struct ColourScene
{
    ColourScene()
    {
        MMX_BitmapSystemQT::Install();
        project.SettingsChanged(24, 320, 240);
        // s_pAS is one global pointer, and the destructor clears it. Two of these scenes must
        // therefore not overlap in one test: the first to go would leave the other without a
        // current project.
        CAnimationSetObj::s_pAS = &project;
        scene = project.AddDopeSheet(UT_String("Colours"));
        project.SetCurrentDopeSheet(scene);
        scene->AddDefaultCamera(320, 240);
        drawing = SceneTests::NewDrawing();
        // The level takes the drawing while it is still empty. The pointer is kept so that the
        // test can fill it later.
        SceneTests::AddDrawnLevel(*scene, UT_String("Level"), drawing, 0.0, 1);
    }
    ~ColourScene() { CAnimationSetObj::s_pAS = nullptr; }
    CM_Palette& Palette() { return SceneTests::PaletteOf(project); }

    // The movie before it is written, with or without the palette tag.
    std::unique_ptr<FL_FlashExport> Run(bool paletteTag)
    {
        // frames is never stepped here. It answers the questions about the whole export, and each
        // pass below steps a copy of its own from the start.
        AS_SceneExportIterator frames;
        frames.InitIterator(&project, AS_SceneExportIterator::eWholeProject);
        const CM_PaletteList* palettes = project.GetMainPaletteList();
        // Both arms of the conditional are const objects that already exist, so the list is passed
        // without making a temporary. An empty member list stands in when the project has no main
        // palette list.
        auto exporter = std::make_unique<FL_FlashExport>(frames.InScenePlanning(), 24u, 320u, 240u, false, false,
                                                         paletteTag, 80u, false, false, palettes ? *palettes : none,
                                                         scene->GetId(), nullptr, nullptr);
        // All scenes are prepared before BeginExport, and only then exported. The second loop
        // needs a fresh copy because this one has been run to its end.
        AS_SceneExportIterator scenes(frames);
        AS_CellIterator it;
        while (scenes.GetNextIterator(it))
            exporter->PrepareScene(it);
        exporter->BeginExport(frames.GetTotalNbOfFrames());
        AS_SceneExportIterator again(frames);
        while (again.GetNextIterator(it))
            exporter->ExportScene(it);
        return exporter;
    }

    CAnimationSetObj project;
    CDopeSheetObj* scene = nullptr;
    GR_VectorDrawingObj* drawing = nullptr;
    const CM_PaletteList none;
};

// Gives null when the movie has no character or several, or when its one character is no geometry,
// so a non-null result also shows that the drawing became a single shape. The movie keeps the
// shape: use the pointer only while the exporter lives.
const flaGeometry* OnlyShape(const FL_FlashExport& exporter)
{
    const flaMovie& movie = *exporter.GetMovie();
    return movie.GetCharacterCount() == 1 ? dynamic_cast<const flaGeometry*>(movie.GetCharacterAt(0)) : nullptr;
}

} // namespace

// The linear gradient has more stops than are kept, the radial one fewer. Keeping eight of ten
// drops 0.8 and the end stop at 1, so the last entry left is 0.7 and not the gradient's second
// colour.
TEST(FL_ExportColour, a_gradient_keeps_its_first_eight_stops_and_their_ratios)
{
    ColourScene s;
    const CM_ColorId_t many = SceneTests::AddColour(s.Palette(), 97001, CM_Rgba(0, 0, 0, 255),
                                                    CM_Color::eLinearGradient, CM_Rgba(250, 250, 250, 255));
    // AddColour supplies the two end stops, at 0 and 1. The middle ones are added per style, under
    // the palette's current style id.
    auto* gradient = dynamic_cast<CM_Color*>(s.Palette().GetColor(many));
    ASSERT_NE(gradient, nullptr);
    // Ten stops in all: 0, 0.1 .. 0.8 and 1.
    for (int k = 1; k <= 8; ++k)
        gradient->AddColorMarker(s.Palette().GetCurrentStyleId(),
                                 CM_GradientData(k / 10.0, CM_Rgba(std::uint8_t(k * 20), 0, 0, 255)));
    const CM_ColorId_t three = SceneTests::AddColour(s.Palette(), 97002, CM_Rgba(10, 20, 30, 255),
                                                     CM_Color::eRadialGradient, CM_Rgba(200, 100, 0, 255));
    dynamic_cast<CM_Color*>(s.Palette().GetColor(three))
        ->AddColorMarker(s.Palette().GetCurrentStyleId(), CM_GradientData(0.5, CM_Rgba(90, 90, 90, 255)));
    // The boxes leave a gap from x -200 to 200, so each stays a region with a fill of its own.
    SceneTests::AddFilledBox(*s.drawing, GR_Box2d(GR_Point2d(-2000, -1000), GR_Point2d(-200, 1000)), many, true);
    SceneTests::AddFilledBox(*s.drawing, GR_Box2d(GR_Point2d(200, -1000), GR_Point2d(2000, 1000)), three, true);
    const std::unique_ptr<FL_FlashExport> exporter = s.Run(false);
    const flaGeometry* shape = OnlyShape(*exporter);
    ASSERT_NE(shape, nullptr);
    std::vector<const flaColor*> fills;
    for (const auto& sub : shape->GetSubGeometries())
        for (const auto& fill : sub->GetFillList())
            fills.push_back(fill.get());
    ASSERT_EQ(fills.size(), 2u);
    // The order of the two fills is not relied on: the linear one is moved to the front. If
    // neither is linear, the next check fails.
    if (fills[0]->m_kind != flaColor::eLinearGradient)
        std::swap(fills[0], fills[1]);
    EXPECT_EQ(fills[0]->m_kind, flaColor::eLinearGradient);
    ASSERT_EQ(fills[0]->m_steps.m_count, 8u) << "10 stops, the first 8 kept";
    EXPECT_EQ(fills[0]->m_steps.m_ratios[0], 0);
    // The ratio is cut, not rounded: 0.7 x 255.9999 = 179.19 gives 179, and 0.5 gives 127.99, so
    // 127. A factor just below 256 lets 1.0 end at 255 and still fit a byte. The stop at 0.7 was
    // added with k = 7, hence red 7 x 20 = 140.
    EXPECT_EQ(fills[0]->m_steps.m_ratios[7], 179) << "0.7 x 255.9999";
    EXPECT_EQ(fills[0]->m_steps.m_colors[7].r, 140);
    EXPECT_EQ(fills[1]->m_kind, flaColor::eRadialGradient);
    ASSERT_EQ(fills[1]->m_steps.m_count, 3u);
    EXPECT_EQ(fills[1]->m_steps.m_ratios[1], 127) << "0.5";
    EXPECT_EQ(fills[1]->m_steps.m_ratios[2], 255) << "1.0";
}

// One line for each kind of colour. The gradient line is flattened to one colour but keeps its
// colour id, while the texture line loses both its look and its id.
TEST(FL_ExportColour, lines_of_gradients_are_their_first_stop_and_texture_lines_are_black)
{
    ColourScene s;
    const CM_ColorId_t gradient = SceneTests::AddColour(s.Palette(), 97010, CM_Rgba(200, 10, 10, 255),
                                                        CM_Color::eLinearGradient, CM_Rgba(10, 10, 200, 255));
    auto* pixels = new BM_PixelMap<BM_PixelRgba32>(4, 4);
    // The texture gets its id 97011 here, and the stroke below names it by that number.
    s.Palette().AddColor(new CM_Texture(s.Palette().GetCurrentStyleId(), UT_String("T"), pixels, true, 97011));
    const CM_ColorId_t solid = SceneTests::AddColour(s.Palette(), 97012, CM_Rgba(0, 150, 0, 255));
    // The lines lie 500 apart and are 40 thick, so they neither touch nor cut each other into
    // pieces.
    const GR_Point2d a[] = {{-2000, -500}, {2000, -500}};
    const GR_Point2d b[] = {{-2000, 0}, {2000, 0}};
    const GR_Point2d c[] = {{-2000, 500}, {2000, 500}};
    SceneTests::AddStroke(*s.drawing, a, 2, gradient, 40.0);
    SceneTests::AddStroke(*s.drawing, b, 2, CM_ColorId_t(97011), 40.0);
    SceneTests::AddStroke(*s.drawing, c, 2, solid, 40.0);
    const std::unique_ptr<FL_FlashExport> exporter = s.Run(true);
    const flaGeometry* shape = OnlyShape(*exporter);
    ASSERT_NE(shape, nullptr);
    // Unlike the fills of the gradient test, these are read by position: 0 is the gradient, 1 the
    // texture and 2 the solid colour, in the order the strokes were added.
    std::vector<const flaColor*> lines;
    for (const auto& sub : shape->GetSubGeometries())
        for (const auto& line : sub->GetLineList())
            lines.push_back(line.get());
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]->m_color, (flaRGBA{200, 10, 10, 255}));
    EXPECT_EQ(lines[0]->m_colorId, 97010);
    EXPECT_EQ(lines[1]->m_color, (flaRGBA{0, 0, 0, 255}));
    EXPECT_EQ(lines[1]->m_colorId, 0) << "a texture line belongs to no colour";
    // Only the solid line is registered in the palette tag.
    const flaPalette* tag = exporter->GetMovie()->GetPaletteInformation();
    ASSERT_NE(tag, nullptr);
    // The count of one also rules out the texture line, whose key is not looked up. The gradient
    // line stays out although it carries a colour id.
    EXPECT_EQ(tag->GetKeyCount(), 1u);
    EXPECT_TRUE(tag->IsColourPresent(lines[2]->m_key));
    EXPECT_FALSE(tag->IsColourPresent(lines[0]->m_key));
}

TEST(FL_ExportColour, each_fill_is_registered_once_and_only_with_the_palette_tag)
{
    ColourScene s;
    const CM_ColorId_t red = SceneTests::AddColour(s.Palette(), 97020, CM_Rgba(200, 10, 10, 255));
    const CM_ColorId_t blue = SceneTests::AddColour(s.Palette(), 97021, CM_Rgba(10, 10, 200, 255));
    // Three separate boxes in two colours, so regions and styles differ in number: three against
    // two.
    SceneTests::AddFilledBox(*s.drawing, GR_Box2d(GR_Point2d(-2000, -1000), GR_Point2d(-1000, 1000)), red);
    SceneTests::AddFilledBox(*s.drawing, GR_Box2d(GR_Point2d(-500, -1000), GR_Point2d(500, 1000)), red);
    SceneTests::AddFilledBox(*s.drawing, GR_Box2d(GR_Point2d(1000, -1000), GR_Point2d(2000, 1000)), blue);
    const std::unique_ptr<FL_FlashExport> tagged = s.Run(true);
    const flaPalette* tag = tagged->GetMovie()->GetPaletteInformation();
    ASSERT_NE(tag, nullptr);
    // The regions of a layer share their styles: the two red regions one.
    std::size_t styles = 0;
    for (const auto& sub : OnlyShape(*tagged)->GetSubGeometries())
        for (const auto& fill : sub->GetFillList()) {
            ++styles;
            EXPECT_TRUE(tag->IsColourPresent(fill->m_key));
        }
    EXPECT_EQ(styles, 2u);
    // Both this count and the set of ids are needed. A set hides duplicates, so the ids alone
    // would not show a colour registered twice under different keys.
    EXPECT_EQ(tag->GetKeyCount(), 2u) << "each style registered once";
    std::set<std::int64_t> ids;
    for (const auto& [key, colour] : tag->Keys())
        ids.insert(colour->m_colorId);
    EXPECT_EQ(ids, (std::set<std::int64_t>{97020, 97021}));
    // The same scene is exported again, so the flag is the only thing that differs between the two
    // movies.
    const std::unique_ptr<FL_FlashExport> plain = s.Run(false);
    EXPECT_EQ(plain->GetMovie()->GetPaletteInformation(), nullptr);
}
