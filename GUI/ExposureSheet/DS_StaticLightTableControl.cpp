/*
 * Keeps the pinned drawings in a map that owns one element per key, makes their thumbnails and
 * draws them onto the view. Calls that pin, unpin or change how elements are shown end in
 * Refresh_Canvas, and the repaint reaches Draw, which paints the visible elements of one overlay
 * value per call. The two Check methods only remake thumbnails and report whether they did,
 * leaving the repaint to the caller. Element pointers handed out stay owned by the map and die
 * with Remove_Element or RemoveAll.
 */
#include "GUI/ExposureSheet/DS_StaticLightTableControl.h"

#include "GUI/Resources/PR_Preferences.h"
#include "Service/Canvas/Software/Renderer/SR_BitMapRenderer.h"
#include "Service/Canvas/Software/SR_BitMapCanvas.h"
#include "Service/Compositing/CCanvas.h"
#include "Service/Compositing/GR_DrawingObjDecorator.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Geometry/GR_VisualColorTransform.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"

#include <tuple>

namespace {
constexpr int kThumbnailWidth = 64;
constexpr int kThumbnailHeight = 61;
constexpr float kShade = 0.7f;
} // namespace

// The stamp records the state of the drawing that the thumbnail shows; CheckDrawingUpdate compares
// against it, so the two must be replaced together.
DS_StaticLightTableElement::DS_StaticLightTableElement(AS_DopeSheetDrawingObj* drawing, const AS_DrawingKey& key,
                                                       std::unique_ptr<CThumbnail> thumbnail, const UT_String& name,
                                                       unsigned long colour, bool visible,
                                                       const GR_DrawingObjModif& stamp, unsigned overlay,
                                                       const CM_PaletteList* palettes)
    : m_thumbnail(std::move(thumbnail))
    , m_drawing(drawing)
    , m_key(key)
    , m_name(name)
    , m_stamp(stamp)
    , m_colour(colour)
    , m_visible(visible)
    , m_overlay(overlay)
    , m_palettes(palettes)
{}

// Compares field by field, scene first: scene 1, level 9 sorts before scene 2, level 1. Two keys
// are the same pin only if all five fields match, so a field left out here would make different
// drawings collide.
bool DS_StaticLightTableControl::KeyLess::operator()(const AS_DrawingKey& a, const AS_DrawingKey& b) const
{
    return std::tie(a.scene, a.level, a.drawing, a.element, a.subKey) <
           std::tie(b.scene, b.level, b.drawing, b.element, b.subKey);
}

// One canvas and one renderer serve all thumbnails, which are therefore made one after another.
DS_StaticLightTableControl::DS_StaticLightTableControl()
    : m_thumbnailCanvas(std::make_unique<SR_BitMapCanvasQImage>())
    , m_thumbnailRenderer(std::make_unique<SR_BitMapRenderer>(false, false, false, false, true, true, false))
{
    m_thumbnailCanvas->SetBackground(VS_RGBA(255, 255, 255, 255));
}

// Defined here, where the canvas and renderer are complete types, as deleting them through
// unique_ptr requires.
DS_StaticLightTableControl::~DS_StaticLightTableControl() = default;

// Leaves the element and its stamp alone; callers store the result themselves.
std::unique_ptr<CThumbnail> DS_StaticLightTableControl::MakeThumbnail(AS_DopeSheetDrawingObj* drawing,
                                                                      unsigned long colour,
                                                                      const CM_PaletteList* palettes)
{
    auto thumbnail = std::make_unique<CThumbnail>();
    thumbnail->CreateThumbnail(m_thumbnailCanvas.get(), m_thumbnailRenderer.get(), drawing, std::uint32_t(colour),
                               kThumbnailWidth, kThumbnailHeight, const_cast<CM_PaletteList*>(palettes));
    return thumbnail;
}

