#pragma once

// DT_PageElementCommand: the undoable changes the drawing tools make to the
// elements of a page, run through the project's undo manager. They name
// elements by key (scene, common level id, page drawing id, element id),
// never by address, so that they stay valid while other commands delete
// and re-create elements. After a change the cell-iterator observers hear
// of it.
//
// DT_CreatePageElementCommand adds a panel or bubble of a style to a page,
// cascading successive ones; its reverse removes it, and the removal's
// reverse restores it from a snapshot.

#include "Service/Persistence/AS_DrawingKey.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Persistence/GUT_CommandContext.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/UtilitiesSrv/UT_Command.h"
#include "Service/Geometry/GR_Matrix2x3.h"
#include "Service/Geometry/GR_PageElementStyle.h"
#include "Service/UtilitiesSrv/UT_Id.h"

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

class DT_DrawingToolManager;
class GR_PageElementObj;
class GR_PageObj;
class GR_VectorDrawingObj;

class DT_PageElementCommand : public UT_Command
{
public:
    DT_PageElementCommand(AS_DopeSheetId const& scene, DT_DrawingToolManager& manager);

    int GetSize() override { return 4; }
    void RestoreContext() override;

    // The page a key names in the current scene, or null.
    GR_PageObj* GetPageObjPtr(AS_DrawingKey const& key) const;
    // The key of an element in the current scene; every id -1 when it is on
    // no page there.
    AS_DrawingKey GetPageElementObjId(GR_PageElementObj* element) const;

protected:
    // Brings the command's cell selection back, tells the cell-iterator
    // observers and gives the tools the selection this command carries.
    void UpdateAndRestore(AS_CellIteratorObserverData::State state);
    // The reverse goes back to the cell this command was made on, with the
    // tool selection current now.
    void HandOver(DT_PageElementCommand& reverse) const;

    GUT_CommandContext m_context;
    std::unique_ptr<DB_MemFile> m_toolSelection;
    AS_CellIterator m_cells;
    DT_DrawingToolManager& m_manager;
};

class DT_CreatePageElementCommand : public DT_PageElementCommand
{
public:
    // Where the next element of a page goes.
    struct Cascade
    {
        GR_PageObj const* page = nullptr;
        float dx = 0;
        float dy = 0;
        std::int32_t column = 0;
    };
    static Cascade _offset;

    DT_CreatePageElementCommand(AS_DopeSheetId const& scene, UT_Id const& style, GR_PageObj* page,
                                GR_VectorDrawingObj* drawing, DT_DrawingToolManager& manager);

    UT_Command* Execute() override;
    int GetSize() override { return 20; }

    GR_PageElementObj* GetCreatedElement() const { return m_created; }

private:
    UT_Id m_style;
    GR_VectorDrawingObj* m_drawing;
    GR_PageObj* m_page;
    GR_PageElementObj* m_created = nullptr;
};

class DT_RemovePageElementCommand : public DT_PageElementCommand
{
public:
    DT_RemovePageElementCommand(AS_DopeSheetId const& scene, std::list<GR_PageElementObj*> const& elements,
                                DT_DrawingToolManager& manager);

    UT_Command* Execute() override;
    int GetSize() override { return 4 + 24 * int(m_keys.size()); }

private:
    std::list<AS_DrawingKey> m_keys;
};

class DT_RestorePageElementCommand : public DT_PageElementCommand
{
public:
    // Takes the snapshot of the keys' elements, their pages' element order
    // and current elements.
    DT_RestorePageElementCommand(AS_DopeSheetId const& scene, std::list<AS_DrawingKey> const& keys,
                                 DT_DrawingToolManager& manager);

    UT_Command* Execute() override;
    int GetSize() override { return int(m_snapshot.GetLength()) + 96; }

private:
    DB_MemFile m_snapshot;
};

// Adds elements that are on no page yet, in front; its reverse removes them.
class DT_InsertPageElementCommand : public DT_PageElementCommand
{
public:
    DT_InsertPageElementCommand(AS_DopeSheetId const& scene, std::list<GR_PageElementObj*> const& elements,
                                GR_PageObj* page, DT_DrawingToolManager& manager);

