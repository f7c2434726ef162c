#pragma once

// The content of a library template put into a scene: above all levels of
// the current scene, into a sound level after its last clip, or merged into
// the current level at an offset that keeps a repeated import beside the
// previous copy. Each hands the template's levels to the drops and returns
// the drop's reverse command.

#include "Service/Commands/DC_Command.h"
#include "Service/DragDrop/DD_DragObject.h"
#include "Service/Geometry/GR_Box2d.h"
#include "Service/Geometry/GR_Point2d.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/UtilitiesSrv/UT_Id.h"
#include "Service/UtilitiesSrv/UT_Rect.h"

#include <map>
#include <memory>
#include <utility>

class CGraphicOps;
class DC_TemplateSelection;
class GR_DrawingObj;
class QV_CatalogNode;
class QV_LeftTreeCtrlIntr;
class QV_QuorvaneTemplate;
class QV_RightListCtrlIntr;
class QV_TemplateNode;
class UT_Progress;

// The template's drawing levels as new levels above the first level of the
// scene, from the application's current frame.
class DC_ImportTemplateOnTopCommand : public DC_Command
{
public:
    DC_ImportTemplateOnTopCommand(QV_TemplateNode* node, CAnimationSetObj* set, const AS_DopeSheetId& scene,
                                  bool notify);

    // Null, changing nothing, without a template or a drawing level in it.
    UT_Command* Execute() override;

private:
    QV_QuorvaneTemplate* m_template;
};

// The template's sound dropped into a sound level, from the stop frame of
// its last clip; the application's cursor follows it.
class DC_ImportSoundTemplateCommand : public DC_Command
{
public:
    // The picture is copied when it is complete.
    DC_ImportSoundTemplateCommand(QV_TemplateNode* node, const DopeSheetLevelId& level, CAnimationSetObj* set,
                                  const AS_DopeSheetId& scene, const DD_DragObject::TemplateImageBufferStruct* image,
                                  bool notify);

    // Null, changing nothing, without a template or a sound level in it.
    UT_Command* Execute() override;

    const DD_DragObject::TemplateImageBufferStruct* GetImage() const { return m_image.get(); }

private:
    QV_QuorvaneTemplate* m_template;
    DopeSheetLevelId m_level;
    std::unique_ptr<DD_DragObject::TemplateImageBufferStruct> m_image;
};

// The template merged into the drawings of the current level at the current
// frame: where it was made when the view shows the origin, else placed by
// the drawing tools' paste rule. The offset of each template, frame and page
// element is remembered for the run, so that importing again cascades.
class DC_ImportAndMergeTemplateCommand : public DC_Command
{
public:
    enum ImportType : int { eTemplate = 0, eSignature = 1 };

    // The view rectangle and the box are copied.
    DC_ImportAndMergeTemplateCommand(QV_TemplateNode* node, CAnimationSetObj* set, const AS_DopeSheetId& scene,
                                     const AS_CellIterator& it, bool notify, const UT_Rect& viewRect,
                                     const GR_Box2d& templateBox, CGraphicOps* ops, bool pageElementPlacement,
                                     UT_Progress* progress, const ImportType& type);

    // The merge's reverse; null without a template or when nothing merged.
    UT_Command* Execute() override;
    void RestoreContext() override;

    // The offset the last Execute gave the drop.
    const GR_Vector2d& GetDropOffset() const { return m_offset; }
    void CalcOffset();
    void CalcSignatureOffSet();

    // Template id, then frame and page-element id.
    using OffsetKey = std::pair<UT_Id, std::pair<int, UT_Id>>;
    // The remembered offsets are shared by every project of the run; tests
    // start from none.
    static void ResetOffsetMap() { m_offsetMap.clear(); }

private:
    GR_Vector2d m_offset;
    QV_QuorvaneTemplate* m_template;
    AS_CellIterator m_it;
    UT_Rect m_viewRect;
    GR_Box2d m_templateBox;
    CGraphicOps* m_ops;
    bool m_pageElementPlacement;
    ImportType m_type;

    static std::map<OffsetKey, GR_Vector2d> m_offsetMap;
};

// A new library template of the drawing level the iterator is on, made of
// what the selection holds (strokes and text centred on the view, or page
// elements), in the catalogue; the browser's panes are told through the
// library commands. Named after the level, made unique in the catalogue
// (without case). The drawing it is built in is the level's only while the
// command runs.
class DC_NewTemplateFromSelectionCommand : public DC_Command
{
public:
    DC_NewTemplateFromSelectionCommand(CAnimationSetObj* set, const AS_DopeSheetId& scene, bool notify,
                                       QV_CatalogNode* catalog, const DC_TemplateSelection& selection,
                                       CGraphicOps* ops, const AS_CellIterator& it, const UT_String& name,
                                       QV_RightListCtrlIntr* list, QV_LeftTreeCtrlIntr* tree);
    ~DC_NewTemplateFromSelectionCommand() override;

    // The reverse (the template's removal); null when nothing was made.
    UT_Command* Execute() override;
    int GetSize() override { return 500; }
    // The name the new template got.
    const UT_String& GetTemplateName() const { return m_name; }

private:
    AS_CellIterator m_it;
    const DC_TemplateSelection& m_selection;
    CGraphicOps* m_ops;
    QV_CatalogNode* m_catalog;
    UT_String m_name;
    QV_RightListCtrlIntr* m_list;
    QV_LeftTreeCtrlIntr* m_tree;
};
