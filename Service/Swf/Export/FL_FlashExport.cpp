/*
 * Builds an SWF movie from scenes in two passes over the same frames and writes it to a file.
 * PrepareScene runs for the scenes first and gathers stream sounds, level scales and the frame
 * count; BeginExport then writes the streams and rewinds m_totalFrames; ExportScene fills the
 * frames and EndExport writes the file and frees the exporters. Both passes share SceneLoop, which
 * composes a frame, turns it into a list of FL_Info entries and calls the function m_loopEnd
 * points to. While rendering, pass.depth rises from entry to entry, and the drawing exporter's
 * colour context is switched for a level and put back afterwards.
 */
#include "Service/Swf/Export/FL_FlashExport.h"

#include "Service/Bitmap/BM_QVXBitmap.h"
#include "Service/Color/CM_Palette.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Geometry/Access/GR_DrawingAccess.h"
#include "Service/Geometry/GR_Color.h"
#include "Service/Geometry/GR_Segment2d.h"
#include "Service/Compositing/AS_DopeSheetCompositor.h"
#include "Service/Compositing/AS_DopeSheetRenderData.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_CompositionOrder.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Effects/FX_Effects.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Geometry/GR_BitmapDrawingObj.h"
#include "Service/Compositing/GR_DrawingObjDecorator.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Color/CM_PaletteList.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Swf/Export/FL_FlashDrawingInterface.h"
#include "Service/Persistence/DB_CopyObject.h"
#include "Service/Geometry/GR_Matrix2x3.h"
#include "Service/Effects/Particles/FX_WeatherEffect.h"
#include "Service/Compositing/AS_DSDrawStrategies.h"
#include "Service/Scene/AS_EffectLevel.h"
#include "Service/Scene/AS_SoundLevel.h"
#include "Service/Swf/Export/FL_ExportBitmap.h"
#include "Service/Swf/Export/FL_ExportDrawing.h"
#include "Service/Swf/Export/FL_ExportMedia.h"
#include "Service/Swf/Export/FL_ExportSound.h"
#include "Service/Scene/AS_MediaLinkLevelObj.h"
#include "Service/Scene/AS_MediaObj.h"
#include "Service/Scene/AS_MediaSequence.h"
#include "Service/Swf/Model/FL_Sprite.h"
#include "Service/Swf/Export/FL_Info.h"
#include "Service/Swf/Export/FL_ExportMatrix.h"
#include "Service/Swf/Model/FL_Matrix.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Swf/Export/FL_SizeReporter.h"
#include "Service/Swf/Model/FL_Dump.h"
#include "Service/Swf/Model/FL_Movie.h"
#include "Service/Swf/Model/FL_Records.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "Service/UtilitiesSrv/UT_FormatMessage.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"
#include "Service/UtilitiesSrv/UT_Progress.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

namespace {

// Translations are looked up under this fixed context name, so the texts have to be filed under it
// to be found.
UT_String DriverTr(const char* text)
{
    return UT_String(QCoreApplication::translate("FL_FlashExport", text));
}

} // namespace

// A width or height of 0 becomes 1, which keeps the aspect from dividing by zero, and a JPEG
// quality above 100 is cut to 100.
FL_FlashExport::FL_FlashExport(bool scenePlanning, unsigned frameRate, unsigned width, unsigned height,
                               bool protect, bool exportClip, bool exportPalette, unsigned jpegQuality,
                               bool compress, bool preloader, const CM_PaletteList& palettes,
                               const AS_DopeSheetId& scene, const VL_DrawingView* view, UT_Progress* progress)
    : m_sizes(std::make_unique<FL_SizeReporter>(*this))
    , m_movie(std::make_unique<flaMovie>())
    , m_width(std::max(width, 1u))
    , m_height(std::max(height, 1u))
    , m_aspect(float(double(m_width) / double(m_height)))
    , m_scenePlanning(scenePlanning)
    , m_exportClip(exportClip)
    , m_compressed(compress)
    , m_preloader(preloader)
    , m_jpegQuality(std::min(jpegQuality, 100u))
    , m_progress(progress)
    , m_palettes(palettes)
    , m_sceneId(scene)
    , m_view(view)
{
    if (m_progress)
        m_progress->SetRange(0, 100, 1);
    m_movie->SetFrameSize(int(m_width), int(m_height));
    if (frameRate >= kLowestRate && frameRate <= kHighestRate) {
        m_movie->SetFrameRate(int(frameRate));
    } else {
        // The file keeps the default rate; the user learns why it differs.
        AddWarning(UT_FormatMessage(
            DriverTr("The frame rate of the project, %1$d fps, cannot be stored in a SWF movie; the movie plays at %2$d "
               "fps."),
            int(frameRate), int(m_movie->GetFrameRate())));
    }
    m_movie->m_protect = protect;
    m_movie->m_preloader = preloader;
    m_movie->m_paletteFlag = exportPalette;
    // The preloader holds the first two movie frames; the scenes follow them.
    m_totalFrames = FirstSceneFrame();
    // Model units into a unit-wide frame with y down.
    VS_Matrix normaliser;
    // For a 640 x 480 movie the aspect is 1.333 and the middle lies at (0.5, 0.375). A point at x
    // = 2500 lands on 2500 * 0.0002 + 0.5 = 1, the right edge, and one at y = 1875 on -0.375 +
    // 0.375 = 0, the top. InnerMatrix repeats these numbers and has to change with them.
    normaliser.ScaleMatrix(0.0002f, -0.0002f, 1.0f);
    normaliser.Translate(0.5f, 0.5f / m_aspect, 0.0f);
    m_bitmaps = std::make_unique<FL_ExportBitmap>(*m_movie, m_jpegQuality, normaliser, *m_sizes);
    m_drawings = std::make_unique<FL_ExportDrawing>(*m_movie, m_palettes, normaliser, *m_sizes, m_sceneId);
    m_drawings->SetFrameWidth(m_width);
    // The drawing exporter is given a plain pointer to the bitmap exporter, which is why EndExport
    // releases the drawings before the bitmaps.
    m_drawings->SetBitmapExporter(m_bitmaps.get());
    m_sounds = std::make_unique<FL_ExportSound>(*this, *m_movie, *m_sizes);
    m_media = std::make_unique<FL_ExportMedia>(*this, *m_sizes);
}

FL_FlashExport::~FL_FlashExport() = default;

// A text is kept once however many frames raise it; the result tells whether it was new.
bool FL_FlashExport::AddWarning(const UT_String& text)
{
    if (std::find(m_warnings.begin(), m_warnings.end(), text) != m_warnings.end())
        return false;
    m_warnings.push_back(text);
    return true;
}