// Returns null for a null drawing or a key already pinned, and then the existing element keeps its
// name, colour and visibility. The later checks use the element's drawing without a null test, so
// this refusal matters. A new element starts with overlay 0, under the current drawing.
DS_StaticLightTableElement* DS_StaticLightTableControl::Add_Element(AS_DopeSheetDrawingObj* drawing,
                                                                    const AS_DrawingKey& key, const UT_String& name,
                                                                    unsigned long colour,
                                                                    const CM_PaletteList* palettes, bool visible)
{
    if (!drawing || m_elements.count(key))
        return nullptr;
    GR_DrawingObjModif stamp;
    if (const GR_DrawingObj* object = drawing->GetDrawingObj())
        stamp = object->GetModificationStamp();
    auto element = std::make_unique<DS_StaticLightTableElement>(
        drawing, key, MakeThumbnail(drawing, colour, palettes), name, colour, visible, stamp, 0u, palettes);
    // Taken before the move, which leaves the local pointer empty.
    DS_StaticLightTableElement* added = element.get();
    m_elements.emplace(key, std::move(element));
    Refresh_Canvas();
    return added;
}

// Resolves the key step by step through the current project, its scene and its level; a failed
// step, or a level that is not a drawing level, gives null and pins nothing.
DS_StaticLightTableElement* DS_StaticLightTableControl::Add_Element(const AS_DrawingKey& key, unsigned long colour)
{
    CAnimationSetObj* project = CAnimationSetObj::s_pAS;
    CDopeSheetObj* scene = project ? project->GetDopeSheet(key.scene) : nullptr;
    auto* level = scene ? dynamic_cast<AS_DrawingLevelObj*>(scene->GetLevelPtrByCommonId(key.level)) : nullptr;
    AS_DopeSheetDrawingObj* drawing = level ? level->GetDrawing(key.drawing) : nullptr;
    if (!drawing)
        return nullptr;
    // The drawing was reached through the scene, so scene cannot be null here.
    return Add_Element(drawing, key, drawing->GetName(), colour, scene->GetPalList(), true);
}

bool DS_StaticLightTableControl::Remove_Element(const AS_DrawingKey& key)
{
    const bool removed = m_elements.erase(key) != 0;
    Refresh_Canvas();
    return removed;
}

void DS_StaticLightTableControl::RemoveAll()
{
    m_elements.clear();
    Refresh_Canvas();
}

DS_StaticLightTableElement* DS_StaticLightTableControl::Find(const AS_DrawingKey& key) const
{
    const auto it = m_elements.find(key);
    return it == m_elements.end() ? nullptr : it->second.get();
}

std::vector<DS_StaticLightTableElement*> DS_StaticLightTableControl::GetElements() const
{
    std::vector<DS_StaticLightTableElement*> elements;
    for (const auto& [key, element] : m_elements)
        elements.push_back(element.get());
    return elements;
}

void DS_StaticLightTableControl::ShowHideCurrent(const AS_DrawingKey& key)
{
    if (DS_StaticLightTableElement* element = Find(key))
        element->SetVisible(!element->IsVisible());
    Refresh_Canvas();
}

// Also shows the key's own element if it was hidden; a key that is not pinned hides everything.
void DS_StaticLightTableControl::HideAllOthers(const AS_DrawingKey& key)
{
    for (const auto& [at, element] : m_elements)
        element->SetVisible(at == key);
    Refresh_Canvas();
}

void DS_StaticLightTableControl::ShowHideAll(bool show)
{
    for (const auto& entry : m_elements)
        entry.second->SetVisible(show);
    Refresh_Canvas();
}

// The values 1 and 0 are what Draw compares with its overlay argument.
void DS_StaticLightTableControl::OverUnderLayAll(bool overlay)
{
    for (const auto& entry : m_elements)
        entry.second->SetOverlay(overlay ? 1u : 0u);
    Refresh_Canvas();
}

