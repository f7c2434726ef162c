#pragma once

// Commands that change where levels sit in a scene's level tree, whether
// the exposure sheet shows them, and their per-node flags, without adding
// or removing levels. Every order change is undone by a snapshot of the
// whole order taken before it.

#include "Service/Commands/DC_Command.h"
#include "Service/Persistence/AS_DopeSheetUpdateData.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetLevelType.h"

#include <map>
#include <vector>

class AS_CompositionOrder;
class AS_DopeSheetObserverInterface;

// Puts back the order of the iterator's scene as it was when the command
// was made; its reverse is a snapshot taken just before it runs.
class DC_ReSwitchLevelCommand : public DC_Command
{
public:
    DC_ReSwitchLevelCommand(CAnimationSetObj* set, bool notify, AS_CellIterator selection,
                            const AS_DopeSheetId& scene);

    // Null, changing nothing, when the iterator has no order.
    UT_Command* Execute() override;
    int GetSize() override;
    void RestoreContext() override;

    const DB_MemFile& GetStream() const { return m_stream; }

private:
    AS_CellIterator m_selection;
    DB_MemFile m_stream;
};

// Moves a block of levels, starting at node index source, to target: one
// move of the node at source per listed level. Moving down, each move goes
// after the target's branch and the target steps up by one.
class DC_SwitchLevelCommand : public DC_Command
{
public:
    DC_SwitchLevelCommand(CAnimationSetObj* set, bool notify, AS_CellIterator& selection,
                          const std::vector<DopeSheetLevelId>& levels, int source, int target,
                          AS_DopeSheetObserverInterface* origin, const AS_DopeSheetId& scene);

    UT_Command* Execute() override;
    void RestoreContext() override;

private:
    AS_DopeSheetObserverInterface* m_origin; // not owned; not told of its own move
    std::vector<DopeSheetLevelId> m_levels;
    int m_source;
    int m_target;
    bool m_downwards;
    AS_CellIterator m_selection;
};

// Shows or hides levels in the exposure sheet and moves the application's
// selection onto a column that stays visible. It always announces the new
// order: the views must drop hidden columns even when the caller is quiet.
class DC_ShowLevelCommand : public DC_Command
{
public:
    DC_ShowLevelCommand(CAnimationSetObj* set, bool notify, const std::vector<DopeSheetLevelId>& levels, bool show,
                        AS_CellIterator& selection, const AS_DopeSheetId& scene);

    UT_Command* Execute() override;

    bool GetShow() const { return m_show; }

private:
    AS_CellIterator m_selection;
    std::vector<DopeSheetLevelId> m_levels;
    bool m_show;
};

// Sets one flag per level-tree node (index to value) on the observable's
// order; the reverse holds each node's value as it was.
class DC_LayerFlagCommand : public DC_Command
{
public:
    using FlagMap = std::map<int, bool>;

    DC_LayerFlagCommand(CAnimationSetObj* set, bool notify, AS_CellIteratorObservable& cells, FlagMap flags,
                        const AS_DopeSheetId& scene);

    UT_Command* Execute() override;

    const FlagMap& GetFlags() const { return m_flags; }

protected:
    virtual bool Get(const AS_CompositionOrder& order, int index) const = 0;
    virtual void Set(AS_CompositionOrder& order, int index, bool value) const = 0;
    virtual AS_DopeSheetUpdateData::enNotifKind Kind() const = 0;
    virtual DC_LayerFlagCommand* Make(FlagMap flags) const = 0;

    AS_CellIteratorObservable& m_cells; // not owned
    FlagMap m_flags;
};

// The scene-planning lock of the nodes' levels.
class DC_LockLayerCommand : public DC_LayerFlagCommand
{
public:
    using DC_LayerFlagCommand::DC_LayerFlagCommand;

protected:
    bool Get(const AS_CompositionOrder& order, int index) const override;
    void Set(AS_CompositionOrder& order, int index, bool value) const override;
    AS_DopeSheetUpdateData::enNotifKind Kind() const override;
    DC_LayerFlagCommand* Make(FlagMap flags) const override;
};

// Whether the nodes are annotation (note) levels.
class DC_SetLayerAsNoteCommand : public DC_LayerFlagCommand
{
public:
    using DC_LayerFlagCommand::DC_LayerFlagCommand;

protected:
    bool Get(const AS_CompositionOrder& order, int index) const override;
    void Set(AS_CompositionOrder& order, int index, bool value) const override;
    AS_DopeSheetUpdateData::enNotifKind Kind() const override;
    DC_LayerFlagCommand* Make(FlagMap flags) const override;
};

// Whether the nodes show in the scene views.
class DC_SetSceneVisibleCommand : public DC_LayerFlagCommand
{
public:
    using DC_LayerFlagCommand::DC_LayerFlagCommand;
    // Every listed node to the one value (a node listed twice counts once).
    DC_SetSceneVisibleCommand(CAnimationSetObj* set, bool notify, AS_CellIteratorObservable& cells,
                              const std::vector<int>& nodes, bool value, const AS_DopeSheetId& scene);

protected:
    bool Get(const AS_CompositionOrder& order, int index) const override;
    void Set(AS_CompositionOrder& order, int index, bool value) const override;
    AS_DopeSheetUpdateData::enNotifKind Kind() const override;
    DC_LayerFlagCommand* Make(FlagMap flags) const override;
};