void FL_FlashExport::ExportPreloader()
{
    // The loading screen has to be frames 0 and 1, because its scripts jump to frames by number.
    // Once the movie has a frame it is too late to add it.
    if (!m_movie || !m_preloader || m_movie->GetFrameCount() > 0)
        return;
    flaMovie& movie = *m_movie;
    movie.CreateFrames(1);
    flaFrame& first = *movie.GetFrame(0);
    auto* background = new flaActionSetBackgroundColor;
    background->SetColor(255, 255, 255, 255);
    first.PlaceNewActionInFrame(background);
    // Kept so that the first PrepareScene can replace the white with its scene's background. The
    // frame holds the action; this is only a second pointer to it.
    m_preloaderBackground = background;

    // LOADED = getBytesLoaded(); TOTAL = getBytesTotal(); PERCENT = LOADED /
    // TOTAL; percentLoaded = "Loading " + Math.round(PERCENT * 100) + "%";
    // loaderBar._width = PERCENT * 200; on to the animation once loaded.
    auto* script = new flaActionDoAction;
    // The script refers to these words by position, 0 for LOADED up to 11 for _width, so a word
    // put in the middle would shift the LookUp numbers below.
    script->DeclareDictionary({"LOADED", "getBytesLoaded", "TOTAL", "getBytesTotal", "PERCENT", "percentLoaded",
                               "Loading ", "Math", "round", "%", "loaderBar", "_width"});
    const auto push = [](std::initializer_list<int> constants) {
        auto* data = new flaActionPushData;
        for (const int c : constants)
            data->LookUp(c);
        return data;
    };
    // For name 0 the stack gets "LOADED", the argument count 0 and "getBytesLoaded". CallFunction
    // takes the last two and leaves the result, which SetVariable stores under the name still
    // lying below it. Name 2 does the same for TOTAL with word 3.
    for (const int name : {0, 2}) {
        auto* data = push({name});
        data->PushDouble(0.0);
        data->LookUp(name + 1);
        script->AddActionRecord(data);
        script->CallFunction();
        script->SetVariable();
    }
    // PERCENT goes on the stack first and waits under the two values. GetVariable turns the name
    // on top into its value, so Divide finds LOADED / TOTAL and SetVariable finds the name beneath
    // the quotient.
    script->AddActionRecord(push({4, 0}));
    script->GetVariable();
    script->AddActionRecord(push({2}));
    script->GetVariable();
    script->Divide();
    script->SetVariable();
    // The stack holds "percentLoaded", then "Loading ", then the number being worked out. A
    // PERCENT of 0.42 becomes 42, is rounded, and the two additions make "Loading 42%" before it
    // is stored.
    script->AddActionRecord(push({5, 6, 4}));
    script->GetVariable();
    auto* hundred = new flaActionPushData;
    hundred->PushInteger(100);
    script->AddActionRecord(hundred);
    script->Multiply();
    // CallMethod wants, from the top down, the method's name, the object, the argument count and
    // the arguments. So the 1 and Math go on above the product, and "round" last.
    auto* math = new flaActionPushData;
    math->PushInteger(1);
    math->LookUp(7);
    script->AddActionRecord(math);
    script->GetVariable();
    script->AddActionRecord(push({8}));
    script->CallMethod();
    script->TypedAdd();
    script->AddActionRecord(push({9}));
    script->TypedAdd();
    script->SetVariable();
    // The clip and the attribute's name wait below the value, as SetAttribute needs them. At a
    // PERCENT of 0.5 the bar becomes 100 wide, half of its full 200.
    script->AddActionRecord(push({10}));
    script->GetVariable();
    script->AddActionRecord(push({11, 4}));
    script->GetVariable();
    auto* width = new flaActionPushData;
    width->PushInteger(200);
    script->AddActionRecord(width);
    script->Multiply();
    script->SetAttribute();
    // While the two counts differ, the branch skips the jump and playback runs on into the second
    // frame, which returns here. Once they are equal the movie goes to frame 2, the first frame of
    // the scenes.
    script->AddActionRecord(push({0}));
    script->GetVariable();
    script->AddActionRecord(push({2}));
    script->GetVariable();
    script->TypedEquals();
    script->Not();
    // Over the jump and the play, 5 + 1 bytes.
    script->BranchIfTrue(6);
    script->GoToFrame(2);
    script->Play();
    script->End();
    first.PlaceNewActionInFrame(script);

    // The edges are steps from the point before, not positions. From (200, 4) they go left 200, by
    // -8 in y, right 200 and by 8 back to the start, so the box covers x 0 to 200 and y -4 to 4.
    // An edge is marked vertical when its x step is 0.
    const auto rectangle = [](flaDefineShape& shape, float x, float y) {
        shape.SetHasMove(true);
        shape.SetMovePoint(x, y);
        const float edges[4][2] = {{-200, 0}, {0, -8}, {200, 0}, {0, 8}};
        for (const auto& edge : edges) {
            flaLine& line = shape.AddLine();
            line.SetPoint(edge[0], edge[1]);
            line.SetHasY(edge[0] == 0);
        }
    };
    auto* bar = new flaDefineShape(std::uint32_t(movie.GetNewCharacterId()));
    bar->GetBoundingBox().SetBounds(0, 200, -4, 4);
    bar->AddFillStyle(0).SetColor(204, 204, 204);
    bar->SetHasAltFillStyle(true);
    rectangle(*bar, 200, 4);
    first.PlaceNewActionInFrame(bar);

    // The bar is wrapped in a one-frame movie clip because a script can name and resize a clip's
    // instance, but not a bare shape.
    auto* clip = new flaDefineMovieClip;
    clip->SetId(std::uint32_t(movie.GetNewCharacterId()));
    clip->SetFrameCount(1);
    auto* barPlaced = new flaActionPlaceObject2;
    barPlaced->SetLayer(1);
    barPlaced->SetId(static_cast<std::uint16_t>(bar->GetId()));
    barPlaced->SetHasId(true);
    clip->AddActionRecord(barPlaced);
    clip->AddActionRecord(new flaActionShowFrame);
    first.PlaceNewActionInFrame(clip);
    const auto place = [&first](unsigned char depth, std::uint32_t id, const char* name, std::int16_t x,
                                std::int16_t y) {
        auto* placed = new flaActionPlaceObject2;
        placed->SetLayer(depth);
        placed->SetId(static_cast<std::uint16_t>(id));
        placed->SetHasId(true);
        placed->SetHasCoordTransform(true);
        if (name) {
            placed->SetHasName(true);
            placed->SetName(name);
        }
        // A translation is recorded only when there is one; the outline, drawn at its final
        // position, is placed without.
        if (x != 0 || y != 0) {
            placed->GetCoordTransform().hasTranslate = true;
            placed->GetCoordTransform().translateX = x;
            placed->GetCoordTransform().translateY = y;
        }
        first.PlaceNewActionInFrame(placed);
    };
    // The script addresses the bar by this name.
    place(1, clip->GetId(), "loaderBar", 199, 230);

    auto* outline = new flaDefineShape(std::uint32_t(movie.GetNewCharacterId()));
    outline->GetBoundingBox().SetBounds(199, 400, 225, 235);
    flaLineStyle& wide = outline->AddLineStyle();
    wide.SetWidth(2);
    wide.SetColor(204, 204, 204);
    flaLineStyle& thin = outline->AddLineStyle();
    thin.SetWidth(1);
    thin.SetColor(204, 204, 204);
    outline->SetHasLineStyle(true);
    rectangle(*outline, 399, 234);
    first.PlaceNewActionInFrame(outline);
    place(3, outline->GetId(), nullptr, 0, 0);

    auto* font = new flaActionDefineFont2;
    const int fontId = movie.GetNewCharacterId();
    font->SetId(static_cast<std::uint16_t>(fontId));
    font->SetHasWideCodes(true);
    font->SetIsBold(true);
    font->SetLanguage(1);
    font->SetCodeOffset(2);
    font->SetName("Verdana");
    // With no glyphs in the file, the player draws the text with the viewer's own font of that
    // name.
    font->SetGlyphCount(0);
    first.PlaceNewActionInFrame(font);

    auto* text = new flaActionDefineEditText;
    const int textId = movie.GetNewCharacterId();
    text->SetId(static_cast<std::uint16_t>(textId));
    text->GetBounds().SetBounds(-2, 107, -2, 19);
    text->SetHasText(true);
    text->SetIsReadOnly(true);
    text->SetHasColor(true);
    text->GetRGBAColor() = {204, 204, 204, 255};
    text->SetHasFont(true);
    text->SetFontId(static_cast<std::uint16_t>(fontId));
    text->SetFontHeight(10);
    text->SetHasLayout(true);
    text->SetAlignment(2);
    // Ties the field to the script's variable: each time the script sets percentLoaded the shown
    // text follows. Until then the initial text stands.
    text->SetVarName("percentLoaded");
    text->SetInitialText("Loading 0 %");
    first.PlaceNewActionInFrame(text);
    place(4, std::uint32_t(textId), nullptr, 244, 207);
    first.PlaceNewActionInFrame(new flaActionShowFrame);
    // The second frame of the file: the loading screen goes, and back.
    for (const int depth : {1, 3, 4})
        first.PlaceNewActionInFrame(new flaActionRemoveObject2(depth));

    movie.CreateFrames(1);
    flaFrame& second = *movie.GetFrame(1);
    // Frame 0 runs its script again after this jump, so the two frames form a loop that measures
    // the loaded bytes until the script leaves it.
    auto* loop = new flaActionDoAction;
    loop->GoToFrame(0);
    loop->Play();
    loop->End();
    second.PlaceNewActionInFrame(loop);
    second.PlaceNewActionInFrame(new flaActionShowFrame);
}

void FL_FlashExport::PrepareScene(const AS_CellIterator& scene)
{
    m_loopEnd = &FL_FlashExport::PrepareLoopEndFrame;
    // The players keep the movie's first background: the loading screen
    // shows on the first scene's, which the animation then keeps.
    if (m_preloaderBackground) {
        if (const CDopeSheetObj* sheet = scene.GetDopeSheet()) {
            const VS_RGBA colour = sheet->GetBackgroundColor();
            m_preloaderBackground->SetColor(colour.r, colour.g, colour.b, colour.a);
        }
        // Only the first prepared scene may set the colour; with the pointer cleared, later scenes
        // leave it alone.
        m_preloaderBackground = nullptr;
    }
    // m_totalFrames is still the movie frame where this scene starts, so the sounds have to be
    // collected before SceneLoop moves it on. Sound inside media links joins the stream only when
    // links are flattened rather than exported as clips.
    if (m_sounds && !m_cancelled)
        m_sounds->CollectStreamedSounds(scene, unsigned(m_totalFrames), !m_exportClip);
    SceneLoop(scene);
    if (m_progress)
        m_progress->SetRange(0, unsigned(std::max(m_totalFrames, 1)), 1);
}

void FL_FlashExport::BeginExport(int)
{
    // The preparing pass counted the frames the movie holds.
    if (m_sounds && m_movie && !m_cancelled)
        m_sounds->ExportAllStreams(m_totalFrames);
    // The streams above need the full count, so the rewind comes last. From here ExportScene walks
    // the same movie frames that the preparing pass created, and the scenes have to come in the
    // same order for the streamed sound to match.
    m_totalFrames = FirstSceneFrame();
}