// Ignores an element that this table does not hold under its key. The given palettes serve this
// one thumbnail; the element keeps its stored list, which Draw and the checks use.
void DS_StaticLightTableControl::AttachDetach_Drawing(DS_StaticLightTableElement* element,
                                                      const CM_PaletteList* palettes)
{
    if (!element || Find(element->GetKey()) != element)
        return;
    element->SetThumbnail(MakeThumbnail(element->GetDrawing(), element->GetColour(), palettes));
    Refresh_Canvas();
}

// Remakes only thumbnails whose drawing has a new modification stamp. A drawing without an object
// is skipped and keeps its old picture.
bool DS_StaticLightTableControl::CheckDrawingUpdate()
{
    bool remade = false;
    for (const auto& entry : m_elements) {
        DS_StaticLightTableElement& element = *entry.second;
        const GR_DrawingObj* object = element.GetDrawing()->GetDrawingObj();
        if (!object || object->GetModificationStamp() == element.GetStamp())
            continue;
        element.SetThumbnail(MakeThumbnail(element.GetDrawing(), element.GetColour(), element.GetPalettes()));
        // Without this the same edit would be found, and the thumbnail remade, at every check.
        element.SetStamp(object->GetModificationStamp());
        remade = true;
    }
    return remade;
}

// The colour id is not looked at: every element with a drawing object is remade, so the result is
// true even if none of them uses the colour. Storing the stamp as well spares the next
// CheckDrawingUpdate the same work.
bool DS_StaticLightTableControl::CheckColorUpdate(const CM_ColorId_t&)
{
    bool remade = false;
    for (const auto& entry : m_elements) {
        DS_StaticLightTableElement& element = *entry.second;
        const GR_DrawingObj* object = element.GetDrawing()->GetDrawingObj();
        if (!object)
            continue;
        element.SetThumbnail(MakeThumbnail(element.GetDrawing(), element.GetColour(), element.GetPalettes()));
        element.SetStamp(object->GetModificationStamp());
        remade = true;
    }
    return remade;
}

// With no canvas set, changes to the elements still take effect and simply request no repaint.
void DS_StaticLightTableControl::Refresh_Canvas()
{
    if (m_canvas)
        m_canvas->Invalidate();
}

// Drawn in the view's current model space, where the current drawing is.
void DS_StaticLightTableControl::Draw(CGraphicOps& ops, unsigned overlay)
{
    if (m_elements.empty())
        return;
    const PR_Preferences* preferences = PR_Preferences::GetInstance();
    // Shading is on when there are no preferences to ask.
    const bool shade = !preferences || preferences->enableSLTShade;
    // Declared outside the block because ops gets a bare pointer to the transform, which must live
    // until the loop is done and the previous one is back.
    SmPtr<GR_GraphicOpsWashColorTransform> wash;
    GR_GraphicOpsColorTransform* previous = nullptr;
    if (shade) {
        wash = SmPtr<GR_GraphicOpsWashColorTransform>(new GR_GraphicOpsWashColorTransform(kShade));
        previous = ops.SetColorTransform(wash.get());
    }
    for (const auto& entry : m_elements) {
        const DS_StaticLightTableElement& element = *entry.second;
        if (!element.IsVisible() || element.GetOverlay() != overlay)
            continue;
        // Elements may come with different palette lists, so each is drawn with its own, and the
        // list attached before is kept to be put back.
        CM_PaletteList* palettes =
            ops.AttachPalettes(const_cast<CM_PaletteList*>(element.GetPalettes()), ops.GetSceneId());
        if (GR_DrawingObj* object = element.GetDrawing()->GetDrawingObj())
            if (GR_DrawingObjDecoratorBase* decorator = GR_DrawingObjDecoratorFactory::GetDecorator(object, false))
                decorator->Draw(ops);
        // Outside the tests above, so the palettes return even when there was no object or
        // decorator to draw.
        ops.AttachPalettes(palettes, ops.GetSceneId());
    }
    // Only undone if it was set: without shading, previous is null and would wipe the caller's
    // transform.
    if (shade)
        ops.SetColorTransform(previous);
}
