/*
 * Renders media scenes and single drawings through the software canvas and checks pixels, cameras
 * and return values. MediaRender builds the surroundings: a current project, a fake library that
 * fills the dropped scene, a media object, and a renderer whose adaptor notes the cameras at the
 * start of a frame. A test loads the media, points the spy at its scene, renders, then compares
 * what the spy saw with the state left afterwards. The count of started images tells a scene frame
 * or a drawing from a mere clearing. The last two tests call the drawing functions without any
 * media.
 */
#include "Service/Canvas/Offscreen/VS_RenderUtil.h"

#include "Service/Canvas/Offscreen/VS_FrameRenderer.h"
#include "Service/Canvas/Software/Renderer/SR_BitMapRenderer.h"
#include "Service/Canvas/Software/SR_BitMapCanvas.h"
#include "Service/Color/CM_PaletteList.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Geometry/GR_DrawingObj.h"
#include "Service/Scene/AS_CameraLevelObj.h"
#include "Service/Scene/AS_CompositionOrder.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DopeSheetLevelObjFactory.h"
#include "Service/Scene/AS_MediaObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "TestSupport/Canvas/RecordingCanvas.h"
#include "TestSupport/Scene/MediaTestSupport.h"
#include "TestSupport/Scene/SceneTestSupport.h"

#include <QImage>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr unsigned kMediaW = 64, kMediaH = 36;
constexpr AS_DopeSheetId kMediaSceneId = 2147483000;

// The red and blue match the box colours used below, while white is what MediaRender fills the
// canvas with, so a white pixel means nothing was drawn there.
const QRgb kWhite = qRgba(255, 255, 255, 255);
const QRgb kMediaRed = qRgba(200, 0, 0, 255);
const QRgb kMediaBlue = qRgba(0, 0, 100, 255);

// One level of a media scene: a box in a colour of the scene's own
// palette, centred on (x, y), shown at frame 0 only.
struct MediaBox
{
    CM_Rgba colour;
    // Half the side of the square, so 400 gives a box 800 units wide.
    double half;
    // The larger value is in front: 10.0 covers 0.0.
    double z;
    bool shown = true;
    double x = 0, y = 0;
};

// Fills a dropped scene with the boxes, the first one made first.
MediaTestLibrary::Fill BoxesFill(std::vector<MediaBox> boxes)
{
    // The boxes are captured by value because the library calls this later, when the media is
    // loaded, after the argument is gone.
    return [boxes](const MediaTestNode&, CDopeSheetObj& scene) {
        CM_Palette* palette = scene.GetPalList()->CreateNewPalette(UT_String("Media"), UT_String("Normal"));
        long long id = 8100;
        for (MediaBox const& box : boxes) {
            // The id is raised before use, so the boxes get 8101, 8102 and so on, and two boxes
            // never share a palette entry.
            const CM_ColorId_t colour = SceneTests::AddColour(*palette, ++id, box.colour);
            GR_VectorDrawingObj* drawing = SceneTests::NewDrawing();
            SceneTests::AddFilledBox(*drawing,
                                     GR_Box2d(GR_Point2d(box.x - box.half, box.y - box.half),
                                              GR_Point2d(box.x + box.half, box.y + box.half)),
                                     colour);
            SceneTests::AddDrawnLevel(scene, UT_String("box"), drawing, box.z);
            // A new level goes first in the order.
            if (!box.shown)
                scene.GetSPCompositionOrder()->SetSceneVisible(0, false);
        }
        // Tells the library that the drop was accepted; a false here makes the load fail, as a
        // later test relies on.
        return true;
    };
}