// The size item made here becomes the parent of this scene's frame items and of the levels first
// met in it, so it has to exist before the loop starts.
void FL_FlashExport::ExportScene(const AS_CellIterator& scene)
{
    const CDopeSheetObj* sheet = scene.GetDopeSheet();
    m_sceneSizeItem = m_sizes->AddItem(sheet ? sheet->GetName() : UT_String(), 0);
    m_loopEnd = &FL_FlashExport::ExportLoopEndFrame;
    SceneLoop(scene);
}

// Puts the scene at m_totalFrames and moves that on by the frames done: a scene of 3 frames
// starting at 2 fills movie frames 2, 3 and 4 and leaves 5. If the loop-end function returns
// false, the frame at hand and those after it are removed and m_totalFrames stays where it was.
void FL_FlashExport::SceneLoop(const AS_CellIterator& scene)
{
    if (!m_movie || m_cancelled)
        return;
    // Stepping moves the iterator, so the walk uses one of its own and leaves the caller's as it
    // is.
    AS_CellIterator it(scene);
    const CDopeSheetObj* sheet = it.GetDopeSheet();
    if (!sheet || it.IsEmptySelection())
        return;
    // False when already there.
    it.FirstFrame();
    const VS_RGBA background = sheet->GetBackgroundColor();
    unsigned i = 0;
    for (;;) {
        // Frames are created only when missing. In the exporting pass they are already there and
        // are filled, not added a second time.
        while (m_movie->GetFrameCount() <= m_totalFrames + int(i))
            m_movie->CreateFrames(1);
        flaFrame& frame = *m_movie->GetFrame(m_totalFrames + int(i));
        frame.SetBackGroundColor(background.r, background.g, background.b, background.a);
        FL_Info::LevelList list;
        if (ComposeFrame(it))
            AddLevels(list, m_renderData.GetRenderingList(), unsigned(std::max(it.GetCurrentFrame(), 0)), nullptr,
                      nullptr, nullptr, 0);
        const bool going = (this->*m_loopEnd)(&it, list, frame, i);
        // Weather entries in the list point into m_renderData, so the list has to go before the
        // render data is cleared.
        list.clear();
        m_renderData.Clear();
        if (!going) {
            m_movie->RemoveFramesToEnd(m_totalFrames + int(i));
            return;
        }
        // Asked before NextFrame moves the iterator. The count goes up first, so that the frame
        // just finished is included when the loop ends.
        const bool last = it.IsLastDrawableFrame();
        ++i;
        if (last || !it.NextFrame())
            break;
    }
    m_totalFrames += int(i);
}

// Fills m_renderData for the iterator's frame, sound levels included. Scene planning composes
// through the scene's current camera, and otherwise the levels are composed from an iterator of
// their own. On false the caller lists no levels, but the movie frame remains with its background.
bool FL_FlashExport::ComposeFrame(AS_CellIterator& it)
{
    CDopeSheetObj* scene = it.GetDopeSheet();
    if (!scene)
        return false;
    const int frameNumber = it.GetCurrentFrame();
    m_renderData.SetPalettes(scene->GetPalList());
    m_renderData.SetSceneId(scene->GetId());
    m_renderData.SetFrame(frameNumber);
    AS_DopeSheetCompositor compositor;
    compositor.m_includeSound = true;
    if (m_scenePlanning) {
        AS_SPCompositionOrder* order = scene->GetSPCompositionOrder();
        if (!order)
            return false;
        compositor.Compose(m_renderData, *order, frameNumber, -1, scene->GetCurrentCamera(), false, false, false,
                           VL_ViewType::eCamera, nullptr);
    } else {
        AS_CellIterator levels(it);
        compositor.ComposeDM(&m_renderData, &levels, frameNumber);
    }
    return true;
}

// Loop end of the preparing pass. It places no level in the frame and only records what the
// exporting pass needs to know beforehand: the greatest scale of a level, the drawings used as
// mattes and the media links seen. It returns false only when the user cancels.
bool FL_FlashExport::PrepareLoopEndFrame(AS_CellIterator* it, FL_Info::LevelList& list, flaFrame&, unsigned index)
{
    m_movie->ForceBackgroundColour(m_totalFrames + int(index));
    if (it)
        MeasureLevels(list, unsigned(std::max(it->GetCurrentFrame(), 0)), 0);
    // The media links' exposures: a media shown more than once becomes a
    // sprite.
    if (m_exportClip && it && it->GetCompositionOrder()) {
        AS_SPCompositionOrder& order = *it->GetCompositionOrder();
        for (int i = 0; i < int(order.GetNodes().size()); ++i)
            if (order.IsSceneVisible(i))
                if (const auto* link = dynamic_cast<const AS_MediaLinkLevelObj*>(order.GetLevelPtr(unsigned(i))))
                    m_media->AddToSeenMediaLinkLevels(link, unsigned(std::max(it->GetCurrentFrame(), 0)));
    }
    if (!m_progress)
        return true;
    m_progress->PeekAndPump();
    m_cancelled = m_progress->Cancelled();
    return !m_cancelled;
}

bool FL_FlashExport::ExportLoopEndFrame(AS_CellIterator* it, FL_Info::LevelList& list, flaFrame& frame,
                                        unsigned index)
{
    // Depths are counted up from just above the frame's lowest, so entries later in the list lie
    // over earlier ones.
    unsigned depth = unsigned(frame.GetMinDepth()) + 1;
    CDopeSheetObj* scene = it ? it->GetDopeSheet() : nullptr;
    // Outside scene planning the levels show through the drawing view only.
    if (scene && (m_scenePlanning || m_view)) {
        AS_CameraLevelObj* camera = m_scenePlanning ? scene->GetCurrentCamera() : nullptr;
        AS_SPCompositionOrder* order = m_scenePlanning ? scene->GetSPCompositionOrder() : nullptr;
        const FL_ExportMatrix matrices(camera, order, double(m_aspect));
        const CM_PaletteList& palettes = scene->GetPalList() ? *scene->GetPalList() : m_palettes;
        RenderPass pass{frame,    matrices,         m_renderData.GetBoundingCube(),
                        unsigned(std::max(it->GetCurrentFrame(), 0)),
                        depth,    palettes,         scene->GetId()};
        // With a view set, Place builds the matrices from it instead of from the camera.
        if (!m_scenePlanning)
            pass.view = m_view;
        const bool rendered = RenderLevels(pass, list, 0, list.size());
        // The colours go back to the export's own before the result is looked at, so that a failed
        // frame does not leave a scene's palettes behind.
        m_drawings->SetColorContext(m_palettes, m_sceneId);
        if (!rendered)
            return false;
    }
    if (m_progress) {
        m_progress->NextStep();
        if (m_progress->Cancelled()) {
            m_cancelled = true;
            return false;
        }
    }
    // The label counts from 1 within the scene: index 0 is reported as frame 1.
    frame.SetCostCode(m_sizes->AddItem(UT_FormatMessage(DriverTr("Frame # %d"), int(index + 1)), m_sceneSizeItem));
    return true;
}

// A level gets one size item, made at the first call; the parent given then is kept and later ones
// are ignored. What the level costs over many frames therefore adds up in one place.
unsigned FL_FlashExport::GetLevelCostCode(const AS_DopeSheetLevelObj* level, unsigned parent)
{
    auto found = m_levelCostCodes.find(level);
    if (found == m_levelCostCodes.end())
        found = m_levelCostCodes.emplace(level, m_sizes->AddItem(level ? level->GetLevelName() : UT_String(), parent)).first;
    return found->second;
}

