// Weather as a user adds it: Element > Add Element > Weather over a drawing
// element makes a rain element that falls in the rendered frames; a frame
// rendered again, in any order and after the project is saved and opened
// again, shows the same pixels; drawings put into its "Sprite-Drawings"
// level become the particles; Edit > Undo takes the element away.

#include "GUI/Application/tests/Shell/ShellSaveAs.h"
#include "GUI/Application/tests/Shell/ShellTestProject.h"
#include "Service/Canvas/Offscreen/VS_FrameRenderer.h"
#include "Service/Canvas/Software/Renderer/SR_BitMapRenderer.h"
#include "Service/Canvas/Software/SR_BitMapCanvas.h"
#include "Service/Color/CM_Palette.h"
#include "Service/Color/Values/CM_Rgba.h"
#include "Service/Effects/Particles/FX_WeatherEffect.h"
#include "Service/Geometry/GR_Box2d.h"
#include "Service/Persistence/QUI_DocumentInterface.h"
#include "Service/Scene/AS_CommonDrawingLevel.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_EffectLevel.h"
#include "Service/Scene/AS_ParamGroupLevel.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "TestSupport/CvnModal.h"
#include "TestSupport/CvnTestTemp.h"
#include "TestSupport/Scene/ProjectHarness.h"
#include "TestSupport/Scene/SceneTestSupport.h"

#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

namespace {

// Gives each test a project with one grey box, selected, for the weather to be added over. Tests
// work on the scene pointer, and Weather() searches it afresh on every call, so scene must be set
// again whenever another document is opened.
class WeatherStoryTest : public ShellProjectTest
{
protected:
    void SetUp() override
    {
        ShellProjectTest::SetUp();
        // A failed ASSERT in the base SetUp returns only from there. Without this check the lines
        // below would go on with a project that was not set up.
        if (HasFatalFailure())
            return;
        // Rendered takes its size from the camera, so a small picture set here keeps all the
        // rendering and pixel comparing short.
        set->SettingsChanged(set->GetFrameRate(), 160, 120);
        scene = set->GetCurrentDopeSheet();
        App()->GetMainWindow()->show();
        // A small grey square the weather is added over.
        CM_Palette& palette = SceneTests::PaletteOf(*set);
        const CM_ColorId_t grey = SceneTests::AddColour(palette, 98001, CM_Rgba(120, 120, 120, 255));
        GR_VectorDrawingObj* box = SceneTests::NewDrawing();
        SceneTests::AddFilledBox(*box, GR_Box2d(GR_Point2d(-100, -100), GR_Point2d(100, 100)), grey);
        drawing = SceneTests::AddDrawnLevel(*scene, UT_String("Box"), box, 0.0, 60);
        Select(drawing);
    }

    static void Select(AS_DopeSheetLevelObj* level)
    {
        // The cell iterator is global and the command works on its selection. Level and frame are
        // set first and the observers told last, so that they see both new values.
        AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
        cells.SetSelection(level);
        cells.SetCurrentFrame(0);
        cells.UpdateAllObserver(nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::eSelectionChanged));
    }

    AS_EffectLevel* Weather() const
    {
        // Walks the composition order and returns the first level whose effect is a weather
        // effect, or null when there is none. Undo and redo are checked by calling it again rather
        // than by keeping an old pointer.
        AS_SPCompositionOrder& order = *scene->GetSPCompositionOrder();
        for (int i = 0; i < order.GetSize(); ++i)
            if (auto* level = dynamic_cast<AS_EffectLevel*>(scene->GetLevelPtr(order.GetLevelId(i))))
                if (dynamic_cast<FX_WeatherEffect*>(level->GetEffect()))
                    return level;
        return nullptr;
    }

    AS_EffectLevel* AddWeather()
    {
        ShellBoxes boxes;
        Trigger("addWeatherFxElement");
        return Weather();
    }

    QImage Rendered(int frame) const
    {
        // Canvas and renderer are new for every frame, so no pixels carry over from an earlier
        // call and equal pictures speak for the effect itself. The renderer is declared last and
        // so destroyed first, while the canvas it was given still exists.
        SR_BitMapCanvasQImage canvas;
        SR_BitMapRenderer adaptor(true, true, false, false, true, true, false);
        VS_FrameRenderer renderer;
        renderer.Setup(true, unsigned(set->GetCameraWidth()), unsigned(set->GetCameraHeight()), &canvas, nullptr,
                       &adaptor, 32);
        renderer.SetRenderScene(scene);
        // EXPECT is used because ASSERT cannot stand in a function that returns a value; callers
        // check for a null image themselves.
        EXPECT_TRUE(renderer.Render(frame, nullptr, nullptr)) << frame;
        return canvas.GetImage() ? canvas.GetImage()->convertToFormat(QImage::Format_ARGB32) : QImage();
    }

