#pragma once

// DS_StaticLightTableControl: drawings pinned over or under the drawing
// view's canvas whatever the current frame, so the user can trace or
// compare against them. The drawing view owns one for the program's life
// and draws it as two of its canvas objects; the exposure sheet's strip
// (DS_SLTListBox) fills it. Elements are ordered by drawing key, which is
// also the order they are drawn in. Nothing here is saved with a project.

#include "GUI/ExposureSheet/CThumbnailDrawingMgr.h"
#include "Service/Geometry/GR_DrawingObj.h"
#include "Service/Persistence/AS_DrawingKey.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <QObject>

#include <map>
#include <memory>
#include <vector>

class AS_DopeSheetDrawingObj;
class CCanvas;
class CGraphicOps;
class CM_ColorId_t;
class CM_PaletteList;
class SR_BitMapCanvasQImage;
class SR_BitMapRenderer;

// One pinned drawing with its 64 x 61 thumbnail.
class DS_StaticLightTableElement
{
public:
    DS_StaticLightTableElement(AS_DopeSheetDrawingObj* drawing, const AS_DrawingKey& key,
                               std::unique_ptr<CThumbnail> thumbnail, const UT_String& name, unsigned long colour,
                               bool visible, const GR_DrawingObjModif& stamp, unsigned overlay,
                               const CM_PaletteList* palettes);

    const CThumbnail* GetThumbnail() const { return m_thumbnail.get(); }
    void SetThumbnail(std::unique_ptr<CThumbnail> thumbnail) { m_thumbnail = std::move(thumbnail); }
    AS_DopeSheetDrawingObj* GetDrawing() const { return m_drawing; }
    const AS_DrawingKey& GetKey() const { return m_key; }
    const UT_String& GetName() const { return m_name; }
    void SetName(const UT_String& name) { m_name = name; }
    const GR_DrawingObjModif& GetStamp() const { return m_stamp; }
    void SetStamp(const GR_DrawingObjModif& stamp) { m_stamp = stamp; }
    unsigned long GetColour() const { return m_colour; }
    bool IsVisible() const { return m_visible; }
    void SetVisible(bool visible) { m_visible = visible; }
    // 1 over the current drawing, 0 under it.
    unsigned GetOverlay() const { return m_overlay; }
    void SetOverlay(unsigned overlay) { m_overlay = overlay; }
    const CM_PaletteList* GetPalettes() const { return m_palettes; }

private:
    std::unique_ptr<CThumbnail> m_thumbnail;
    AS_DopeSheetDrawingObj* m_drawing; // not owned
    AS_DrawingKey m_key;
    UT_String m_name;
    GR_DrawingObjModif m_stamp;
    unsigned long m_colour;
    bool m_visible;
    unsigned m_overlay;
    const CM_PaletteList* m_palettes; // not owned
};

class DS_StaticLightTableControl : public QObject
{
    Q_OBJECT

public:
    DS_StaticLightTableControl();
    ~DS_StaticLightTableControl() override;

    // The drawing view's canvas, invalidated on every change; null unbinds.
    void SetCanvas(CCanvas* canvas) { m_canvas = canvas; }
    CCanvas* GetCanvas() const { return m_canvas; }

    // Pins the drawing under the key, under the current drawing; null for a
    // null drawing or a key already pinned.
    DS_StaticLightTableElement* Add_Element(AS_DopeSheetDrawingObj* drawing, const AS_DrawingKey& key,
                                            const UT_String& name, unsigned long colour,
                                            const CM_PaletteList* palettes, bool visible);
    // The drawing of the key in the open project, visible; null when the
    // key's level is not a drawing level or the drawing does not exist.
    DS_StaticLightTableElement* Add_Element(const AS_DrawingKey& key, unsigned long colour);
    bool Remove_Element(const AS_DrawingKey& key);
    void RemoveAll();
    DS_StaticLightTableElement* Find(const AS_DrawingKey& key) const;
    // In key order.
    std::vector<DS_StaticLightTableElement*> GetElements() const;
    bool IsEmpty() const { return m_elements.empty(); }

    void ShowHideCurrent(const AS_DrawingKey& key);
    void HideAllOthers(const AS_DrawingKey& key);
    void ShowHideAll(bool show);
    void OverUnderLayAll(bool overlay);
    // A new thumbnail for the element, with its own colour and palettes.
    void AttachDetach_Drawing(DS_StaticLightTableElement* element, const CM_PaletteList* palettes);
    // New thumbnails where the drawing changed since; whether any was made.
    bool CheckDrawingUpdate();
    // New thumbnails for every element with a drawing; whether any was made.
    bool CheckColorUpdate(const CM_ColorId_t& colour);
    void Refresh_Canvas();

    void DrawUnderlay(CGraphicOps& ops) { Draw(ops, 0); }
    void DrawOverlay(CGraphicOps& ops) { Draw(ops, 1); }

private:
    struct KeyLess
    {
        bool operator()(const AS_DrawingKey& a, const AS_DrawingKey& b) const;
    };
    std::unique_ptr<CThumbnail> MakeThumbnail(AS_DopeSheetDrawingObj* drawing, unsigned long colour,
                                              const CM_PaletteList* palettes);
    void Draw(CGraphicOps& ops, unsigned overlay);

    std::map<AS_DrawingKey, std::unique_ptr<DS_StaticLightTableElement>, KeyLess> m_elements;
    CCanvas* m_canvas = nullptr;
    std::unique_ptr<SR_BitMapCanvasQImage> m_thumbnailCanvas;
    std::unique_ptr<SR_BitMapRenderer> m_thumbnailRenderer;
};