namespace {

// The matte of a clip group: the first vector entry of its mask side (the
// leading entries of non-zero groups), as the renderer takes it.
const AS_DopeSheetRenderData::LevelInfo* MatteOf(const AS_DopeSheetRenderData::RenderingList& group)
{
    for (const AS_DopeSheetRenderData::LevelInfo& child : group)
        if (child.m_group != 0 && child.m_level && child.m_level->GetLevelType() == eVectorDrawingLevel)
            return &child;
    return nullptr;
}

const FX_Base* EffectOf(const AS_DopeSheetLevelObj* level)
{
    const auto* effectLevel = dynamic_cast<const AS_EffectLevel*>(level);
    return effectLevel ? effectLevel->GetEffect() : nullptr;
}

// Nested groups are the compose pass's own; an absurd nesting ends a walk.
constexpr int kDeepestNesting = 64;

// Null when the level is not a drawing level, has no cell at the frame or holds another kind of
// drawing. A negative frame is read as 0.
GR_VectorDrawingObj* VectorDrawingAt(AS_DopeSheetLevelObj* level, int frame)
{
    auto* drawingLevel = dynamic_cast<AS_DrawingLevelObj*>(level);
    AS_DopeSheetDrawingObj* cell = drawingLevel ? drawingLevel->GetDrawing(unsigned(std::max(frame, 0))) : nullptr;
    return cell ? dynamic_cast<GR_VectorDrawingObj*>(cell->GetDrawingObj()) : nullptr;
}

// The picture of a bitmap level's cell, when it has pixels.
const BM_Bitmap* BitmapAt(AS_DopeSheetLevelObj* level, int frame)
{
    auto* drawingLevel = dynamic_cast<AS_DrawingLevelObj*>(level);
    AS_DopeSheetDrawingObj* cell = drawingLevel ? drawingLevel->GetDrawing(unsigned(std::max(frame, 0))) : nullptr;
    const auto* drawing = cell ? dynamic_cast<const GR_BitmapDrawingObj*>(cell->GetDrawingObj()) : nullptr;
    const BM_QVXBitmap* held = drawing ? drawing->GetBitmap() : nullptr;
    const BM_Bitmap* bitmap = held ? held->GetBitmap() : nullptr;
    // An empty picture counts as none, which also spares PictureBox a division by a zero width.
    return bitmap && bitmap->GetWidth() > 0 && bitmap->GetHeight() > 0 ? bitmap : nullptr;
}

// A drawing of one region, the world box of a picture of that many pixels,
// filled with the first colour of the palettes; null when they hold none.
std::unique_ptr<GR_VectorDrawingObj> PictureBox(unsigned width, unsigned height, const CM_PaletteList& palettes)
{
    const CM_BaseColorObj* colour = nullptr;
    for (unsigned k = 0; k < palettes.GetPaletteCount() && !colour; ++k)
        if (const CM_Palette* palette = palettes.GetPalette(k); palette && palette->GetColorCount() > 0)
            colour = *palette->begin();
    if (!colour)
        return nullptr;
    // The box has a fixed width and a height in the picture's proportions: for 400 x 200 pixels y
    // is half of x. A width of 0 is not allowed here.
    const double x = GR_BitmapDrawingObj::kHalfWidth, y = x * double(height) / double(width);
    const GR_Point2d corners[] = {{-x, -y}, {x, -y}, {x, y}, {-x, y}};
    GR_StrokeData outline;
    // The remainder closes the outline: the fourth edge runs from corner 3 back to corner 0.
    for (int k = 0; k < 4; ++k)
        outline.Append(GR_Segment2d(corners[k], corners[(k + 1) % 4]));
    // Counter-clockwise: the first side is the inside.
    outline.SetFirstColor(GR_Color::CreateWith(colour->GetColorId()));
    auto box = std::make_unique<GR_VectorDrawingObj>();
    CGraphicOps ops;
    GR_DrawingAccess access(&ops);
    access.SetCurrentDrawing(box.get());
    access.BeginOperations(GR_DrawingAccess::FillType(1));
    if (GR_Layer* layer = access.CreateLayerAbove(GR_Layer::eOrdinary, static_cast<const UT_Node*>(nullptr)))
        access.Insert(outline, layer);
    access.EndOperations(true);
    access.SetCurrentDrawing(nullptr);
    return box;
}

} // namespace

// Adds one entry with its placement and colour worked out against the parent's. An entry with
// factor 0.5 and offset 0.1 under a parent with 0.5 and 0.2 gets the factor 0.25 and the offset
// 0.1 * 0.5 + 0.2 = 0.25. The entry's matrix stands left of the parent's, so it is applied first.
FL_Info& FL_FlashExport::AddLeaf(FL_Info::LevelList& list, const AS_DopeSheetRenderData::LevelInfo& entry,
                                 const ParentLook* parent, const ShadowLook* shadow, const FL_Info* parentInfo,
                                 std::unique_ptr<FL_Info::LevelList> children)
{
    VS_Matrix matrix = parent ? entry.m_matrix * parent->matrix : entry.m_matrix;
    float add[4];
    float mul[4];
    for (int c = 0; c < 4; ++c) {
        add[c] = parent ? entry.m_colorAdd[c] * parent->mul[c] + parent->add[c] : entry.m_colorAdd[c];
        mul[c] = parent ? parent->mul[c] * entry.m_colorMul[c] : entry.m_colorMul[c];
    }
    // A drop shadow's copy: the shadow's colour, offset by the shadow.
    if (shadow) {
        matrix = matrix * shadow->matrix;
        std::copy(shadow->add, shadow->add + 4, add);
        std::copy(shadow->mul, shadow->mul + 4, mul);
    }
    // An entry without render data of its own carries no palettes; UseColoursOf then takes those
    // of the pass.
    const AS_DopeSheetRenderData* data = entry.m_renderData;
    auto info = std::make_unique<FL_Info>(add, mul, matrix, data ? data->GetPalettes() : nullptr,
                                          data ? data->GetSceneId() : AS_DopeSheetId(), entry.m_frame, 0,
                                          std::move(children), entry.m_deformation);
    // Filters are copied at this moment, so a group has to have its own set before its children
    // are added.
    if (parentInfo)
        info->setFilters(parentInfo->GetFilters());
    if (shadow && entry.m_deformation)
        info->SetDeformationShadow(shadow->matrix);
    list.emplace_back(entry.m_level, std::move(info));
    // The reference survives later additions to the list, because the entry is held by pointer and
    // does not move.
    return *list.back().second;
}

// Turns the composed levels into the list that is measured or rendered, recursing into groups.
// Plain levels become leaves, blurs and other effects become entries with children, and clips and
// flattened media links are written straight into the list they stand in. `parent` carries the
// look of the enclosing media link, and `shadow` is set only inside a drop shadow's copy.
void FL_FlashExport::AddLevels(FL_Info::LevelList& list, const RenderingList& render, unsigned frameIndex,
                               const ParentLook* parent, const ShadowLook* shadow, const FL_Info* parentInfo,
                               int nesting)
{
    if (nesting > kDeepestNesting)
        return;
    for (const AS_DopeSheetRenderData::LevelInfo& entry : render) {
        AS_DopeSheetLevelObj* level = entry.m_level;
        if (!level)
            continue;
        const AS_DopeSheetLevelType kind = level->GetLevelType();
        // Bones bend what they hold; they show nothing of their own.
        if (kind == eSkeletonLevel || kind == eBoneLevel)
            continue;
        // Only a group the compose pass made holds content of its own;
        // weather particles point at the list they are in.
        const RenderingList* nested =
            entry.m_renderData && &entry.m_renderData->GetRenderingList() != &render
                ? &entry.m_renderData->GetRenderingList()
                : nullptr;
        if (kind == eEffectLevel) {
            const auto* effectLevel = dynamic_cast<const AS_EffectLevel*>(level);
            const FX_Base* effect = EffectOf(level);
            if (effect && effect->GetEffectType() == FX_Base::eWeather) {
                processWeatherEntry(list, entry, parent, shadow, parentInfo);
                continue;
            }
            if (!effect || !nested)
                continue;
            if (effect->GetEffectType() == FX_Base::eClip) {
                // The matte, then the content it clips; the matte counts the
                // entries listed for the content, so that it clips exactly
                // the depths they take.
                RenderingList content;
                // Group 0 is the content, and the other groups form the mask side, from which only
                // the one matte is used.
                for (const AS_DopeSheetRenderData::LevelInfo& child : *nested)
                    if (child.m_group == 0)
                        content.insert(child);
                const AS_DopeSheetRenderData::LevelInfo* matte = MatteOf(*nested);
                // An index stays valid while the list grows. With the matte at 4 and three content
                // entries after it the size is 8, so the mask count is 4, the matte included.
                // Without a matte the content is listed unclipped.
                const std::size_t at = list.size();
                if (matte)
                    AddLeaf(list, *matte, parent, shadow, nullptr);
                AddLevels(list, content, frameIndex, parent, shadow, parentInfo, nesting + 1);
                if (matte)
                    list[at].second->SetMaskCount(int(list.size() - at));
                continue;
            }
            const auto* dropShadow =
                effect->GetEffectType() == FX_Base::eDropShadow ? dynamic_cast<const FX_DropShadow*>(effect) : nullptr;
            // Inside a shadow's copy a drop shadow casts nothing more.
            if (dropShadow && shadow) {
                AddLevels(list, *nested, frameIndex, parent, shadow, parentInfo, nesting + 1);
                continue;
            }
            FL_Info& group = AddLeaf(list, entry, parent, shadow, parentInfo, std::make_unique<FL_Info::LevelList>());
            if (effect->GetEffectType() == FX_Base::eBlur) {
                const auto* blur = dynamic_cast<const FX_BlurEffect*>(effect);
                // The blur's values are read by the effect's own frame: an entry at frame 12 of an
                // effect that starts at 10 uses frame 2.
                const int local = entry.m_frame - effectLevel->GetStartFrame();
                const double radius = blur ? double(blur->GetRadius(local)) : 0.0;
                if (radius != 0.0) {
                    flaFilter filter;
                    if (blur->m_mode == FX_BlurEffect::eDirectional)
                        filter.CreateDirectionalBlur(double(blur->GetAngle(local)), radius);
                    else
                        filter.CreateFilter_Blur(radius, radius, 3);
                    // The blur is added to the filters taken over from outer groups. This has to
                    // happen before the children are listed below, since they copy the group's
                    // filters.
                    std::vector<flaFilter> filters = group.GetFilters();
                    filters.push_back(filter);
                    group.setFilters(filters);
                }
            }
            auto* children = const_cast<FL_Info::LevelList*>(group.GetChildren());
            if (dropShadow) {
                float mul[4];
                float add[4];
                dropShadow->GetColorTransform(mul, add, 0);
                ShadowLook look{entry.m_shadowMatrix, {}, {}};
                std::copy(mul, mul + 4, look.mul);
                std::copy(add, add + 4, look.add);
                // The shadow copy goes into the group and the content into the outer list after
                // it, so the content gets the higher depths and covers its shadow. The content is
                // listed with the outer filters, not the group's.
                AddLevels(*children, *nested, frameIndex, parent, &look, &group, nesting + 1);
                // The content itself follows its shadow.
                if (!dropShadow->m_hideElements)
                    AddLevels(list, *nested, frameIndex, parent, nullptr, parentInfo, nesting + 1);
            } else {
                AddLevels(*children, *nested, frameIndex, parent, shadow, &group, nesting + 1);
            }
            continue;
        }
        // The sound is listed with the content itself; taking it from the shadow's copy as well
        // would start it twice.
        if (kind == eSoundLevel && shadow)
            continue;
        if (kind == eMediaLinkLevel) {
            const auto* link = dynamic_cast<const AS_MediaLinkLevelObj*>(level);
            // Sprites are chosen only in the exporting pass. In the preparing pass a link is
            // flattened, which lets MeasureLevels see the levels inside it. Within a sprite being
            // built, and in a shadow's copy, links are flattened too.
            const bool sprite = m_loopEnd == &FL_FlashExport::ExportLoopEndFrame && m_exportClip && !m_inSprite &&
                                !shadow && m_media->CanBeExportedAsSprite(link, frameIndex);
            if (!nested && !sprite)
                continue;
            // Flattened into what it shows, placed and coloured by the link,
            // in the colours of the media's own scene; a sprite keeps that
            // for when its media cannot be built.
            auto content = std::make_unique<FL_Info::LevelList>();
            if (nested) {
                // The link's placement and colour are folded into one look by the same arithmetic
                // as in AddLeaf, because a flattened link leaves no entry that could carry them.
                ParentLook look;
                look.matrix = parent ? entry.m_matrix * parent->matrix : entry.m_matrix;
                for (int c = 0; c < 4; ++c) {
                    look.add[c] = parent ? entry.m_colorAdd[c] * parent->mul[c] + parent->add[c] : entry.m_colorAdd[c];
                    look.mul[c] = parent ? parent->mul[c] * entry.m_colorMul[c] : entry.m_colorMul[c];
                }
                AddLevels(sprite ? *content : list, *nested, frameIndex, &look, shadow, parentInfo, nesting + 1);
            }
            // The sprite's entry holds the flattened content as children. Having children, even an
            // empty list, is what tells ExportMediaLevelAsSprite that this link may become a
            // sprite.
            if (sprite)
                AddLeaf(list, entry, parent, nullptr, parentInfo, std::move(content));
            continue;
        }
        AddLeaf(list, entry, parent, shadow, parentInfo);
    }
}