// A renderer adaptor that also notes the media scene's cameras as each
// frame starts.
class MediaCameraSpy : public SR_BitMapRenderer
{
public:
    MediaCameraSpy()
        : SR_BitMapRenderer(true, true, false, false, true, true, false)
    {}
    // The cameras are read here because RenderMedia changes them for the frame and puts them back
    // before it returns, so a test looking afterwards would miss the change. The base call still
    // has to follow, or the software renderer would not start its image.
    void StartNewImage() override
    {
        ++images;
        // Null until a test sets it after loading; images are counted either way. Without a
        // default camera the width and height keep their last values.
        if (scene) {
            current = scene->GetCurrentCamera();
            if (AS_CameraLevelObj const* camera = scene->GetDefaultCamera())
                width = camera->GetWidth(), height = camera->GetHeight();
        }
        SR_BitMapRenderer::StartNewImage();
    }

    CDopeSheetObj const* scene = nullptr;
    AS_CameraLevelObj const* current = nullptr;
    double width = 0, height = 0;
    int images = 0;
};

// The current project, whose camera size the media scene's default camera
// takes, and a media object of one library node over the fake library.
struct MediaRender
{
    // Saves the current project in the first member, before its own project is constructed, and
    // makes its own current before the library and the media object are built. Pass false for
    // withLibrary to leave no library installed, in which case the fill is never used.
    explicit MediaRender(MediaTestLibrary::Fill fill, bool withLibrary = true)
        : previous(CAnimationSetObj::s_pAS)
    {
        CAnimationSetObj::s_pAS = &project;
        if (withLibrary)
            library = std::make_unique<MediaTestLibrary>(std::move(fill));
        media = std::make_unique<AS_MediaObj>(node, kMediaSceneId);
        renderer.Setup(true, kMediaW, kMediaH, &canvas, nullptr, &spy, 32);
        // Setup gives the canvas its size, so the fill has to come after it.
        canvas.GetImage()->fill(Qt::white);
    }
    ~MediaRender()
    {
        // The media object goes while its project is still the current one and the library still
        // exists; only then is the earlier project put back.
        media.reset();
        CAnimationSetObj::s_pAS = previous;
    }
    bool AsSceneOrDrawing(unsigned index)
    {
        // The green is the clear colour, different from every visible box and from the white fill,
        // so a cleared canvas can be told from a drawn or untouched one.
        return VS_RenderUtil::RenderMediaAsSceneOrDrawing(&canvas, VS_RGBA(0, 160, 0, 255), &spy, renderer, media.get(),
                                                          index, false, false);
    }
    QRgb At(int x, int y) const { return canvas.GetImage()->pixel(x, y); }
    // Pixel (32, 18) of the 64 x 36 canvas, where a box centred on the origin shows.
    QRgb Middle() const { return At(int(kMediaW / 2), int(kMediaH / 2)); }
    QRgb Corner() const { return At(1, 1); }

    CAnimationSetObj* previous;
    CAnimationSetObj project;
    MediaTestNode node{51, "walk", "Global/Scenes/walk"};
    std::unique_ptr<MediaTestLibrary> library;
    std::unique_ptr<AS_MediaObj> media;
    SR_BitMapCanvasQImage canvas;
    MediaCameraSpy spy;
    // Declared last and so destroyed first, before the canvas and the spy whose addresses it was
    // given.
    VS_FrameRenderer renderer;
};

} // namespace

TEST(VS_RenderUtilMedia, a_media_scene_of_several_levels_renders_as_a_scene_frame)
{
    struct Case
    {
        char const* name;
        bool sceneOrDrawing;
    };
    const Case cases[] = {{"RenderMedia", false}, {"as scene or drawing", true}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // A hidden green level in front of both would cover the frame.
        MediaRender r(BoxesFill({{CM_Rgba(200, 0, 0, 255), 20000, 0.0},
                                 {CM_Rgba(0, 0, 100, 255), 400, 10.0},
                                 {CM_Rgba(0, 160, 0, 255), 20000, 20.0, false}}));
        ASSERT_TRUE(r.media->Load());
        // The scene exists only once Load has succeeded, so the spy cannot be given it earlier.
        r.spy.scene = r.media->GetDopeSheet();
        EXPECT_TRUE(c.sceneOrDrawing ? r.AsSceneOrDrawing(0)
                                     : VS_RenderUtil::RenderMedia(r.renderer, r.media.get(), 0));
        EXPECT_EQ(r.spy.images, 1);
        EXPECT_EQ(r.Middle(), kMediaBlue) << "the small level in front";
        EXPECT_EQ(r.Corner(), kMediaRed) << "the full level behind it";
    }
}

