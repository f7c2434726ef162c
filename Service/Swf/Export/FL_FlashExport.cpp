#include "Service/Swf/Export/FL_FlashExport.h"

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
#include <new>

namespace {

UT_String DriverTr(const char* text)
{
    return UT_String(QCoreApplication::translate("FL_FlashExport", text));
}

// The entry's placement and colour as the export keeps them.
FL_Info InfoOf(const AS_DopeSheetRenderData::LevelInfo& entry)
{
    const AS_DopeSheetRenderData* data = entry.m_renderData;
    return FL_Info(entry.m_colorAdd, entry.m_colorMul, entry.m_matrix, data ? data->GetPalettes() : nullptr,
                   data ? data->GetSceneId() : AS_DopeSheetId(), entry.m_frame, 0);
}

flaColorXForm ColourOf(const AS_DopeSheetRenderData::LevelInfo& entry)
{
    return InfoOf(entry).GetFlaColorTransform();
}

} // namespace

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
    normaliser.ScaleMatrix(0.0002f, -0.0002f, 1.0f);
    normaliser.Translate(0.5f, 0.5f / m_aspect, 0.0f);
    m_bitmaps = std::make_unique<FL_ExportBitmap>(*m_movie, m_jpegQuality, normaliser, *m_sizes);
    m_drawings = std::make_unique<FL_ExportDrawing>(*m_movie, m_palettes, normaliser, *m_sizes, m_sceneId);
    m_drawings->SetFrameWidth(m_width);
    m_drawings->SetBitmapExporter(m_bitmaps.get());
    m_sounds = std::make_unique<FL_ExportSound>(*this, *m_movie, *m_sizes);
    m_media = std::make_unique<FL_ExportMedia>(*this, *m_sizes);
}

FL_FlashExport::~FL_FlashExport() = default;

bool FL_FlashExport::AddWarning(const UT_String& text)
{
    if (std::find(m_warnings.begin(), m_warnings.end(), text) != m_warnings.end())
        return false;
    m_warnings.push_back(text);
    return true;
}

void FL_FlashExport::ExportPreloader()
{
    if (!m_movie || !m_preloader || m_movie->GetFrameCount() > 0)
        return;
    flaMovie& movie = *m_movie;
    movie.CreateFrames(1);
    flaFrame& first = *movie.GetFrame(0);
    auto* background = new flaActionSetBackgroundColor;
    background->SetColor(255, 255, 255, 255);
    first.PlaceNewActionInFrame(background);
    m_preloaderBackground = background;

    // LOADED = getBytesLoaded(); TOTAL = getBytesTotal(); PERCENT = LOADED /
    // TOTAL; percentLoaded = "Loading " + Math.round(PERCENT * 100) + "%";
    // loaderBar._width = PERCENT * 200; on to the animation once loaded.
    auto* script = new flaActionDoAction;
    script->DeclareDictionary({"LOADED", "getBytesLoaded", "TOTAL", "getBytesTotal", "PERCENT", "percentLoaded",
                               "Loading ", "Math", "round", "%", "loaderBar", "_width"});
    const auto push = [](std::initializer_list<int> constants) {
        auto* data = new flaActionPushData;
        for (const int c : constants)
            data->LookUp(c);
        return data;
    };
    for (const int name : {0, 2}) {
        auto* data = push({name});
        data->PushDouble(0.0);
        data->LookUp(name + 1);
        script->AddActionRecord(data);
        script->CallFunction();
        script->SetVariable();
    }
    script->AddActionRecord(push({4, 0}));
    script->GetVariable();
    script->AddActionRecord(push({2}));
    script->GetVariable();
    script->Divide();
    script->SetVariable();
    script->AddActionRecord(push({5, 6, 4}));
    script->GetVariable();
    auto* hundred = new flaActionPushData;
    hundred->PushInteger(100);
    script->AddActionRecord(hundred);
    script->Multiply();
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
    script->AddActionRecord(push({10}));
    script->GetVariable();
    script->AddActionRecord(push({11, 4}));
    script->GetVariable();
    auto* width = new flaActionPushData;
    width->PushInteger(200);
    script->AddActionRecord(width);
    script->Multiply();
    script->SetAttribute();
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
        m_preloaderBackground = nullptr;
    }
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
    m_totalFrames = FirstSceneFrame();
}