void FL_FlashExport::processWeatherEntry(FL_Info::LevelList& list, const AS_DopeSheetRenderData::LevelInfo& entry,
                                         const ParentLook* parent, const ShadowLook* shadow,
                                         const FL_Info* parentInfo)
{
    const bool particle = entry.m_particleLevel || entry.m_effectOrder != 0;
    // A background casts no shadow; the sprite itself is fetched when it is
    // placed, since a sprite source need not keep it longer.
    if (!particle && shadow)
        return;
    // The entry is kept by address, so the rendering list it belongs to has to outlive the list
    // built here.
    AddLeaf(list, entry, parent, particle ? shadow : nullptr, parentInfo).SetWeatherEntry(&entry);
}

void FL_FlashExport::MeasureLevels(const FL_Info::LevelList& list, unsigned frame, int nesting)
{
    if (nesting > kDeepestNesting)
        return;
    for (const auto& [level, info] : list) {
        if (const FL_Info::LevelList* children = info->GetChildren()) {
            MeasureLevels(*children, frame, nesting + 1);
            continue;
        }
        if (!level || level->GetLevelType() != eVectorDrawingLevel)
            continue;
        // The diagonal (1, 1, 0) has length 1.4142, so dividing by that gives the average
        // enlargement: a matrix that triples x and y yields 4.2426 / 1.4142 = 3.
        const VS_Vector v = info->GetMatrix().TransformFloatingVector(VS_Vector(1.0f, 1.0f, 0.0f));
        const float scale =
            float(std::sqrt(double(v.x) * v.x + double(v.y) * v.y + double(v.z) * v.z) / 1.4142135623730951);
        // An infinite or undefined scale would spoil the maximum for the rest of the export, so it
        // is left out. The largest finite one over the prepared frames is kept.
        if (std::isfinite(scale)) {
            float& known = m_levelScales[level];
            known = std::max(known, scale);
        }
        // A matte's drawing goes out as one layer wherever it shows.
        if (info->GetMaskCount() > 0)
            if (const GR_VectorDrawingObj* drawing = VectorDrawingAt(level, int(frame)))
                m_matteDrawings.insert(drawing);
    }
}

// Zero stands for a level that was not measured.
float FL_FlashExport::LevelScale(const AS_DopeSheetLevelObj* level) const
{
    const auto found = m_levelScales.find(level);
    return found == m_levelScales.end() ? 0.0f : found->second;
}

// Content from a media link brings the palettes and the scene id of its own scene. Callers put the
// pass's colours back when they are done.
void FL_FlashExport::UseColoursOf(const RenderPass& pass, const FL_Info& info)
{
    if (info.GetPaletteList())
        m_drawings->SetColorContext(*info.GetPaletteList(), info.GetSceneId());
    else
        m_drawings->SetColorContext(pass.palettes, pass.scene);
}

// Renders the entries from begin up to, not including, end. False means that an exporter failed,
// and it travels up through the recursion to stop the frame; an entry that merely shows nothing is
// not a failure.
bool FL_FlashExport::RenderLevels(RenderPass& pass, const FL_Info::LevelList& list, std::size_t begin,
                                  std::size_t end, int nesting)
{
    if (nesting > kDeepestNesting)
        return true;
    end = std::min(end, list.size());
    for (std::size_t i = begin; i < end; ++i) {
        AS_DopeSheetLevelObj* level = list[i].first;
        const FL_Info& info = *list[i].second;
        if (!level)
            continue;
        switch (level->GetLevelType()) {
        case eVectorDrawingLevel:
            if (info.GetMaskCount() > 0) {
                if (!ExportMatte(pass, list, i, nesting))
                    return false;
                // ExportMatte has already dealt with the content. With the matte at 4 and a count
                // of 4 the index moves to 7, and the loop goes on at 8.
                i += std::size_t(info.GetMaskCount() - 1);
            } else if (!ExportDrawingLevel(pass, info, level)) {
                return false;
            }
            break;
        case eBitmapLevel:
            if (!ExportBitmapLevel(pass, info, level))
                return false;
            break;
        case eSoundLevel:
            ExportSoundLevel(pass, info, level);
            break;
        case ePegLevel:
        case eCameraLevel:
            // Pegs and cameras draw nothing but still use up a depth.
            ++pass.depth;
            break;
        case eEffectLevel:
            if (info.GetWeatherEntry()) {
                if (!ExportWeatherLevel(pass, info, level))
                    return false;
            } else if (!ExportFlattenedDrawingLevels(pass, info, level, nesting)) {
                return false;
            }
            break;
        case eMediaLinkLevel:
            // A sprite takes one depth for the whole link. If none can be made, the flattened
            // content kept in the entry is rendered in its place.
            if (ExportMediaLevelAsSprite(pass, info, level)) {
                ++pass.depth;
            } else if (const FL_Info::LevelList* content = info.GetChildren()) {
                if (!RenderLevels(pass, *content, 0, content->size(), nesting + 1))
                    return false;
            }
            break;
        default:
            break;
        }
    }
    return true;
}

bool FL_FlashExport::ExportDrawingLevel(RenderPass& pass, const FL_Info& info, AS_DopeSheetLevelObj* level)
{
    unsigned& depth = pass.depth;
    auto* drawingLevel = dynamic_cast<AS_DrawingLevelObj*>(level);
    const std::unique_ptr<flaMatrix> placement = Place(pass, info.GetMatrix());
    // A level that cannot be shown still takes its depth, and the frame goes on.
    if (!drawingLevel || !placement) {
        ++depth;
        return true;
    }
    const unsigned cost = GetLevelCostCode(level, m_sceneSizeItem);
    UseColoursOf(pass, info);
    // Bent by bones: the drawing goes out in its pose.
    std::unique_ptr<FL_ExportDrawingInterface> bent = BendingOf(pass, info);
    // When nothing was placed the depth is moved on here, so the level uses up its place in the
    // stack either way.
    if (!m_drawings->ExportLevel(pass.frame, depth, unsigned(std::max(info.GetFrame(), 0)), *placement, *drawingLevel,
                                 cost, info.GetFlaColorTransform(), 0, info.GetFilters(), LevelScale(level), false,
                                 std::move(bent)))
        ++depth;
    if (m_drawings->TakeDeformedFill())
        AddWarning(DriverTr("Deformed bitmap textures are not deformed when exported to SWF."));
    m_drawings->SetColorContext(pass.palettes, pass.scene);
    return true;
}