    static std::set<QRgb> Colours(const QImage& image)
    {
        // A null image has no width or height and gives an empty set.
        std::set<QRgb> colours;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                colours.insert(image.pixel(x, y));
        return colours;
    }

    CDopeSheetObj* scene = nullptr;
    AS_DopeSheetLevelObj* drawing = nullptr;
};

} // namespace

TEST_F(WeatherStoryTest, weather_added_over_a_drawing_rains_the_same_way_every_time_a_frame_is_drawn)
{
    AS_EffectLevel* level = AddWeather();
    ASSERT_NE(level, nullptr) << "Element > Add Element > Weather made a particle effect";
    auto* weather = static_cast<FX_WeatherEffect*>(level->GetEffect());
    EXPECT_EQ(weather->category(), FX_WeatherEffect::eNature);
    EXPECT_EQ(weather->weatherType(0), FX_WeatherEffect::eRain);

    const QImage first = Rendered(level->GetStartFrame() + 0);
    const QImage middle = Rendered(level->GetStartFrame() + 30);
    const QImage last = Rendered(level->GetStartFrame() + 59);
    ASSERT_FALSE(middle.isNull());
    EXPECT_NE(first, middle) << "the rain moves";
    EXPECT_NE(middle, last);
    EXPECT_GT(Colours(middle).size(), 2u) << "a sky and rain drops, not one flat colour";
    // Frames were drawn in the order 0, 30, 59, so going back to 30 would show any state the
    // particles carried from frame to frame.
    EXPECT_EQ(Rendered(level->GetStartFrame() + 30), middle) << "frame 30 again after 59";

    CvnTestTemp temp;
    const QString saveTo = temp.file("Weather");
    ShellSaveAs saving(saveTo);
    Trigger("fileSave");
    const QString package = saveTo + ".qvpd";
    ASSERT_TRUE(QFileInfo(package).isDir());
    App()->CloseWorkingDoc(false);
    // Objects of the closed document that wait for deleteLater are destroyed now, before the file
    // is opened again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    App()->fileOpen(PL_FileSpec(UT_String(package)), false);
    ASSERT_NE(App()->GetWorkingDocument(), nullptr);
    // Both pointers belonged to the closed document, and Weather() and Rendered() read them, so
    // they are replaced before either is called.
    set = App()->GetWorkingDocument()->GetAnimationSet();
    scene = set->GetCurrentDopeSheet();
    AS_EffectLevel* reopened = Weather();
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(Rendered(reopened->GetStartFrame() + 30), middle) << "frame 30 after saving and opening again";
}

TEST_F(WeatherStoryTest, drawings_in_the_sprite_drawings_level_become_the_particles)
{
    AS_EffectLevel* level = AddWeather();
    ASSERT_NE(level, nullptr);
    AS_SPCompositionOrder& order = *scene->GetSPCompositionOrder();
    AS_DopeSheetLevelObj* group = nullptr;
    for (int i = 0; i < order.GetSize(); ++i) {
        AS_DopeSheetLevelObj* candidate = order.GetLevelPtr(unsigned(i));
        // The name alone is not enough: the level must also be a parameter group whose parent is
        // this very effect. Both sides of the comparison are indices in the composition order, not
        // level ids.
        if (dynamic_cast<AS_ParamGroupLevel*>(candidate) && candidate->GetLevelName() == UT_String("Sprite-Drawings")
            && order.GetParentIdxOfLevel(candidate->GetLevelId()) == order.GetIdxFromLevelId(level->GetLevelId()))
            group = candidate;
    }
    ASSERT_NE(group, nullptr) << "the effect offers its Sprite-Drawings level";

    // Three drawings, red, green and blue, on the effect's first three frames.
    CM_Palette& palette = SceneTests::PaletteOf(*set);
    const CM_Rgba rgb[] = {CM_Rgba(255, 0, 0, 255), CM_Rgba(0, 255, 0, 255), CM_Rgba(0, 0, 255, 255)};
    AS_VectorGraphicLevelObj* sprites = AS_VectorGraphicLevelObj::BuildLevel(UT_String("Drops"), scene->GetNextLevelId());
    for (int k = 0; k < 3; ++k) {
        const CM_ColorId_t colour = SceneTests::AddColour(palette, 98010 + k, rgb[k]);
        GR_VectorDrawingObj* d = SceneTests::NewDrawing();
        SceneTests::AddFilledBox(*d, GR_Box2d(GR_Point2d(-60, -60), GR_Point2d(60, 60)), colour);
        // Drawing ids start at 1 while frames count from the effect's start: k = 0 puts drawing 1
        // on the first frame, k = 2 puts drawing 3 on the third.
        sprites->GetCommon()->InsertDrawing(DopeSheetDrawingId(1 + k))->SetDrawingObj(d);
        sprites->SetCellDrawingId(DopeSheetDrawingId(1 + k), unsigned(level->GetStartFrame() + k));
    }
    scene->AddLevel(sprites);
    // The level must be in the scene before it can be moved under the group, and the indices are
    // looked up after the add because a new level can shift them.
    order.ChangeParent(order.GetIdxFromLevelId(sprites->GetLevelId()), order.GetIdxFromLevelId(group->GetLevelId()));

    const std::set<QRgb> colours = Colours(Rendered(level->GetStartFrame() + 30));
    // The match is exact, so a pixel blended with the background does not count; each colour must
    // show somewhere at full strength.
    for (QRgb wanted : {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)})
        EXPECT_TRUE(colours.count(wanted)) << "a particle shows sprite " << std::hex << wanted;
}