TEST(VS_RenderUtilMedia, render_media_frames_with_the_default_camera_at_the_canvas_size_then_puts_the_cameras_back)
{
    struct Case
    {
        char const* name;
        bool otherCurrent;
    };
    const Case cases[] = {{"the default camera current", false}, {"another camera current", true}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        MediaRender r(BoxesFill({{CM_Rgba(200, 0, 0, 255), 20000, 0.0}}));
        ASSERT_TRUE(r.media->Load());
        CDopeSheetObj* scene = r.media->GetDopeSheet();
        r.spy.scene = scene;
        // Far from the 64 x 36 canvas, so the size taken for the frame and the size put back
        // cannot be confused.
        scene->AddDefaultCamera(1920, 1080);
        AS_CameraLevelObj* defaultCamera = scene->GetDefaultCamera();
        ASSERT_NE(defaultCamera, nullptr);
        // The camera that must be current again at the end: the default one, or the other one when
        // the case adds it.
        AS_CameraLevelObj* before = defaultCamera;
        if (c.otherCurrent) {
            before = AS_CameraLevelObj::BuildCamera(UT_String("Other"), scene->GetNextLevelId(), 10, 640, 480);
            scene->AddLevel(before);
            scene->SetCurrentCamera(before);
        }
        EXPECT_TRUE(VS_RenderUtil::RenderMedia(r.renderer, r.media.get(), 0));
        EXPECT_EQ(r.spy.images, 1);
        // These three hold while the frame is drawn: the default camera is current even if another
        // was chosen, and it has the canvas size of 64 x 36.
        EXPECT_EQ(r.spy.current, defaultCamera) << "current while rendering";
        EXPECT_EQ(r.spy.width, double(kMediaW));
        EXPECT_EQ(r.spy.height, double(kMediaH));
        EXPECT_EQ(r.Middle(), kMediaRed);
        EXPECT_EQ(scene->GetCurrentCamera(), before);
        EXPECT_EQ(defaultCamera->GetWidth(), 1920.0);
        EXPECT_EQ(defaultCamera->GetHeight(), 1080.0);
        // The other camera must never be resized, so it still has 640. In the first case this is
        // the default camera itself, back at 1920.
        EXPECT_EQ(before->GetWidth(), c.otherCurrent ? 640.0 : 1920.0);
    }
}

TEST(VS_RenderUtilMedia, the_default_camera_of_a_media_scene_takes_the_project_camera_size)
{
    MediaRender r(BoxesFill({{CM_Rgba(200, 0, 0, 255), 20000, 0.0}}));
    // Has to come before the render, which creates the missing default camera from the project's
    // size.
    r.project.SettingsChanged(24, 1280, 720);
    ASSERT_TRUE(r.media->Load());
    CDopeSheetObj* scene = r.media->GetDopeSheet();
    ASSERT_EQ(scene->GetDefaultCamera(), nullptr) << "a dropped scene has no camera of its own";
    r.spy.scene = scene;
    EXPECT_TRUE(VS_RenderUtil::RenderMedia(r.renderer, r.media.get(), 0));
    ASSERT_NE(scene->GetDefaultCamera(), nullptr);
    // The new camera is still narrowed to 64 for the frame and gets its 1280 back afterwards, just
    // like one that was there before.
    EXPECT_EQ(r.spy.width, double(kMediaW));
    EXPECT_EQ(scene->GetDefaultCamera()->GetWidth(), 1280.0);
    EXPECT_EQ(scene->GetDefaultCamera()->GetHeight(), 720.0);
    EXPECT_EQ(r.Middle(), kMediaRed);
}

