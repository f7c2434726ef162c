#include "Service/Canvas/Offscreen/VS_RenderUtil.h"

#include "Service/Canvas/Offscreen/VS_FrameRenderer.h"
#include "Service/Canvas/Software/Renderer/SR_BitMapRenderer.h"
#include "Service/Canvas/Software/SR_BitMapCanvas.h"
#include "Service/Color/CM_Palette.h"
#include "Service/Color/CM_PaletteList.h"
#include "Service/DragDrop/DD_DragFileDescriptor.h"
#include "Service/Scene/AS_CameraLevelObj.h"
#include "Service/Scene/AS_DopeSheetLevelObjFactory.h"
#include "Service/Scene/AS_MediaObj.h"
#include "Service/Scene/AS_TemplateLibraryIntrf.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_Config.h"
#include "Service/Templates/Nodes/QV_Node.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "TestSupport/Scene/SceneTestSupport.h"

#include <QImage>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Core bool 22 set for one test, or left absent.
class CameraFraming
{
public:
    explicit CameraFraming(bool on) { UT_Config<UT_ConfigCore>::_boolConfigs[UT_ConfigCore::eThumbnailRendering] = on; }
    ~CameraFraming() { UT_Config<UT_ConfigCore>::_boolConfigs.erase(UT_ConfigCore::eThumbnailRendering); }
};

} // namespace

TEST(VS_RenderUtil, drawings_are_framed_by_their_box_or_the_camera)
{
    const GR_Box2d box(GR_Point2d(-100, 10), GR_Point2d(200, 130)); // 300 x 120
    struct Case
    {
        char const* name;
        bool cameraFraming, fitToCamera, withMargin;
        bool empty, camera;
        int extent;
        double halfHeight;
    };
    const Case cases[] = {
        {"the box", false, true, false, false, true, 300, 60},
        {"the box with a margin", false, false, true, false, true, 500, 160},
        {"an empty drawing", false, false, true, true, true, 0, 0},
        {"a 1920 x 1080 camera", true, true, false, false, true, 2813, 1406.25},
        {"no camera at all", true, true, false, false, false, 5000, 2500},
    };
    CAnimationSetObj project;
    CDopeSheetObj* scene = project.AddDopeSheet(UT_String("one"));
    ASSERT_NE(scene, nullptr);
    scene->AddDefaultCamera(1920, 1080);
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        CameraFraming configuration(c.cameraFraming);
        const VS_RenderUtil::Framing framing =
            VS_RenderUtil::FrameDrawing(c.empty ? GR_Box2d() : box, c.camera ? scene : nullptr, c.fitToCamera,
                                        c.withMargin);
        EXPECT_EQ(framing.extent, c.extent);
        if (!c.empty)
            EXPECT_NEAR(framing.box.GetHeight() / 2, c.halfHeight, 1e-9);
    }
    EXPECT_EQ(VS_RenderUtil::FrameDrawing(box, scene, false, false).box.GetCenter(), GR_Point2d(50, 70));
}

TEST(VS_RenderUtil, without_a_drawing_or_a_media_scene_only_the_canvas_is_cleared)
{
    SR_BitMapCanvasQImage canvas;
    canvas.Create(4, 4, 32);
    canvas.SetWindowPos(0, 0, 4, 4);
    canvas.GetImage()->fill(Qt::white);
    canvas.SetBackground(VS_RGBA(0, 0, 0, 255));
    VS_RenderUtil::RenderDrawing(static_cast<GR_DrawingObj*>(nullptr), nullptr, &canvas, VS_RGBA(9, 9, 9, 255),
                                 nullptr, false, false);
    EXPECT_NE(canvas.GetImage()->pixel(1, 1), qRgba(255, 255, 255, 255)) << "cleared";

    VS_FrameRenderer renderer;
    AS_MediaObj media;
    EXPECT_FALSE(VS_RenderUtil::RenderMedia(renderer, &media, 0)) << "no scene to iterate";
    EXPECT_FALSE(VS_RenderUtil::RenderMedia(renderer, nullptr, 0));
}