void FL_FlashExport::ExportScene(const AS_CellIterator& scene)
{
    const CDopeSheetObj* sheet = scene.GetDopeSheet();
    m_sceneSizeItem = m_sizes->AddItem(sheet ? sheet->GetName() : UT_String(), 0);
    m_loopEnd = &FL_FlashExport::ExportLoopEndFrame;
    SceneLoop(scene);
}

void FL_FlashExport::SceneLoop(const AS_CellIterator& scene)
{
    if (!m_movie || m_cancelled)
        return;
    AS_CellIterator it(scene);
    const CDopeSheetObj* sheet = it.GetDopeSheet();
    if (!sheet || it.IsEmptySelection())
        return;
    // False when already there.
    it.FirstFrame();
    const VS_RGBA background = sheet->GetBackgroundColor();
    unsigned i = 0;
    for (;;) {
        while (m_movie->GetFrameCount() <= m_totalFrames + int(i))
            m_movie->CreateFrames(1);
        flaFrame& frame = *m_movie->GetFrame(m_totalFrames + int(i));
        frame.SetBackGroundColor(background.r, background.g, background.b, background.a);
        if (!(this->*m_loopEnd)(&it, frame, i)) {
            m_movie->RemoveFramesToEnd(m_totalFrames + int(i));
            return;
        }
        const bool last = it.IsLastDrawableFrame();
        ++i;
        if (last || !it.NextFrame())
            break;
    }
    m_totalFrames += int(i);
}