// Null when the level is not bent or the export is not in scene planning; the drawing then goes
// out at rest. The model and view matrices are needed to carry the bones' pose over into the
// drawing's own coordinates, which FlashDrawingInterface expects.
std::unique_ptr<FlashDrawingInterface> FL_FlashExport::BendingOf(RenderPass& pass, const FL_Info& info) const
{
    if (!m_scenePlanning || !info.GetDeformation())
        return nullptr;
    CGraphicOps ops;
    ops.AttachPalettes(const_cast<CM_PaletteList*>(m_drawings->GetPalette()), m_drawings->GetDopeSheetId());
    ops.SetModelMatrix(info.GetMatrix());
    ops.SetViewMatrix(pass.matrices.GetViewMatrix(pass.frameNumber, pass.cube));
    GR_Deform::Deformation converted;
    // A shadow's copy bends under the skeleton moved by the shadow, as the
    // renderer draws it.
    AS_DopeSheetRenderData::DeformationPair* pose = info.GetDeformation();
    VS_Matrix skeleton = pose->second;
    // The product is written into the local matrix, so the pose, which the entry only points to,
    // stays unchanged for others that use it.
    if (const VS_Matrix* shadow = info.GetDeformationShadow())
        skeleton.MatrixMult(pose->second, *shadow);
    GR_DrawingObjDecoratorFactory::convertDeformationReferential(ops, pose->first, skeleton, converted);
    return std::make_unique<FlashDrawingInterface>(ops, converted);
}

// Renders the content first and the matte last, although the matte lies lowest, because the matte
// has to state how many depths it clips and this is known only afterwards. Returns false only when
// rendering the content fails.
bool FL_FlashExport::ExportMatte(RenderPass& pass, const FL_Info::LevelList& list, std::size_t at, int nesting)
{
    AS_DopeSheetLevelObj* level = list[at].first;
    const FL_Info& info = *list[at].second;
    const std::size_t end = std::min(at + std::size_t(info.GetMaskCount()), list.size());
    // The matte's depth is set aside before the content is rendered, since an SWF clipping layer
    // acts on the depths above its own.
    const unsigned maskDepth = pass.depth++;
    auto* matteLevel = dynamic_cast<AS_DrawingLevelObj*>(level);
    const GR_VectorDrawingObj* drawing = VectorDrawingAt(level, info.GetFrame());
    const std::unique_ptr<flaMatrix> placement = Place(pass, info.GetMatrix());
    // A matte that shows nothing (no drawing at the frame, an empty one, or
    // behind the camera) lets nothing of its content through, as the
    // renderer's empty stencil; the content's sounds still play.
    const auto hideContent = [&](unsigned from) {
        // Removes what lies strictly between the matte's depth and the next free one. With the
        // matte at 5 and the next free depth at 9, the depths 6, 7 and 8 are cleared and whatever
        // lies below stays.
        auto& display = pass.frame.GetDisplay();
        display.erase(std::remove_if(display.begin(), display.end(),
                                     [&](const auto& placed) {
                                         return placed.first > int(from) && placed.first < int(pass.depth);
                                     }),
                      display.end());
    };
    if (!matteLevel || !drawing || !placement || (drawing->GetLayerCount() == 0 && !drawing->GetBottomTextNode())) {
        for (std::size_t i = at + 1; i < end; ++i)
            if (list[i].first && list[i].first->GetLevelType() == eSoundLevel)
                ExportSoundLevel(pass, *list[i].second, list[i].first);
        return true;
    }
    if (!RenderLevels(pass, list, at + 1, end, nesting + 1))
        return false;
    // Exactly the depths the content took, whatever each entry needed.
    const int clipped = int(pass.depth - maskDepth - 1);
    // With the matte at 5 and content at 6 to 8 the next depth is 9, so 9 - 5 - 1 = 3 depths are
    // clipped, and the exporter is given 4 with the matte's own. If the content took no depth
    // there is nothing to clip, and the matte is not placed.
    if (clipped <= 0)
        return true;
    UseColoursOf(pass, info);
    unsigned depth = maskDepth;
    const bool shown =
        m_drawings->ExportLevel(pass.frame, depth, unsigned(std::max(info.GetFrame(), 0)), *placement, *matteLevel,
                                GetLevelCostCode(matteLevel, m_sceneSizeItem), flaColorXForm(), clipped + 1, {},
                                LevelScale(matteLevel), m_matteDrawings.count(drawing) > 0);
    m_drawings->SetColorContext(pass.palettes, pass.scene);
    if (!shown)
        hideContent(maskDepth);
    return true;
}

// Only an error in the bitmap exporter returns false. The depth moves on by one whether or not a
// picture was placed.
bool FL_FlashExport::ExportBitmapLevel(RenderPass& pass, const FL_Info& info, AS_DopeSheetLevelObj* level)
{
    auto* drawingLevel = dynamic_cast<AS_DrawingLevelObj*>(level);
    const unsigned frame = unsigned(std::max(info.GetFrame(), 0));
    // The bitmap goes out as it rests, unbent.
    if (m_scenePlanning && info.GetDeformation() && drawingLevel && drawingLevel->GetDrawing(frame))
        AddWarning(DriverTr("Deformed bitmaps cannot be exported to SWF."));
    const std::unique_ptr<flaMatrix> placement = Place(pass, info.GetMatrix());
    // Behind the camera: nothing shows, the frame goes on.
    if (drawingLevel && placement &&
        !m_bitmaps->ExportLevel(pass.frame, frame, *placement, *drawingLevel, GetLevelCostCode(level, m_sceneSizeItem),
                                int(pass.depth), info.GetFlaColorTransform(), 0, info.GetFilters()))
        return false;
    ++pass.depth;
    return true;
}

void FL_FlashExport::ExportSoundLevel(RenderPass& pass, const FL_Info& info, AS_DopeSheetLevelObj* level)
{
    auto* sound = dynamic_cast<AS_SoundLevel*>(level);
    if (!sound)
        return;
    // If one of the level's buffers is already in the movie's stream, starting it as an event
    // sound would play it twice. A streamed level with no buffer there goes out as an event sound.
    if (sound->IsStreamed()) {
        std::vector<SE_SoundBufferIntrf*> buffers;
        sound->GetBuffers(buffers);
        if (std::any_of(buffers.begin(), buffers.end(),
                        [this](const SE_SoundBufferIntrf* b) { return m_sounds->AlreadyExportAsStream(b); }))
            return;
    }
    m_sounds->ExportLevel(pass.frame, unsigned(std::max(info.GetFrame(), 0)), sound,
                          GetLevelCostCode(level, m_sceneSizeItem));
}

// Chooses the placement by where the content ends up: inside a sprite, under a drawing view or
// under the camera. The last two can give null for content that cannot be shown; the sprite case
// gives a matrix every time.
std::unique_ptr<flaMatrix> FL_FlashExport::Place(const RenderPass& pass, const VS_Matrix& placed) const
{
    if (pass.inSprite)
        return std::make_unique<flaMatrix>(InnerMatrix(placed));
    if (pass.view)
        return pass.matrices.BuildMatrix(placed, *pass.view);
    return pass.matrices.BuildMatrix(placed, pass.frameNumber, pass.cube);
}

flaMatrix FL_FlashExport::InnerMatrix(const VS_Matrix& placed) const
{
    // N K N^-1 with N the normaliser (0.0002, -0.0002, then the frame's
    // middle) and K the entry's plane matrix: the sprite's content lies in
    // the shape space of the link that places it.
    const double w = placed.m[15] != 0.0f ? double(placed.m[15]) : 1.0;
    // The entries are divided by the matrix's last element to bring it to 1; a 0 there is treated
    // as 1.
    const double a = placed.m[0] / w;
    const double b = placed.m[1] / w;
    const double c = placed.m[4] / w;
    const double d = placed.m[5] / w;
    const double e = placed.m[12] / w;
    const double f = placed.m[13] / w;
    const double sx = 0.0002;
    const double sy = -0.0002;
    const double tx = 0.5;
    const double ty = 0.5 / double(m_aspect);
    // Turning y over changes the sign of b and c. Without rotation or scaling and with an aspect
    // of 1, a move by (1000, 1000) gives x = -0.5 + 0.2 + 0.5 = 0.2 and y = -0.5 - 0.2 + 0.5 =
    // -0.2: to the right and up in a frame whose y points down.
    return flaMatrix(float(a), float(-b), float(-c), float(d), float(-a * tx + c * ty + sx * e + tx),
                     float(b * tx - d * ty + sy * f + ty));
}