TEST_F(WeatherStoryTest, one_undo_removes_the_weather_element)
{
    ASSERT_NE(AddWeather(), nullptr);
    EXPECT_TRUE(UndoOrRedo("editUndo").contains("Add an Element"));
    EXPECT_EQ(Weather(), nullptr) << "the element and its Sprite-Drawings level are gone";
    EXPECT_TRUE(UndoOrRedo("editRedo").contains("Add an Element"));
    // The weather is looked up again after the redo, because the pointer from before the undo may
    // no longer be the level in the scene.
    EXPECT_NE(Weather(), nullptr);
}

// A contact sheet for review: frame 30 of every type and preset, Nature and
// Blockbuster, side by side, written as
// "particle-contact-sheet.png" in the folder the tests run in. The capacity
// is held to 400 particles so that the sheet stays quick to draw.
TEST_F(WeatherStoryTest, every_type_and_preset_draws_a_frame_for_the_contact_sheet)
{
    AS_EffectLevel* level = AddWeather();
    ASSERT_NE(level, nullptr);
    auto* weather = static_cast<FX_WeatherEffect*>(level->GetEffect());
    struct Row
    {
        int type;
        // -1 stands for the type's default values; numbers from 0 up are preset indices.
        std::vector<int> presets;
    };
    std::vector<Row> rows;
    for (int type = 0; type < 6; ++type) {
        Row row{type, {}};
        // A type with three presets gives -1, 0, 1, 2, which is four pictures in its row.
        for (int p = -1; p < FX_WeatherPresetCount(type); ++p)
            row.presets.push_back(p);
        rows.push_back(row);
    }
    for (int type = FX_WeatherEffect::eWallDestruction; type <= FX_WeatherEffect::eSupernova; ++type)
        rows.push_back({type, {-1, 0, 1, 2, 3, 4, 5, 6, 7}});
    const int w = set->GetCameraWidth(), h = set->GetCameraHeight();
    // Ten columns leave room for the defaults and nine presets. The rows of the second loop fill
    // nine, so their last column stays black.
    QImage sheet(w * 10, h * int(rows.size()), QImage::Format_ARGB32);
    sheet.fill(Qt::black);
    const int frame = level->GetStartFrame() + 30;
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].presets.size(); ++c) {
            // The type is set first, because the defaults or the preset applied next are those of
            // the current type.
            weather->setWeatherType(0, rows[r].type);
            if (rows[r].presets[c] < 0)
                weather->resetDefaultValueForFrame(0);
            else
                weather->setPrecookedValueforFrame(0, rows[r].presets[c]);
            FX_WeatherEffectData d;
            int type = 0;
            weather->dataForFrame(0, type, d);
            // The cap comes after the preset, which would otherwise overwrite it. A preset of 1000
            // particles is cut to 400, one of 250 stays as it is.
            d.maxNumberOfParticles = std::min(d.maxNumberOfParticles, 400);
            weather->setDataForFrame(0, type, d);
            const QImage image = Rendered(frame);
            ASSERT_FALSE(image.isNull());
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    sheet.setPixel(int(c) * w + x, int(r) * h + y, image.pixel(x, y));
        }
    EXPECT_TRUE(sheet.save(QStringLiteral("particle-contact-sheet.png")));
}
