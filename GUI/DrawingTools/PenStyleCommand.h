#pragma once

// The undoable changes of the project's pens: PenStyleCommand renames or
// edits one pen (of the list, or only the current pen), EditPenListCommand
// adds a pen to the list or removes one. Each Execute applies the change,
// tells the interested parties and returns the command that reverses it.
// The pen-style editor builds them over CPenStyleEditorIntr.

#include "Service/Drawing/CPenStyle.h"
#include "Service/Drawing/GR_PenStyleObservable.h"
#include "Service/Persistence/GUT_CommandContext.h"
#include "Service/UtilitiesSrv/UT_Command.h"

#include "Service/Persistence/AS_DopeSheetId.h"

// What the pen-style editor hears of list changes made by the commands.
class CPenStyleEditorIntr
{
public:
    virtual ~CPenStyleEditorIntr() = default;
    virtual void OnAddCommandExecute(CPenStyle const& pen, int index) = 0;
    virtual void OnDeleteCommandExecute(int index) = 0;
};

class PenStyleCommand : public UT_Command
{
public:
    enum enCommandPenType : int { eRename = 0, eEdit = 1 };

    // An index of -1 edits the current pen only.
    PenStyleCommand(CPenStyle const& pen, CPenStyleList* list, enCommandPenType kind, int index,
                    AS_DopeSheetId const& scene, OB_PenStyleUpdateData::Status status);
    ~PenStyleCommand() override;

    UT_Command* Execute() override;
    void RestoreContext() override;

    CPenStyle const& GetPen() const { return m_pen; }
    int GetIndex() const { return m_index; }
    enCommandPenType GetKind() const { return m_kind; }

private:
    void OnPenRename();
    void OnPenEdit();
    void Tell(int kind) const;

    CPenStyle m_pen;
    CPenStyleList* m_list;
    enCommandPenType m_kind;
    int m_index;
    GUT_CommandContext m_context;
    OB_PenStyleUpdateData::Status m_status;
};

class EditPenListCommand : public UT_Command
{
public:
    enum enCommandListType : int { eAdd = 0, eRemove = 1 };

    // For an add, an index of -1 appends.
    EditPenListCommand(CPenStyle const& pen, CPenStyleList* list, CPenStyleEditorIntr* editor,
                       enCommandListType kind, int index, AS_DopeSheetId const& scene);
    ~EditPenListCommand() override;

    UT_Command* Execute() override;
    void RestoreContext() override;

    CPenStyle const& GetPen() const { return m_pen; }
    int GetIndex() const { return m_index; }
    enCommandListType GetKind() const { return m_kind; }

private:
    CPenStyle m_pen;
    CPenStyleList* m_list;
    CPenStyleEditorIntr* m_editor;
    enCommandListType m_kind;
    int m_index;
    GUT_CommandContext m_context;
};