// True means the link is dealt with; false asks the caller to render the flattened content. The
// sprite is built the first time its media is needed and reused by later placements.
bool FL_FlashExport::ExportMediaLevelAsSprite(RenderPass& pass, const FL_Info& info, AS_DopeSheetLevelObj* level)
{
    // Only the links the list keeps whole go out as sprites.
    if (!info.GetChildren() || pass.inSprite)
        return false;
    const auto* link = dynamic_cast<const AS_MediaLinkLevelObj*>(level);
    const AS_MediaSequence* sequence = link ? link->GetMediaSequenceUnderSeq(int(pass.frameNumber), 1) : nullptr;
    const AS_MediaObj* media = sequence ? sequence->GetMediaObj() : nullptr;
    // A media reached inside its own sprite is flattened there.
    if (!media || m_media->IsBuilding(media))
        return false;
    if (!m_media->HasSprite(media))
        BuildSprite(media, *sequence, GetLevelCostCode(level, m_sceneSizeItem), pass.matrices);
    flaSprite* sprite = m_media->GetSprite(media);
    // BuildSprite records a null sprite for a media without palettes or composition order, and
    // such a link falls back to its flattened content.
    if (!sprite)
        return false;
    const std::unique_ptr<flaMatrix> placement = Place(pass, info.GetMatrix());
    // Out of sight counts as dealt with; false would have the caller render the flattened content
    // instead.
    if (!placement)
        return true;
    int linkFrame = 0;
    // Tells the player which frame of the sprite belongs to this movie frame, so that a link
    // starting in the middle of its media shows the right one.
    sequence->ConvertLevelIndexToLinkIndex(int(pass.frameNumber), linkFrame);
    flaCharacterInfo character(sprite, int(pass.depth), *placement, linkFrame);
    character.SetColorTransform(info.GetFlaColorTransform());
    if (!info.GetFilters().empty())
        character.SetFilterList(info.GetFilters());
    pass.frame.PlaceNewCharacterInFrame(character);
    return true;
}

// Composes the media frame by frame without a camera and renders the result into the sprite's own
// frames. The render data is local because the scene's list, still being rendered, points into
// m_renderData.
void FL_FlashExport::BuildSprite(const AS_MediaObj* media, const AS_MediaSequence& sequence, unsigned cost,
                                 const FL_ExportMatrix& matrices)
{
    CM_PaletteList* palettes = media->GetPaletteList();
    AS_CellIterator iterator;
    if (!palettes || !media->GetCellIterator(iterator) || !iterator.GetCompositionOrder()) {
        m_media->SetSprite(media, nullptr);
        return;
    }
    // Marks the media for the time of the build, so that a link to it from its own content is
    // flattened instead of starting the build again.
    m_media->SetBuilding(media, true);
    // From here AddLevels flattens the links it meets. The old value is put back after the loop.
    const bool wasInSprite = std::exchange(m_inSprite, true);
    const unsigned item = m_sizes->AddItem(sequence.GetName(), cost);
    auto* sprite = new flaSprite(m_movie->GetNewCharacterId(), m_movie.get());
    sprite->SetCostCode(int(item));
    // Everything the content would report goes to the sprite's item.
    m_sizes->SetCostCodeOverride(item);
    // Rendering the content leaves the media's palettes in the drawing exporter. The level being
    // exported needs its own again, so they are remembered here and restored below.
    const CM_PaletteList* previous = m_drawings->GetPalette();
    const AS_DopeSheetId previousScene = m_drawings->GetDopeSheetId();
    // A media that reports no length still gets one frame.
    const int length = std::max(media->GetLength(), 1);
    for (int i = 0; i < length; ++i) {
        sprite->CreateFrames(1);
        flaFrame& frame = *sprite->GetFrame(i);
        frame.SetCostCode(item);
        AS_DopeSheetRenderData data;
        data.SetPalettes(palettes);
        data.SetSceneId(media->GetDopeSheetId());
        data.SetFrame(i);
        AS_DopeSheetCompositor compositor;
        compositor.Compose(data, *iterator.GetCompositionOrder(), i, -1, nullptr, false, false, false,
                           VL_ViewType::eCamera, nullptr);
        compositor.FlattenAndClipMediaList(data);
        FL_Info::LevelList list;
        AddLevels(list, data.GetRenderingList(), unsigned(i), nullptr, nullptr, nullptr, 0);
        // A sprite has a depth order of its own, which starts anew at 1 in each of its frames.
        unsigned depth = 1;
        RenderPass inner{frame, matrices, data.GetBoundingCube(), unsigned(i), depth, *palettes,
                         media->GetDopeSheetId()};
        inner.inSprite = true;
        RenderLevels(inner, list, 0, list.size());
    }
    m_inSprite = wasInSprite;
    m_sizes->ClearCostCodeOverride();
    if (previous)
        m_drawings->SetColorContext(*previous, previousScene);
    m_media->SetBuilding(media, false);
    // The sprite joins the movie's characters after its content was exported, since an SWF player
    // needs a character defined before it is used.
    m_movie->AddNewCharacter(sprite);
    m_media->SetSprite(media, sprite);
}

// Places one weather particle or the sky behind them. Weather is exported only in scene planning
// and not through a drawing view; in other cases, and when there is no sprite to show, the frame
// goes on without it.
bool FL_FlashExport::ExportWeatherLevel(RenderPass& pass, const FL_Info& info, AS_DopeSheetLevelObj* level)
{
    const AS_DopeSheetRenderData::LevelInfo& entry = *info.GetWeatherEntry();
    const auto* effectLevel = dynamic_cast<const AS_EffectLevel*>(level);
    const auto* weather = effectLevel ? dynamic_cast<const FX_WeatherEffect*>(effectLevel->GetEffect()) : nullptr;
    if (!weather || !m_scenePlanning || pass.view)
        return true;
    const int start = effectLevel->GetStartFrame();
    const int local = entry.m_frame - start;
    const bool particle = entry.m_particleLevel || entry.m_effectOrder != 0;
    // A fallback source, kept for the whole run and used when no shared one is set.
    static AS_DSDrawEffectLevel::WeatherSprites builtIn;
    AS_DSDrawEffectLevel::WeatherSprites& sprites =
        AS_DSDrawEffectLevel::m_weatherSprites ? *AS_DSDrawEffectLevel::m_weatherSprites : builtIn;
    UseColoursOf(pass, info);
    const CM_PaletteList* scenePalettes = m_drawings->GetPalette();
    const AS_DopeSheetId scene = m_drawings->GetDopeSheetId();
    CGraphicOps ops;
    ops.AttachPalettes(const_cast<CM_PaletteList*>(scenePalettes), scene);
    // Left null unless the sprite source supplies palettes. When it does, they replace the scene's
    // colours for this sprite only.
    CM_PaletteList* palettes = nullptr;
    GR_DrawingObj* sprite = particle ? sprites.getSpriteForParticleAtFrame(*weather, ops, entry.m_particleLevel,
                                                                          entry.m_subOrder, local, palettes, start)
                                     : sprites.getSpriteForBackgroundAtFrame(*weather, ops, entry.m_subOrder, local,
                                                                             palettes);
    if (!sprite)
        return true;
    std::unique_ptr<flaMatrix> placement;
    if (particle) {
        placement = Place(pass, info.GetMatrix());
    } else {
        // The sky is seen through a fixed view down the z axis, stretched to
        // the camera's shape, whatever the camera does.
        VS_Matrix view;
        view.ViewMatrix(VS_Vector(0.0f, 0.0f, 9326.0f), VS_Vector(0.0f, 0.0f, 9325.0f), VS_Vector(0.0f, 1.0f, 0.0f),
                        0.0f);
        const CDopeSheetObj* sheet = AS_GlobalCellIteratorObservable::GetInstance().GetDopeSheet();
        const float stretch =
            AS_DSDrawEffectLevel::BackgroundStretch(sprite->GetWorldBBox(), sheet ? sheet->GetCurrentCamera() : nullptr);
        if (stretch != 1.0f) {
            VS_Matrix scale;
            scale.ScaleMatrix(1.0f, stretch, 1.0f);
            VS_Matrix stretched;
            stretched.MatrixMult(scale, view);
            view = stretched;
        }
        // Place will apply the camera's view, so its inverse is multiplied in at the end: matrix *
        // view * inverse * camera view leaves matrix * view, and the sky stays put when the camera
        // moves. A view that cannot be inverted leaves the sky out of this frame.
        VS_Matrix camera;
        if (!camera.MatrixInverse(pass.matrices.GetViewMatrix(pass.frameNumber, pass.cube)))
            return true;
        placement = Place(pass, info.GetMatrix() * view * camera);
    }
    if (!placement)
        return true;
    const flaColorXForm colour = info.GetFlaColorTransform();
    const unsigned cost = GetLevelCostCode(level, m_sceneSizeItem);
    if (palettes) {
        palettes->AddNewScene(scene);
        m_drawings->SetColorContext(*palettes, scene);
    }
    bool exported = true;
    if (auto* drawing = dynamic_cast<GR_VectorDrawingObj*>(sprite)) {
        m_drawings->ExportDrawing(pass.frame, pass.depth, UT_String("WeatherDrawing"), drawing, *placement, cost,
                                  colour, 0, info.GetFilters(), 3.0f);
        exported = !m_drawings->Failed();
    } else if (const auto* bitmap = dynamic_cast<const GR_BitmapDrawingObj*>(sprite)) {
        // The bitmap exporter is given a copy of the depth, so it is raised here once the picture
        // is placed.
        exported = m_bitmaps->ExportBitmap(pass.frame, int(pass.depth), UT_String("WeatherBitmap"), bitmap,
                                           *placement, cost, colour, 0, info.GetFilters());
        if (exported)
            ++pass.depth;
    }
    m_drawings->SetColorContext(pass.palettes, pass.scene);
    return exported;
}