namespace {

constexpr unsigned kMediaW = 64, kMediaH = 36;

// What a library item holds for these tests (over a green background): a
// full-frame red box behind a small blue one, the red box alone, or one
// sound level.
enum class MediaContent { kTwoLevels, kOneDrawing, kOneSound };

class RenderUtilMediaNode : public QV_TemplateNode
{
public:
    UT_Id GetId() const override { return UT_Id::FromInt64(42); }
    UT_String GetName() const override { return UT_String("Clip"); }
    UT_String GetFullDisplayName() const override { return UT_String("Local/Clip"); }
    void FailToLoad() const override {}
    DD_DragFileDescriptor* CreateDragFileDescriptor() const override { return new DD_DragFileDescriptor(); }
    std::vector<unsigned char> CloneFileBuffer() const override { return {}; }
    UT_String GetFileExtension() const override { return UT_String(); }
};

// Builds media scenes as a library drop would: colours in the media
// scene's own palette list and a default camera of its own size.
class RenderUtilMediaLibrary : public AS_TemplateLibraryIntrf
{
public:
    explicit RenderUtilMediaLibrary(MediaContent content)
        : m_content(content)
    {
        _instance = this;
    }
    ~RenderUtilMediaLibrary() override { _instance = nullptr; }
    QV_Node* TryRecover(const UT_String&, bool) const override { return nullptr; }
    bool DropTemplateToDopeSheet(const QV_TemplateNode&, CDopeSheetObj& scene, AS_SPCompositionOrder&,
                                 CAnimationSetObj*, const DD_DragFileDescriptor&, const DD_DropMode&, AS_COVisIdx,
                                 int, bool) override
    {
        scene.AddDefaultCamera(640, 480, 24);
        scene.SetBackgroundColor(VS_RGBA(0, 160, 0, 255));
        CM_Palette& palette = *scene.GetPalList()->CreateNewPalette(UT_String("Media"), UT_String("Normal"));
        const CM_ColorId_t red = SceneTests::AddColour(palette, 7101, CM_Rgba(200, 0, 0, 255));
        const CM_ColorId_t blue = SceneTests::AddColour(palette, 7102, CM_Rgba(0, 0, 100, 255));
        if (m_content == MediaContent::kOneSound) {
            scene.AddLevel(AS_DopeSheetLevelObjFactory::_instance.CreateLevel(eSoundLevel, UT_String("Voice"),
                                                                               scene.GetNextLevelId()));
            return true;
        }
        AddBox(scene, red, 20000, 0.0);
        if (m_content == MediaContent::kTwoLevels)
            AddBox(scene, blue, 400, 10.0);
        return true;
    }

private:
    static void AddBox(CDopeSheetObj& scene, CM_ColorId_t colour, double half, double z)
    {
        GR_VectorDrawingObj* drawing = SceneTests::NewDrawing();
        SceneTests::AddFilledBox(*drawing, GR_Box2d(GR_Point2d(-half, -half), GR_Point2d(half, half)), colour);
        SceneTests::AddDrawnLevel(scene, UT_String("Box") + UT_String(std::to_string(scene.GetNumberOfLevel())),
                                  drawing, z, 24);
    }

    MediaContent m_content;
};

// A project of the canvas's size and a media object whose scene the
// library above builds.
struct MediaRender
{
    explicit MediaRender(MediaContent content)
    {
        project.SettingsChanged(24, int(kMediaW), int(kMediaH));
        CAnimationSetObj::s_pAS = &project;
        library = std::make_unique<RenderUtilMediaLibrary>(content);
        canvas.Create(int(kMediaW), int(kMediaH), 32);
        canvas.SetWindowPos(0, 0, int(kMediaW), int(kMediaH));
        canvas.GetImage()->fill(Qt::white);
        renderer.Setup(true, kMediaW, kMediaH, &canvas, nullptr, &adaptor, 32);
    }
    ~MediaRender()
    {
        library.reset();
        CAnimationSetObj::s_pAS = nullptr;
    }
    CDopeSheetObj* Scene() { return media.GetDopeSheet(); }
    QRgb At(int x, int y) const { return canvas.GetImage()->pixel(x, y); }

    CAnimationSetObj project;
    std::unique_ptr<RenderUtilMediaLibrary> library;
    RenderUtilMediaNode node;
    AS_MediaObj media{node, 2147483647};
    SR_BitMapCanvasQImage canvas;
    SR_BitMapRenderer adaptor{true, true, false, false, true, true, false};
    VS_FrameRenderer renderer;
};

} // namespace

TEST(VS_RenderUtil, a_media_scene_of_two_levels_renders_as_a_scene_frame_and_puts_its_cameras_back)
{
    MediaRender m(MediaContent::kTwoLevels);
    ASSERT_TRUE(m.media.Load());
    CDopeSheetObj* scene = m.Scene();
    AS_CameraLevelObj* current = scene->GetCurrentCamera();
    ASSERT_NE(scene->GetDefaultCamera(), nullptr);

    EXPECT_TRUE(VS_RenderUtil::RenderMediaAsSceneOrDrawing(&m.canvas, VS_RGBA(0, 0, 0, 255), &m.adaptor, m.renderer,
                                                           &m.media, 0, false, false));
    EXPECT_EQ(m.At(int(kMediaW / 2), int(kMediaH / 2)), qRgba(0, 0, 100, 255)) << "the small box in front";
    EXPECT_EQ(m.At(1, 1), qRgba(200, 0, 0, 255)) << "the full box behind";
    EXPECT_EQ(scene->GetCurrentCamera(), current);
    EXPECT_EQ(scene->GetDefaultCamera()->GetWidth(), 640);
    EXPECT_EQ(scene->GetDefaultCamera()->GetHeight(), 480);
}

TEST(VS_RenderUtil, one_visible_drawing_level_renders_its_drawing_and_one_sound_level_a_scene_frame)
{
    struct Case
    {
        const char* name;
        MediaContent content;
        bool sceneFrame;
    };
    const Case cases[] = {
        {"one drawing level", MediaContent::kOneDrawing, false},
        {"one sound level", MediaContent::kOneSound, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MediaRender m(c.content);
        ASSERT_TRUE(m.media.Load());
        EXPECT_TRUE(VS_RenderUtil::RenderMediaAsSceneOrDrawing(&m.canvas, VS_RGBA(0, 0, 0, 255), &m.adaptor,
                                                               m.renderer, &m.media, 0, false, false));
        const QRgb middle = m.At(int(kMediaW / 2), int(kMediaH / 2));
        if (c.sceneFrame)
            EXPECT_EQ(middle, qRgba(0, 160, 0, 255)) << "a sound shows the scene's background";
        else
            EXPECT_EQ(middle, qRgba(200, 0, 0, 255)) << "the drawing framed by its box";
        EXPECT_EQ(m.Scene()->GetDefaultCamera()->GetWidth(), 640);
    }
}