TEST(VS_RenderUtilMedia, a_media_object_without_a_scene_renders_nothing_and_says_so)
{
    struct Case
    {
        char const* name;
        bool withLibrary;
        bool dropAccepted;
    };
    const Case cases[] = {
        {"no library installed", false, true},
        {"the library refuses the drop", true, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // Load is not called here. The render calls try it themselves, which is why HasLoadFailed
        // is true at the end. Without a library the fill never runs, so dropAccepted matters only
        // in the second case.
        MediaRender r([&c](const MediaTestNode&, CDopeSheetObj&) { return c.dropAccepted; }, c.withLibrary);
        EXPECT_FALSE(VS_RenderUtil::RenderMedia(r.renderer, r.media.get(), 0));
        EXPECT_FALSE(r.AsSceneOrDrawing(0));
        // No frame was even started, so a caller that gets false can keep what the canvas showed.
        EXPECT_EQ(r.spy.images, 0);
        EXPECT_EQ(r.Middle(), kWhite) << "the canvas is left alone";
        EXPECT_TRUE(r.media->HasLoadFailed());
    }
}

TEST(VS_RenderUtilMedia, a_media_scene_without_a_drawing_level_renders_its_background_as_a_scene_frame)
{
    struct Case
    {
        char const* name;
        bool sound;
    };
    const Case cases[] = {{"an empty scene", false}, {"one sound level", true}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        MediaRender r([&c](const MediaTestNode&, CDopeSheetObj& scene) {
            // The background is the one thing to see in either case, since a sound level draws
            // nothing.
            scene.SetBackgroundColor(VS_RGBA(0, 0, 100, 255));
            if (c.sound)
                scene.AddLevel(AS_DopeSheetLevelObjFactory::_instance.CreateLevel(eSoundLevel, UT_String("Voice"),
                                                                                  scene.GetNextLevelId()));
            return true;
        });
        ASSERT_TRUE(r.media->Load());
        EXPECT_TRUE(r.AsSceneOrDrawing(0)) << "a frame was rendered";
        EXPECT_EQ(r.spy.images, 1);
        // Rebuilding both values with qRgb sets their alpha to 255, so the colours are compared
        // and the alpha of the background is left out.
        EXPECT_EQ(qRgb(qRed(r.Middle()), qGreen(r.Middle()), qBlue(r.Middle())), qRgb(0, 0, 100));
        // The dropped scene came without a camera, so finding one shows that the scene path ran
        // and not the one for a single drawing.
        EXPECT_NE(r.media->GetDopeSheet()->GetDefaultCamera(), nullptr) << "framed by the scene's camera";
    }
}

TEST(VS_RenderUtilMedia, one_drawing_level_is_drawn_as_its_drawing_framed_by_its_box)
{
    struct Case
    {
        char const* name;
        unsigned index;
        QRgb middle;
        int images;
    };
    // Far outside the camera, the box shows only when framed by itself.
    const Case cases[] = {
        {"a frame with the drawing", 0, kMediaRed, 1},
        {"a frame past its cells: cleared", 5, qRgba(0, 160, 0, 255), 0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // The box spans 29800 to 30200 in both directions. A frame seen through the camera would
        // miss it, so red in the middle proves the framing by its own box.
        MediaRender r(BoxesFill({{CM_Rgba(200, 0, 0, 255), 200, 0.0, true, 30000, 30000}}));
        ASSERT_TRUE(r.media->Load());
        // The same green as the clear colour passed by AsSceneOrDrawing, which the second case
        // expects to see.
        r.canvas.SetBackground(VS_RGBA(0, 160, 0, 255));
        // True even for index 5, where there is no drawing: the box is shown at frame 0 only, so
        // the canvas is cleared, no image is started, and that still counts as rendered.
        EXPECT_TRUE(r.AsSceneOrDrawing(c.index));
        EXPECT_EQ(r.spy.images, c.images);
        EXPECT_EQ(r.Middle(), c.middle);
        EXPECT_EQ(r.media->GetDopeSheet()->GetDefaultCamera(), nullptr) << "no scene frame was set up";
    }
}

TEST(VS_RenderUtilMedia, a_canvas_that_cannot_begin_drawing_gets_nothing_and_keeps_its_state)
{
    GR_VectorDrawingObj* drawing = SceneTests::NewDrawing();
    // RenderDrawing works on a borrowed drawing, so the test frees it here.
    std::unique_ptr<GR_DrawingObj> owner(drawing);
    SceneTests::AddFilledBox(*drawing, GR_Box2d(GR_Point2d(0, 0), GR_Point2d(300, 120)), CM_ColorId_t(8201));
    RecordingCanvas canvas(40, 20);
    // Makes the canvas refuse to begin drawing. The call must then leave both matrices as they
    // were, so they are read beforehand and compared as text.
    canvas.beginDrawAnswer = false;
    VS_Matrix projection, model;
    canvas.GetProjectionMatrix(projection);
    canvas.GetModelMatrix(model);
    VS_RenderUtil::RenderDrawing(drawing, nullptr, &canvas, VS_RGBA(0, 0, 0, 255), nullptr, false, true);
    EXPECT_TRUE(canvas.primitives.empty());
    VS_Matrix after;
    canvas.GetProjectionMatrix(after);
    EXPECT_EQ(RecordingCanvas::Format(after), RecordingCanvas::Format(projection));
    canvas.GetModelMatrix(after);
    EXPECT_EQ(RecordingCanvas::Format(after), RecordingCanvas::Format(model));
}

TEST(VS_RenderUtilMedia, a_drawing_is_framed_by_its_box_with_or_without_the_margin)
{
    struct Case
    {
        char const* name;
        bool margin;
        // Chooses the overload that takes the exposure-sheet drawing, which has to frame its
        // content just like the plain one.
        bool exposureSheet;
        QRgb corner;
    };
    // A square of 200 units off the origin in a square canvas.
    const Case cases[] = {
        {"the box fills the canvas", false, false, kMediaRed},
        {"the margin shows the background", true, false, qRgba(0, 160, 0, 255)},
        {"through its exposure-sheet drawing", true, true, qRgba(0, 160, 0, 255)},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        CAnimationSetObj project;
        CDopeSheetObj* scene = project.AddDopeSheet(UT_String("drawn"));
        const CM_ColorId_t red = SceneTests::AddColour(SceneTests::PaletteOf(project), 8301, CM_Rgba(200, 0, 0, 255));
        GR_VectorDrawingObj* drawing = SceneTests::NewDrawing();
        // Without a margin the 200 units fill 40 pixels, 5 units each, so the corners are red.
        // With 100 units added on each side, 400 units fill the canvas at 10 each, the box takes
        // pixels 10 to 30, and pixels 1 and 38 show the background.
        SceneTests::AddFilledBox(*drawing, GR_Box2d(GR_Point2d(1000, 1000), GR_Point2d(1200, 1200)), red);
        AS_DopeSheetDrawingObj holder;
        holder.SetDrawingObj(drawing);
        SR_BitMapCanvasQImage canvas;
        canvas.Create(40, 40, 32);
        canvas.SetWindowPos(0, 0, 40, 40);
        SR_BitMapRenderer adaptor(true, true, false, false, true, true, false);
        const VS_RGBA green(0, 160, 0, 255);
        if (c.exposureSheet)
            VS_RenderUtil::RenderDrawing(&holder, scene, &canvas, green, &adaptor, false, c.margin);
        else
            VS_RenderUtil::RenderDrawing(drawing, scene, &canvas, green, &adaptor, false, c.margin);
        // The middle is red in every case, although the box lies far from the origin, so the view
        // must be centred on the box.
        EXPECT_EQ(canvas.GetImage()->pixel(20, 20), kMediaRed);
        EXPECT_EQ(canvas.GetImage()->pixel(1, 1), c.corner);
        EXPECT_EQ(canvas.GetImage()->pixel(38, 38), c.corner);
    }
}
