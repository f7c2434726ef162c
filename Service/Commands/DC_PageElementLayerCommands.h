#pragma once

// The edits of a page element's own layers: adding and removing a layer
// (each other's reverse, keeping the drawing tool's selection across the
// change), renaming, reordering, toggling or setting visibility, and
// choosing the current layer. The element is found by id on the page the
// command's cell exposes, each time it runs; positions outside the
// element's layers, or an element that has gone, change nothing.

#include "Service/Commands/DC_Command.h"
#include "Service/Geometry/Access/GR_PageElementObj.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/UtilitiesSrv/UT_Id.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <list>
#include <memory>

class DB_MemFile;
class DT_DrawingToolManager;

// The base of the seven: the cell whose page holds the element.
class DC_PageElementLayerCommand : public DC_Command
{
public:
    DC_PageElementLayerCommand(CAnimationSetObj* set, bool notify, const AS_CellIterator& it,
                               const AS_DopeSheetId& scene);
    void RestoreContext() override;

    // The element of that id on the page the cell exposes, or null.
    static GR_PageElementObj* FindElement(const AS_CellIterator& cell, const UT_Id& id);

protected:
    // Narrows the selection to the current cell and, with notify, tells the
    // global cell iterator's observers and the timing observers.
    void Announce();

    AS_CellIterator m_it;
};

class DC_AddPageElementLayerCommand : public DC_PageElementLayerCommand
{
public:
    // Takes the tool selection.
    DC_AddPageElementLayerCommand(CAnimationSetObj* set, DT_DrawingToolManager& manager, bool notify,
                                  const AS_CellIterator& it, const AS_DopeSheetId& scene, const UT_Id& element,
                                  const GR_PageElementObj::Layers& layer, int position, int current,
                                  DB_MemFile* selection);
    ~DC_AddPageElementLayerCommand() override;
    UT_Command* Execute() override;
    int GetSize() override { return 132; }

private:
    std::unique_ptr<DB_MemFile> m_selection;
    DT_DrawingToolManager& m_manager;
    // The drawing is owned while the layer is out of the element.
    GR_PageElementObj::Layers m_layer;
    std::unique_ptr<GR_VectorDrawingObj> m_drawing;
    int m_position;
    int m_current;
    UT_Id m_element;
};

class DC_RemovePageElementLayerCommand : public DC_PageElementLayerCommand
{
public:
    DC_RemovePageElementLayerCommand(CAnimationSetObj* set, DT_DrawingToolManager& manager, bool notify,
                                     const AS_CellIterator& it, const AS_DopeSheetId& scene, const UT_Id& element,
                                     int position, int current, int layerId, DB_MemFile* selection);
    ~DC_RemovePageElementLayerCommand() override;
    UT_Command* Execute() override;
    int GetSize() override { return 120; }

private:
    std::unique_ptr<DB_MemFile> m_selection;
    DT_DrawingToolManager& m_manager;
    int m_position;
    int m_current;
    int m_layerId;
    UT_Id m_element;
};

class DC_RenameLayerCommand : public DC_PageElementLayerCommand
{
public:
    DC_RenameLayerCommand(CAnimationSetObj* set, bool notify, const AS_CellIterator& it,
                          const AS_DopeSheetId& scene, const UT_Id& element, int position, const UT_String& name);
    UT_Command* Execute() override;

private:
    int m_position;
    UT_String m_name;
    UT_Id m_element;
};

class DC_ReorderLayerCommand : public DC_PageElementLayerCommand
{
public:
    DC_ReorderLayerCommand(CAnimationSetObj* set, bool notify, const AS_CellIterator& it,
                           const AS_DopeSheetId& scene, const UT_Id& element, int source, int target);
    UT_Command* Execute() override;

private:
    int m_source;
    int m_target;
    UT_Id m_element;
};

class DC_VisibleLayerCommand : public DC_PageElementLayerCommand
{
public:
    DC_VisibleLayerCommand(CAnimationSetObj* set, bool notify, const AS_CellIterator& it,
                           const AS_DopeSheetId& scene, const UT_Id& element, int position);
    UT_Command* Execute() override;

private:
    int m_position;
    UT_Id m_element;
};

class DC_SetVisibleLayerCommand : public DC_PageElementLayerCommand
{
public:
    struct LayerVisibility
    {
        AS_CellIterator cell;
        UT_Id element;
        int position = 0;
        bool visible = true;
    };
    DC_SetVisibleLayerCommand(CAnimationSetObj* set, bool notify, const AS_CellIterator& it,
                              const AS_DopeSheetId& scene, const std::list<LayerVisibility>& records);
    UT_Command* Execute() override;
    void RestoreContext() override;

private:
    std::list<LayerVisibility> m_records;
};

class DC_ChangeCurrentLayerCommand : public DC_PageElementLayerCommand
{
public:
    struct PageElementData
    {
        AS_CellIterator cell;
        UT_Id element;
        int layer = 0;
    };
    DC_ChangeCurrentLayerCommand(CAnimationSetObj* set, bool notify, const AS_CellIterator& it,
                                 const AS_DopeSheetId& scene, const std::list<PageElementData>& records);
    // One record on the command's own cell.
    DC_ChangeCurrentLayerCommand(CAnimationSetObj* set, bool notify, const AS_CellIterator& it,
                                 const AS_DopeSheetId& scene, const UT_Id& element, int layer);
    UT_Command* Execute() override;
    void RestoreContext() override;

private:
    std::list<PageElementData> m_records;
};