// Merges the group's drawings into one shape when they have to be shaded as one. Two drawings at
// half opacity would be 75% opaque where they overlap; as one shape they stay at 50% throughout.
// Where merging is not possible, the children are rendered one by one.
bool FL_FlashExport::ExportFlattenedDrawingLevels(RenderPass& pass, const FL_Info& info, AS_DopeSheetLevelObj* level,
                                                  int nesting)
{
    const FL_Info::LevelList* children = info.GetChildren();
    if (!children)
        return true;
    const auto levelByLevel = [&] { return RenderLevels(pass, *children, 0, children->size(), nesting + 1); };
    // Drawn as one: a see-through colour transform, and a drop shadow's copy.
    const FX_Base* effect = EffectOf(level);
    const auto* transform = dynamic_cast<const FX_ColorTransform*>(effect);
    const bool shadow = effect && effect->GetEffectType() == FX_Base::eDropShadow;
    const bool asOne = (transform && transform->m_flatten) || shadow;
    if (!asOne)
        return levelByLevel();
    struct Part
    {
        const FL_Info* info;
        const AS_DopeSheetLevelObj* level;
        GR_VectorDrawingObj* drawing;
        // A picture's pixels across and down; its drawing made below.
        unsigned width = 0, height = 0;
    };
    // The children are gathered first, and nothing is placed until all have been accepted. The
    // fall back to single levels can therefore still start from an untouched frame.
    std::vector<Part> parts;
    for (const auto& [childLevel, child] : *children) {
        if (!childLevel || childLevel->GetLevelType() == ePegLevel)
            continue;
        // A shadow's colour keeps nothing of a picture but its box: the box
        // joins the shape, shaded once with the drawings it overlaps.
        if (shadow && childLevel->GetLevelType() == eBitmapLevel && !child->GetDeformation()
            && child->GetMaskCount() == 0) {
            if (const BM_Bitmap* bitmap = BitmapAt(childLevel, child->GetFrame()))
                parts.push_back({child.get(), childLevel, nullptr, bitmap->GetWidth(), bitmap->GetHeight()});
            continue;
        }
        // A shadow takes a drawing bent by bones in in its pose.
        if (childLevel->GetLevelType() != eVectorDrawingLevel || (child->GetDeformation() && !shadow)
            || child->GetMaskCount() > 0)
            return levelByLevel();
        GR_VectorDrawingObj* drawing = VectorDrawingAt(childLevel, child->GetFrame());
        if (!drawing)
            continue;
        // A shadow takes texts in as their glyphs' outlines.
        if (drawing->GetBottomTextNode() && !shadow)
            return levelByLevel();
        parts.push_back({child.get(), childLevel, drawing});
    }
    // A single drawing covers nothing of its own group: it keeps its shape,
    // defined once for the export. A shadow's drawing is flattened still:
    // its own strokes overlap, and the translucent shade covers them once.
    if (parts.size() < (shadow ? 1u : 2u))
        return levelByLevel();
    // The pictures' boxes in a colour of the palettes the shape is drawn
    // with (the shadow's transform replaces it).
    const CM_PaletteList& palettes =
        parts.front().info->GetPaletteList() ? *parts.front().info->GetPaletteList() : pass.palettes;
    // Owns the boxes that the parts only point to, so it has to live until the merging below is
    // done.
    std::vector<std::unique_ptr<GR_VectorDrawingObj>> boxes;
    for (Part& part : parts)
        if (!part.drawing) {
            boxes.push_back(PictureBox(part.width, part.height, palettes));
            if (!boxes.back())
                return levelByLevel();
            part.drawing = boxes.back().get();
        }
    // The drawings in the world's units, one above the other in their
    // order, placed at the depth of the last.
    auto flat = std::make_unique<GR_VectorDrawingObj>();
    float scale = 0.0f;
    float z = 0.0f;
    for (const Part& part : parts) {
        std::unique_ptr<GR_VectorDrawingObj> posed;
        if (const std::unique_ptr<FlashDrawingInterface> bending = BendingOf(pass, *part.info)) {
            // The bending works on a full copy, which leaves the level's drawing as it is for
            // other frames.
            GR_VectorDrawingObj* cut = nullptr;
            DB_CopyObject<GR_VectorDrawingObj>(part.drawing, cut, nullptr, AS_DopeSheetId(-1));
            const std::unique_ptr<GR_VectorDrawingObj> copy(cut);
            // With this default matrix the bent points stay in the drawing's own coordinates; the
            // entry's matrix is applied once, by MergeDrawings. If the bones bend nothing,
            // BentDrawing gives null and the drawing is merged at rest.
            GR_Matrix2x3 unit;
            bending->initWithDrawing(copy.get(), unit);
            posed = bending->BentDrawing();
        }
        m_drawings->MergeDrawings(posed ? posed.get() : part.drawing, flat.get(), part.info->GetMatrix());
        scale = std::max(scale, LevelScale(part.level));
        z = part.info->GetMatrix().m[14];
    }
    // The children's matrices are already worked into the merged points, so the shape is placed by
    // its z alone.
    VS_Matrix at;
    at.TranslateMatrix(0.0f, 0.0f, z);
    const std::unique_ptr<flaMatrix> placement = Place(pass, at);
    if (placement && flat->GetLayerCount() > 0) {
        // One shape has one colour context and one transform; those of the first part stand for
        // the whole group.
        UseColoursOf(pass, *parts.front().info);
        // The group's transform reaches its content: the content's colour.
        m_drawings->ExportDrawing(pass.frame, pass.depth, level->GetLevelName(), flat.get(), *placement,
                                  GetLevelCostCode(level, m_sceneSizeItem), parts.front().info->GetFlaColorTransform(),
                                  0, info.GetFilters(), scale, true);
        m_drawings->SetColorContext(pass.palettes, pass.scene);
    }
    // Kept until EndExport, because export keys tell drawings apart by address: a drawing freed
    // here could hand its address to a later one, which would then be taken for it.
    m_flattened.push_back(std::move(flat));
    return !m_drawings->Failed();
}

// Writes the movie and releases everything that was built. m_movie is null afterwards, so a second
// call returns false and SceneLoop does nothing; the size report and the warnings remain for the
// caller to read.
bool FL_FlashExport::EndExport(const PL_FileSpec& file)
{
    if (!m_movie)
        return false;
    bool written = false;
    // Refused whole rather than written with numbers that wrap round and
    // show the wrong shapes.
    const int characters = m_movie->GetDefinitionCount();
    const int frames = m_movie->GetFrameCount();
    // Character ids are stored in 16 bits: 65,536 would come out as 0 and name another character.
    if (characters > flaMovie::kLargestCharacterId || frames > flaMovie::kLargestFrameCount) {
        AddWarning(characters > flaMovie::kLargestCharacterId
                       ? UT_FormatMessage(DriverTr("The movie needs %1$d shapes, pictures, texts and sounds; an SWF "
                                                   "movie holds at most 65,535. Nothing was written: export fewer "
                                                   "frames or scenes at a time."),
                                          characters)
                       : UT_FormatMessage(DriverTr("The movie has %1$d frames; an SWF movie holds at most 65,535. "
                                                   "Nothing was written: export fewer frames or scenes at a time."),
                                          frames));
    } else {
        try {
            flaDump writer(int(m_width), m_sizes.get());
            written = m_movie->DumpMovieToFile(file, writer, m_compressed);
        } catch (const std::bad_alloc&) {
            // The memory is given back before the message is shown, which itself needs some.
            m_media.reset();
            m_sounds.reset();
            m_drawings.reset();
            m_flattened.clear();
            m_bitmaps.reset();
            m_movie.reset();
            UT_WarningMessage(DriverTr("Unable to generate full movie: No enough memory.\n[E1181]"));
            return false;
        }
    }
    if (written) {
        // The reporter counts in bits, and the shift by 3 turns 80 of them into 10 bytes. The
        // report header is added only for a file that was really written.
        m_sizes->AddHeader(UT_FormatMessage(DriverTr("Export report for %1$S\nTotal size: %2$d bytes\nCamera size: %3$d x "
                                               "%4$d pixels\nFrame rate: %5$d fps"),
                                            file.GetFilePath(), int(m_sizes->GetTotalSize() >> 3), int(m_width),
                                            int(m_height), int(m_movie->GetFrameRate())));
    }
    // Points into the movie, so it is cleared before the movie goes. The exporters are released
    // before what they refer to: the drawings before the bitmaps, and the movie last.
    m_preloaderBackground = nullptr;
    m_media.reset();
    m_sounds.reset();
    m_drawings.reset();
    m_flattened.clear();
    m_bitmaps.reset();
    m_movie.reset();
    return written;
}