bool FL_FlashExport::PrepareLoopEndFrame(AS_CellIterator* it, flaFrame&, unsigned index)
{
    m_movie->ForceBackgroundColour(m_totalFrames + int(index));
    if (it)
        MeasureLevelScales(*it);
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

bool FL_FlashExport::ExportLoopEndFrame(AS_CellIterator* it, flaFrame& frame, unsigned index)
{
    unsigned depth = unsigned(frame.GetMinDepth()) + 1;
    if (it && !RenderLevels(frame, *it, depth))
        return false;
    if (m_progress) {
        m_progress->NextStep();
        if (m_progress->Cancelled()) {
            m_cancelled = true;
            return false;
        }
    }
    frame.SetCostCode(m_sizes->AddItem(UT_FormatMessage(DriverTr("Frame # %d"), int(index + 1)), m_sceneSizeItem));
    return true;
}

unsigned FL_FlashExport::GetLevelCostCode(const AS_DopeSheetLevelObj* level, unsigned parent)
{
    auto found = m_levelCostCodes.find(level);
    if (found == m_levelCostCodes.end())
        found = m_levelCostCodes.emplace(level, m_sizes->AddItem(level ? level->GetLevelName() : UT_String(), parent)).first;
    return found->second;
}

void FL_FlashExport::MeasureLevelScales(AS_CellIterator& it)
{
    CDopeSheetObj* scene = it.GetDopeSheet();
    if (!scene)
        return;
    const int frameNumber = it.GetCurrentFrame();
    AS_DopeSheetRenderData data;
    data.SetPalettes(scene->GetPalList());
    data.SetSceneId(scene->GetId());
    data.SetFrame(frameNumber);
    AS_DopeSheetCompositor compositor;
    if (m_scenePlanning) {
        AS_SPCompositionOrder* order = scene->GetSPCompositionOrder();
        if (!order)
            return;
        compositor.Compose(data, *order, frameNumber, -1, scene->GetCurrentCamera(), false, false, false,
                           VL_ViewType::eCamera, nullptr);
    } else {
        AS_CellIterator levels(it);
        compositor.ComposeDM(&data, &levels, frameNumber);
    }
    MeasureEntries(data.GetRenderingList(), 0, frameNumber);
}

namespace {

// The matte of a clip group: the first vector entry of its mask side.
const AS_DopeSheetRenderData::LevelInfo* MatteOf(const std::set<AS_DopeSheetRenderData::LevelInfo>& group)
{
    for (const AS_DopeSheetRenderData::LevelInfo& child : group)
        if (child.m_group != 0 && child.m_level && child.m_level->GetLevelType() == eVectorDrawingLevel)
            return &child;
    return nullptr;
}

bool IsClip(const AS_DopeSheetLevelObj* level)
{
    const auto* effectLevel = dynamic_cast<const AS_EffectLevel*>(level);
    const FX_Base* effect = effectLevel ? effectLevel->GetEffect() : nullptr;
    return effect && effect->GetEffectType() == FX_Base::eClip;
}

} // namespace

void FL_FlashExport::MeasureEntries(const std::set<AS_DopeSheetRenderData::LevelInfo>& list, int depth, int frame)
{
    // Nested groups are the compose pass's own; a list that names itself
    // (weather particles) or an absurd nesting ends the walk.
    if (depth > 64)
        return;
    for (const AS_DopeSheetRenderData::LevelInfo& entry : list) {
        if (!entry.m_level)
            continue;
        if (entry.m_level->GetLevelType() == eVectorDrawingLevel) {
            const VS_Vector v = entry.m_matrix.TransformFloatingVector(VS_Vector(1.0f, 1.0f, 0.0f));
            const float scale = float(std::sqrt(double(v.x) * v.x + double(v.y) * v.y + double(v.z) * v.z) /
                                      1.4142135623730951);
            if (std::isfinite(scale)) {
                float& known = m_levelScales[entry.m_level];
                known = std::max(known, scale);
            }
        }
        // A matte's drawing goes out as one layer wherever it shows.
        if (IsClip(entry.m_level) && entry.m_renderData && &entry.m_renderData->GetRenderingList() != &list)
            if (const AS_DopeSheetRenderData::LevelInfo* matte = MatteOf(entry.m_renderData->GetRenderingList()))
                if (auto* level = dynamic_cast<AS_DrawingLevelObj*>(matte->m_level))
                    if (AS_DopeSheetDrawingObj* cell = level->GetDrawing(unsigned(std::max(frame, 0))))
                        if (auto* drawing = dynamic_cast<const GR_VectorDrawingObj*>(cell->GetDrawingObj()))
                            m_matteDrawings.insert(drawing);
        if (entry.m_renderData && &entry.m_renderData->GetRenderingList() != &list)
            MeasureEntries(entry.m_renderData->GetRenderingList(), depth + 1, frame);
    }
}

float FL_FlashExport::LevelScale(const AS_DopeSheetLevelObj* level) const
{
    const auto found = m_levelScales.find(level);
    return found == m_levelScales.end() ? 0.0f : found->second;
}

bool FL_FlashExport::RenderLevels(flaFrame& frame, AS_CellIterator& it, unsigned& depth)
{
    CDopeSheetObj* scene = it.GetDopeSheet();
    AS_SPCompositionOrder* order = scene ? scene->GetSPCompositionOrder() : nullptr;
    const int frameNumber = it.GetCurrentFrame();
    if (!m_scenePlanning) {
        // The drawing view's levels, each where the view shows the field.
        if (!m_view || !scene)
            return true;
        AS_DopeSheetRenderData data;
        data.SetPalettes(scene->GetPalList());
        data.SetSceneId(scene->GetId());
        data.SetFrame(frameNumber);
        AS_CellIterator levels(it);
        AS_DopeSheetCompositor compositor;
        compositor.ComposeDM(&data, &levels, frameNumber);
        const FL_ExportMatrix matrices(nullptr, nullptr, double(m_aspect));
        const CM_PaletteList* palettes = scene->GetPalList() ? scene->GetPalList() : &m_palettes;
        m_drawings->SetColorContext(*palettes, scene->GetId());
        RenderPass pass{frame, matrices, data.GetBoundingCube(), unsigned(std::max(frameNumber, 0)), depth};
        pass.view = m_view;
        const bool rendered = RenderEntries(pass, data.GetRenderingList(), {}, nullptr);
        m_drawings->SetColorContext(m_palettes, m_sceneId);
        return rendered;
    }
    if (!order)
        return true;
    AS_CameraLevelObj* camera = scene->GetCurrentCamera();
    AS_DopeSheetRenderData data;
    data.SetPalettes(scene->GetPalList());
    data.SetSceneId(scene->GetId());
    data.SetFrame(frameNumber);
    AS_DopeSheetCompositor compositor;
    compositor.m_includeSound = true;
    compositor.Compose(data, *order, frameNumber, -1, camera, false, false, false, VL_ViewType::eCamera, nullptr);
    const FL_ExportMatrix matrices(camera, order, double(m_aspect));
    const CM_PaletteList* palettes = scene->GetPalList() ? scene->GetPalList() : &m_palettes;
    m_drawings->SetColorContext(*palettes, scene->GetId());
    RenderPass pass{frame, matrices, data.GetBoundingCube(), unsigned(std::max(frameNumber, 0)), depth};
    const bool rendered = RenderEntries(pass, data.GetRenderingList(), {}, nullptr);
    m_drawings->SetColorContext(m_palettes, m_sceneId);
    return rendered;
}

bool FL_FlashExport::RenderEntries(RenderPass& pass, const std::set<AS_DopeSheetRenderData::LevelInfo>& list,
                                   const std::vector<flaFilter>& filters, const ShadowLook* shadow)
{
    unsigned& depth = pass.depth;
    for (const AS_DopeSheetRenderData::LevelInfo& entry : list) {
        AS_DopeSheetLevelObj* level = entry.m_level;
        if (!level)
            continue;
        // A drop shadow's copy of the content: its colour and its offset.
        const VS_Matrix placed = shadow ? PlacementOf(pass, entry) * shadow->matrix : PlacementOf(pass, entry);
        const flaColorXForm colour = shadow ? shadow->colour : ColourIn(pass, entry);
        switch (level->GetLevelType()) {
        case eVectorDrawingLevel: {
            auto* drawingLevel = dynamic_cast<AS_DrawingLevelObj*>(level);
            const std::unique_ptr<flaMatrix> placement = Place(pass, placed);
            if (!drawingLevel || !placement) {
                ++depth;
                break;
            }
            const unsigned cost = GetLevelCostCode(level, m_sceneSizeItem);
            // Bent by bones: the drawing goes out in its pose, as the
            // renderer bends it under the entry's matrix and the camera.
            std::unique_ptr<FL_ExportDrawingInterface> bent;
            if (m_scenePlanning && entry.m_deformation) {
                CGraphicOps ops;
                ops.AttachPalettes(const_cast<CM_PaletteList*>(m_drawings->GetPalette()), m_drawings->GetDopeSheetId());
                ops.SetModelMatrix(placed);
                ops.SetViewMatrix(pass.matrices.GetViewMatrix(pass.frameNumber, pass.cube));
                GR_Deform::Deformation converted;
                GR_DrawingObjDecoratorFactory::convertDeformationReferential(ops, entry.m_deformation, converted);
                bent = std::make_unique<FlashDrawingInterface>(ops, converted);
            }
            if (!m_drawings->ExportLevel(pass.frame, depth, pass.frameNumber, *placement, *drawingLevel, cost, colour,
                                         0, filters, LevelScale(level), false, std::move(bent)))
                ++depth;
            if (m_drawings->TakeDeformedFill())
                AddWarning(DriverTr("Deformed bitmap textures are not deformed when exported to SWF."));
            break;
        }
        case eBitmapLevel: {
            auto* drawingLevel = dynamic_cast<AS_DrawingLevelObj*>(level);
            // The bitmap goes out as it rests, unbent.
            if (m_scenePlanning && entry.m_deformation && drawingLevel && drawingLevel->GetDrawing(pass.frameNumber))
                AddWarning(DriverTr("Deformed bitmaps cannot be exported to SWF."));
            const std::unique_ptr<flaMatrix> placement = Place(pass, placed);
            // Behind the camera: nothing shows, the frame goes on.
            if (drawingLevel && placement &&
                !m_bitmaps->ExportLevel(pass.frame, pass.frameNumber, *placement, *drawingLevel,
                                        GetLevelCostCode(level, m_sceneSizeItem), int(depth), colour, 0, filters))
                return false;
            ++depth;
            break;
        }
        case eSoundLevel: {
            auto* sound = dynamic_cast<AS_SoundLevel*>(level);
            if (!sound || shadow)
                break;
            if (sound->IsStreamed()) {
                std::vector<SE_SoundBufferIntrf*> buffers;
                sound->GetBuffers(buffers);
                if (std::any_of(buffers.begin(), buffers.end(),
                                [this](const SE_SoundBufferIntrf* b) { return m_sounds->AlreadyExportAsStream(b); }))
                    break;
            }
            m_sounds->ExportLevel(pass.frame, pass.frameNumber, sound, GetLevelCostCode(level, m_sceneSizeItem));
            break;
        }
        case ePegLevel:
        case eCameraLevel:
            ++depth;
            break;
        case eEffectLevel:
            if (!RenderEffect(pass, entry, filters, shadow, &list))
                return false;
            break;
        case eMediaLinkLevel: {
            if (m_exportClip && !pass.inSprite && !shadow &&
                m_media->CanBeExportedAsSprite(dynamic_cast<const AS_MediaLinkLevelObj*>(level), pass.frameNumber) &&
                ExportMediaLevelAsSprite(pass, entry, filters)) {
                ++depth;
                break;
            }
            // Flattened into what it shows, placed and coloured by the link,
            // in the colours of the media's own scene.
            const AS_DopeSheetRenderData* nested = entry.m_renderData;
            if (!nested || &nested->GetRenderingList() == &list)
                break;
            ParentLook look;
            look.matrix = PlacementOf(pass, entry);
            const float* parentMul = pass.parent ? pass.parent->mul : look.mul;
            const float* parentAdd = pass.parent ? pass.parent->add : look.add;
            float mul[4];
            float add[4];
            for (int c = 0; c < 4; ++c) {
                add[c] = entry.m_colorAdd[c] * parentMul[c] + parentAdd[c];
                mul[c] = parentMul[c] * entry.m_colorMul[c];
            }
            std::copy(mul, mul + 4, look.mul);
            std::copy(add, add + 4, look.add);
            const CM_PaletteList* palettes = m_drawings->GetPalette();
            const AS_DopeSheetId scene = m_drawings->GetDopeSheetId();
            if (nested->GetPalettes())
                m_drawings->SetColorContext(*nested->GetPalettes(), nested->GetSceneId());
            RenderPass inside{pass.frame, pass.matrices, pass.cube, pass.frameNumber, pass.depth, &look};
            const bool rendered = RenderEntries(inside, nested->GetRenderingList(), filters, shadow);
            if (palettes)
                m_drawings->SetColorContext(*palettes, scene);
            if (!rendered)
                return false;
            break;
        }
        default:
            break;
        }
    }
    return true;
}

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
    return flaMatrix(float(a), float(-b), float(-c), float(d), float(-a * tx + c * ty + sx * e + tx),
                     float(b * tx - d * ty + sy * f + ty));
}