    UT_Command* Execute() override;
    int GetSize() override { return 8 + 4 * int(m_elements.size()); }

private:
    GR_PageObj* m_page;
    std::list<GR_PageElementObj*> m_elements;
};

// Adds a matrix to the elements' transformation, with their content when
// asked; a matrix without inverse is refused.
class DT_TransformPageElementCommand : public DT_PageElementCommand
{
public:
    DT_TransformPageElementCommand(AS_DopeSheetId const& scene, std::list<GR_PageElementObj*> const& elements,
                                   GR_Matrix2x3 matrix, DT_DrawingToolManager& manager, bool content);
    DT_TransformPageElementCommand(AS_DopeSheetId const& scene, std::list<AS_DrawingKey> const& keys,
                                   GR_Matrix2x3 const& matrix, DT_DrawingToolManager& manager, bool content);

    UT_Command* Execute() override;
    int GetSize() override { return 52 + 24 * int(m_keys.size()); }

private:
    std::list<AS_DrawingKey> m_keys;
    GR_Matrix2x3 m_matrix;
    bool m_content;
};

// Restacks elements on their pages; the reverse puts the order lists back.
class DT_ChangePageElementZOrderCommand : public DT_PageElementCommand
{
public:
    enum ZOrderAction { eBringToFront = 0, eBringForward = 1, eSendBackward = 2, eSendToBack = 3 };

    DT_ChangePageElementZOrderCommand(AS_DopeSheetId const& scene, std::list<AS_DrawingKey> const& keys,
                                      DT_DrawingToolManager& manager, int action);
    DT_ChangePageElementZOrderCommand(AS_DopeSheetId const& scene, std::list<GR_PageElementObj*> const& elements,
                                      DT_DrawingToolManager& manager, int action);

    UT_Command* Execute() override;
    int GetSize() override { return 104; }

private:
    int m_action;
    std::list<AS_DrawingKey> m_keys;
};

class DT_RestorePageElementZOrderCommand : public DT_PageElementCommand
{
public:
    // Takes the snapshot of the order list of each page once.
    DT_RestorePageElementZOrderCommand(AS_DopeSheetId const& scene, std::list<AS_DrawingKey> const& keys,
                                       DT_DrawingToolManager& manager, int action);

    UT_Command* Execute() override;
    int GetSize() override { return int(m_snapshot.GetLength()) + 108; }
    DB_MemFile const& GetSnapshot() const { return m_snapshot; }

private:
    DB_MemFile m_snapshot;
    std::list<AS_DrawingKey> m_keys;
    int m_action;
};

// Gives the elements one style, or each its own from a list of the keys'
// length; a list of another length refuses to run.
class DT_ChangePageElementStyleCommand : public DT_PageElementCommand
{
public:
    DT_ChangePageElementStyleCommand(std::list<UT_Id> const& styles, std::list<AS_DrawingKey> const& keys,
                                     AS_DopeSheetId const& scene, DT_DrawingToolManager& manager);
    DT_ChangePageElementStyleCommand(UT_Id const& style, std::list<AS_DrawingKey> const& keys,
                                     AS_DopeSheetId const& scene, DT_DrawingToolManager& manager);

    UT_Command* Execute() override;
    int GetSize() override { return m_toolSelection ? int(m_toolSelection->GetLength()) : 0; }

private:
    std::list<AS_DrawingKey> m_keys;
    std::list<UT_Id> m_styles;
    UT_Id m_style;
};

// Gives the n-th element found the n-th pen; elements past the pens keep
// their own.
class DT_ChangePageElemPenStyleCommand : public DT_PageElementCommand
{
public:
    DT_ChangePageElemPenStyleCommand(AS_DopeSheetId const& scene, std::list<AS_DrawingKey> const& keys,
                                     DT_DrawingToolManager& manager, std::vector<GR_PageElmPenStyle> const& pens);
    DT_ChangePageElemPenStyleCommand(AS_DopeSheetId const& scene, std::list<GR_PageElementObj*> const& elements,
                                     DT_DrawingToolManager& manager, std::vector<GR_PageElmPenStyle> const& pens);

    UT_Command* Execute() override;
    int GetSize() override { return 112; }

private:
    std::list<AS_DrawingKey> m_keys;
    std::vector<GR_PageElmPenStyle> m_pens;
};