bool FL_FlashExport::ExportMediaLevelAsSprite(RenderPass& pass, const AS_DopeSheetRenderData::LevelInfo& entry,
                                              const std::vector<flaFilter>& filters)
{
    const auto* link = dynamic_cast<const AS_MediaLinkLevelObj*>(entry.m_level);
    const AS_MediaSequence* sequence = link ? link->GetMediaSequenceUnderSeq(int(pass.frameNumber), 1) : nullptr;
    const AS_MediaObj* media = sequence ? sequence->GetMediaObj() : nullptr;
    // A media reached inside its own sprite is flattened there.
    if (!media || m_media->IsBuilding(media))
        return false;
    if (!m_media->HasSprite(media))
        BuildSprite(media, *sequence, GetLevelCostCode(entry.m_level, m_sceneSizeItem), pass.matrices);
    flaSprite* sprite = m_media->GetSprite(media);
    if (!sprite)
        return false;
    const std::unique_ptr<flaMatrix> placement = Place(pass, PlacementOf(pass, entry));
    if (!placement)
        return true;
    int linkFrame = 0;
    sequence->ConvertLevelIndexToLinkIndex(int(pass.frameNumber), linkFrame);
    flaCharacterInfo info(sprite, int(pass.depth), *placement, linkFrame);
    info.SetColorTransform(ColourIn(pass, entry));
    if (!filters.empty())
        info.SetFilterList(filters);
    pass.frame.PlaceNewCharacterInFrame(info);
    return true;
}

void FL_FlashExport::BuildSprite(const AS_MediaObj* media, const AS_MediaSequence& sequence, unsigned cost,
                                 const FL_ExportMatrix& matrices)
{
    CM_PaletteList* palettes = media->GetPaletteList();
    AS_CellIterator iterator;
    if (!palettes || !media->GetCellIterator(iterator) || !iterator.GetCompositionOrder()) {
        m_media->SetSprite(media, nullptr);
        return;
    }
    m_media->SetBuilding(media, true);
    const unsigned item = m_sizes->AddItem(sequence.GetName(), cost);
    auto* sprite = new flaSprite(m_movie->GetNewCharacterId(), m_movie.get());
    sprite->SetCostCode(int(item));
    // Everything the content would report goes to the sprite's item.
    m_sizes->SetCostCodeOverride(item);
    const CM_PaletteList* previous = m_drawings->GetPalette();
    const AS_DopeSheetId previousScene = m_drawings->GetDopeSheetId();
    m_drawings->SetColorContext(*palettes, media->GetDopeSheetId());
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
        unsigned depth = 1;
        RenderPass inner{frame, matrices, data.GetBoundingCube(), unsigned(i), depth, nullptr, true};
        RenderEntries(inner, data.GetRenderingList(), {}, nullptr);
    }
    m_sizes->ClearCostCodeOverride();
    if (previous)
        m_drawings->SetColorContext(*previous, previousScene);
    m_media->SetBuilding(media, false);
    m_movie->AddNewCharacter(sprite);
    m_media->SetSprite(media, sprite);
}

VS_Matrix FL_FlashExport::PlacementOf(const RenderPass& pass, const AS_DopeSheetRenderData::LevelInfo& entry) const
{
    return pass.parent ? entry.m_matrix * pass.parent->matrix : entry.m_matrix;
}

flaColorXForm FL_FlashExport::ColourIn(const RenderPass& pass, const AS_DopeSheetRenderData::LevelInfo& entry) const
{
    if (!pass.parent)
        return ColourOf(entry);
    float mul[4];
    float add[4];
    for (int c = 0; c < 4; ++c) {
        add[c] = entry.m_colorAdd[c] * pass.parent->mul[c] + pass.parent->add[c];
        mul[c] = pass.parent->mul[c] * entry.m_colorMul[c];
    }
    return FL_Info(add, mul, PlacementOf(pass, entry), nullptr, AS_DopeSheetId(), entry.m_frame, 0)
        .GetFlaColorTransform();
}

bool FL_FlashExport::RenderEffect(RenderPass& pass, const AS_DopeSheetRenderData::LevelInfo& entry,
                                  const std::vector<flaFilter>& filters, const ShadowLook* shadow,
                                  const std::set<AS_DopeSheetRenderData::LevelInfo>* current)
{
    const auto* effectLevel = dynamic_cast<const AS_EffectLevel*>(entry.m_level);
    const FX_Base* effect = effectLevel ? effectLevel->GetEffect() : nullptr;
    // Weather particles point at the list they are in: they are sprites.
    if (effect && effect->GetEffectType() == FX_Base::eWeather)
        return ExportWeatherLevel(pass, entry, filters, shadow);
    // Only a group the compose pass made holds content of its own.
    if (!effect || !entry.m_renderData || &entry.m_renderData->GetRenderingList() == current)
        return true;
    const auto& nested = entry.m_renderData->GetRenderingList();
    switch (effect->GetEffectType()) {
    case FX_Base::eClip: {
        // The leading entries of the mask side: its first vector entry
        // clips what follows it, up to the last depth the content takes.
        const AS_DopeSheetRenderData::LevelInfo* mask = MatteOf(nested);
        std::set<AS_DopeSheetRenderData::LevelInfo> content;
        for (const AS_DopeSheetRenderData::LevelInfo& child : nested)
            if (child.m_group == 0)
                content.insert(child);
        if (!mask)
            return RenderEntries(pass, content, filters, shadow);
        const unsigned maskDepth = pass.depth++;
        if (!RenderEntries(pass, content, filters, shadow))
            return false;
        const int clipped = int(pass.depth - maskDepth - 1);
        auto* maskLevel = dynamic_cast<AS_DrawingLevelObj*>(mask->m_level);
        const VS_Matrix placed = shadow ? PlacementOf(pass, *mask) * shadow->matrix : PlacementOf(pass, *mask);
        const std::unique_ptr<flaMatrix> placement = Place(pass, placed);
        if (clipped > 0 && maskLevel && placement) {
            unsigned at = maskDepth;
            AS_DopeSheetDrawingObj* cell = maskLevel->GetDrawing(pass.frameNumber);
            const auto* drawing = cell ? dynamic_cast<const GR_VectorDrawingObj*>(cell->GetDrawingObj()) : nullptr;
            m_drawings->ExportLevel(pass.frame, at, pass.frameNumber, *placement, *maskLevel,
                                    GetLevelCostCode(maskLevel, m_sceneSizeItem), flaColorXForm(), clipped + 1, {},
                                    LevelScale(maskLevel), m_matteDrawings.count(drawing) > 0);
        }
        return true;
    }
    case FX_Base::eColorTransform: {
        const auto* transform = dynamic_cast<const FX_ColorTransform*>(effect);
        if (transform && transform->m_flatten)
            return ExportFlattenedDrawingLevels(pass, entry, filters, shadow);
        return RenderEntries(pass, nested, filters, shadow);
    }
    case FX_Base::eBlur: {
        const auto* blur = dynamic_cast<const FX_BlurEffect*>(effect);
        std::vector<flaFilter> blurred = filters;
        const int local = entry.m_frame - effectLevel->GetStartFrame();
        const double radius = blur ? double(blur->GetRadius(local)) : 0.0;
        if (radius != 0.0) {
            flaFilter filter;
            if (blur->m_mode == FX_BlurEffect::eDirectional)
                filter.CreateDirectionalBlur(double(blur->GetAngle(local)), radius);
            else
                filter.CreateFilter_Blur(radius, radius, 3);
            blurred.push_back(filter);
        }
        return RenderEntries(pass, nested, blurred, shadow);
    }
    case FX_Base::eDropShadow: {
        const auto* dropShadow = dynamic_cast<const FX_DropShadow*>(effect);
        if (dropShadow && !shadow) {
            float mul[4];
            float add[4];
            dropShadow->GetColorTransform(mul, add, 0);
            ShadowLook look{entry.m_shadowMatrix,
                            flaColorXForm(short(mul[0] * 256.0f), short(mul[1] * 256.0f), short(mul[2] * 256.0f),
                                          short(mul[3] * 256.0f), short(add[0]), short(add[1]), short(add[2]),
                                          short(add[3]))};
            // The shadow is one silhouette of the content, as the renderer
            // casts it.
            if (!ExportFlattenedDrawingLevels(pass, entry, filters, &look))
                return false;
            if (dropShadow->m_hideElements)
                return true;
        }
        return RenderEntries(pass, nested, filters, shadow);
    }
    default:
        return RenderEntries(pass, nested, filters, shadow);
    }
}

bool FL_FlashExport::ExportWeatherLevel(RenderPass& pass, const AS_DopeSheetRenderData::LevelInfo& entry,
                                        const std::vector<flaFilter>& filters, const ShadowLook* shadow)
{
    const auto* level = dynamic_cast<const AS_EffectLevel*>(entry.m_level);
    const auto* weather = level ? dynamic_cast<const FX_WeatherEffect*>(level->GetEffect()) : nullptr;
    if (!weather || !m_scenePlanning || pass.view)
        return true;
    const int start = level->GetStartFrame();
    const int local = entry.m_frame - start;
    const bool particle = entry.m_particleLevel || entry.m_effectOrder != 0;
    // A background casts no shadow.
    if (!particle && shadow)
        return true;
    static AS_DSDrawEffectLevel::WeatherSprites builtIn;
    AS_DSDrawEffectLevel::WeatherSprites& sprites =
        AS_DSDrawEffectLevel::m_weatherSprites ? *AS_DSDrawEffectLevel::m_weatherSprites : builtIn;
    const CM_PaletteList* scenePalettes = m_drawings->GetPalette();
    const AS_DopeSheetId scene = m_drawings->GetDopeSheetId();
    CGraphicOps ops;
    ops.AttachPalettes(const_cast<CM_PaletteList*>(scenePalettes), scene);
    CM_PaletteList* palettes = nullptr;
    GR_DrawingObj* sprite = particle ? sprites.getSpriteForParticleAtFrame(*weather, ops, entry.m_particleLevel,
                                                                          entry.m_subOrder, local, palettes, start)
                                     : sprites.getSpriteForBackgroundAtFrame(*weather, ops, entry.m_subOrder, local,
                                                                             palettes);
    if (!sprite)
        return true;
    std::unique_ptr<flaMatrix> placement;
    if (particle) {
        placement = Place(pass, shadow ? PlacementOf(pass, entry) * shadow->matrix : PlacementOf(pass, entry));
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
        VS_Matrix camera;
        if (!camera.MatrixInverse(pass.matrices.GetViewMatrix(pass.frameNumber, pass.cube)))
            return true;
        placement = Place(pass, PlacementOf(pass, entry) * view * camera);
    }
    if (!placement)
        return true;
    const flaColorXForm colour = shadow ? shadow->colour : ColourIn(pass, entry);
    const unsigned cost = GetLevelCostCode(entry.m_level, m_sceneSizeItem);
    if (palettes) {
        palettes->AddNewScene(scene);
        m_drawings->SetColorContext(*palettes, scene);
    }
    bool exported = true;
    if (auto* drawing = dynamic_cast<GR_VectorDrawingObj*>(sprite)) {
        m_drawings->ExportDrawing(pass.frame, pass.depth, UT_String("WeatherDrawing"), drawing, *placement, cost,
                                  colour, 0, filters, 3.0f);
        exported = !m_drawings->Failed();
    } else if (const auto* bitmap = dynamic_cast<const GR_BitmapDrawingObj*>(sprite)) {
        exported = m_bitmaps->ExportBitmap(pass.frame, int(pass.depth), UT_String("WeatherBitmap"), bitmap,
                                           *placement, cost, colour, 0, filters);
        if (exported)
            ++pass.depth;
    }
    if (palettes && scenePalettes)
        m_drawings->SetColorContext(*scenePalettes, scene);
    return exported;
}

bool FL_FlashExport::ExportFlattenedDrawingLevels(RenderPass& pass, const AS_DopeSheetRenderData::LevelInfo& entry,
                                                  const std::vector<flaFilter>& filters, const ShadowLook* shadow)
{
    const auto& nested = entry.m_renderData->GetRenderingList();
    struct Part
    {
        const AS_DopeSheetRenderData::LevelInfo* entry;
        GR_VectorDrawingObj* drawing;
    };
    std::vector<Part> parts;
    for (const AS_DopeSheetRenderData::LevelInfo& child : nested) {
        if (!child.m_level || child.m_level->GetLevelType() == ePegLevel)
            continue;
        if (child.m_level->GetLevelType() != eVectorDrawingLevel || child.m_deformation)
            return RenderEntries(pass, nested, filters, shadow);
        auto* level = dynamic_cast<AS_DrawingLevelObj*>(child.m_level);
        AS_DopeSheetDrawingObj* cell = level ? level->GetDrawing(pass.frameNumber) : nullptr;
        auto* drawing = cell ? dynamic_cast<GR_VectorDrawingObj*>(cell->GetDrawingObj()) : nullptr;
        if (!drawing)
            continue;
        if (drawing->GetBottomTextNode())
            return RenderEntries(pass, nested, filters, shadow);
        parts.push_back({&child, drawing});
    }
    // A single drawing covers nothing of its own group: it keeps its shape,
    // defined once for the export.
    if (parts.size() < 2)
        return RenderEntries(pass, nested, filters, shadow);
    // The drawings in the world's units, one above the other in their
    // order, placed at the depth of the last.
    auto flat = std::make_unique<GR_VectorDrawingObj>();
    float scale = 0.0f;
    float z = 0.0f;
    for (const Part& part : parts) {
        const VS_Matrix placed =
            shadow ? PlacementOf(pass, *part.entry) * shadow->matrix : PlacementOf(pass, *part.entry);
        m_drawings->MergeDrawings(part.drawing, flat.get(), placed);
        scale = std::max(scale, LevelScale(part.entry->m_level));
        z = placed.m[14];
    }
    VS_Matrix at;
    at.TranslateMatrix(0.0f, 0.0f, z);
    const std::unique_ptr<flaMatrix> placement = Place(pass, at);
    if (placement && flat->GetLayerCount() > 0) {
        // The group's transform reaches its content: the content's colour.
        const flaColorXForm colour = shadow ? shadow->colour : ColourIn(pass, *parts.front().entry);
        m_drawings->ExportDrawing(pass.frame, pass.depth, entry.m_level->GetLevelName(), flat.get(), *placement,
                                  GetLevelCostCode(entry.m_level, m_sceneSizeItem), colour, 0, filters, scale, true);
    }
    m_flattened.push_back(std::move(flat));
    return !m_drawings->Failed();
}

bool FL_FlashExport::EndExport(const PL_FileSpec& file)
{
    if (!m_movie)
        return false;
    bool written = false;
    try {
        flaDump writer(int(m_width), m_sizes.get());
        written = m_movie->DumpMovieToFile(file, writer, m_compressed);
    } catch (const std::bad_alloc&) {
        m_media.reset();
        m_sounds.reset();
        m_drawings.reset();
        m_flattened.clear();
        m_bitmaps.reset();
        m_movie.reset();
        UT_WarningMessage(DriverTr("Unable to generate full movie: No enough memory.\n[E1181]"));
        return false;
    }
    if (written) {
        m_sizes->AddHeader(UT_FormatMessage(DriverTr("Export report for %1$S\nTotal size: %2$d bytes\nCamera size: %3$d x "
                                               "%4$d pixels\nFrame rate: %5$d fps"),
                                            file.GetFilePath(), int(m_sizes->GetTotalSize() >> 3), int(m_width),
                                            int(m_height), int(m_movie->GetFrameRate())));
    }
    m_preloaderBackground = nullptr;
    m_media.reset();
    m_sounds.reset();
    m_drawings.reset();
    m_flattened.clear();
    m_bitmaps.reset();
    m_movie.reset();
    return written;
}
