/*
 * Carries out pen changes as commands that hand back their own reverse. PenStyleCommand renames or
 * edits a listed pen and the current pen together, then tells the global observers;
 * EditPenListCommand adds or removes a list entry and tells the editor. Execute builds the reverse
 * while the old state can still be read, and returns null when there is nothing to act on.
 * RestoreContext is not called by Execute, so it is up to the caller.
 */
#include "GUI/DrawingTools/PenStyleCommand.h"

#include "Service/Drawing/GR_PenStyleManager.h"

PenStyleCommand::PenStyleCommand(CPenStyle const& pen, CPenStyleList* list, enCommandPenType kind, int index,
                                 AS_DopeSheetId const& scene, OB_PenStyleUpdateData::Status status)
    : m_pen(pen)
    , m_list(list)
    , m_kind(kind)
    , m_index(index)
    , m_context(scene)
    , m_status(status)
{}

PenStyleCommand::~PenStyleCommand() = default;

void PenStyleCommand::RestoreContext()
{
    m_context.Restore();
}

void PenStyleCommand::Tell(int kind) const
{
    // Sent after the pens are changed, so observers that read them see the new values.
    OB_PenStyleUpdateData data;
    data.m_kind = kind;
    for (bool& apply : data.m_apply)
        apply = true;
    data.m_status = m_status;
    data.m_selectInList = true;
    GR_GlobalPenStyleObservable.UpdateAllObserver(nullptr, data);
}

UT_Command* PenStyleCommand::Execute()
{
    // Index -1 means no list entry, so listed is null and just the current pen can be edited.
    CPenStyle* listed = m_list && m_index >= 0 ? m_list->At(unsigned(m_index)) : nullptr;
    CPenStyle* current = GR_GlobalPenStyleObservable.m_currentPenStyle;
    switch (m_kind) {
    case eRename: {
        if (!listed)
            return nullptr;
        // Built before the rename, while the listed pen still has its old name. The reverse
        // carries no status, so undoing sends none.
        auto* reverse = new PenStyleCommand(*listed, m_list, eRename, m_index, m_context.GetSceneId(),
                                            OB_PenStyleUpdateData::eNoStatus);
        OnPenRename();
        return reverse;
    }
    case eEdit: {
        // The reverse takes its values from the pen being edited. If the index names no listed
        // pen, the command stops here and the current pen is not changed either.
        CPenStyle const* before = m_index == -1 ? current : listed;
        if (!before)
            return nullptr;
        auto* reverse = new PenStyleCommand(*before, m_list, eEdit, m_index, m_context.GetSceneId(),
                                            OB_PenStyleUpdateData::eNoStatus);
        OnPenEdit();
        return reverse;
    }
    }
    return nullptr;
}

void PenStyleCommand::OnPenRename()
{
    if (CPenStyle* listed = m_list ? m_list->At(unsigned(m_index)) : nullptr)
        listed->m_name = m_pen.m_name;
    if (CPenStyle* current = GR_GlobalPenStyleObservable.m_currentPenStyle)
        current->m_name = m_pen.m_name;
    Tell(5);
}

void PenStyleCommand::OnPenEdit()
{
    // A pen without pressure keeps one width.
    const std::uint32_t minimum = m_pen.m_applyTabletPressure ? m_pen.m_minimum : m_pen.m_maximum;
    auto apply = [&](CPenStyle& pen) {
        // The width rule applies to both pens: with pressure off, a maximum of 20 and a minimum of
        // 5 give 20 for both.
        pen.m_maximum = m_pen.m_maximum;
        pen.m_minimum = minimum;
        pen.m_smoothness = m_pen.m_smoothness;
        pen.m_shape = m_pen.m_shape;
    };
    if (m_index != -1)
        if (CPenStyle* listed = m_list ? m_list->At(unsigned(m_index)) : nullptr)
            apply(*listed);
    if (CPenStyle* current = GR_GlobalPenStyleObservable.m_currentPenStyle) {
        apply(*current);
        // Only the current pen takes the name here; a listed pen gets a new one through eRename.
        current->m_name = m_pen.m_name;
    }
    Tell(0);
}

EditPenListCommand::EditPenListCommand(CPenStyle const& pen, CPenStyleList* list, CPenStyleEditorIntr* editor,
                                       enCommandListType kind, int index, AS_DopeSheetId const& scene)
    : m_pen(pen)
    , m_list(list)
    , m_editor(editor)
    , m_kind(kind)
    , m_index(index)
    , m_context(scene)
{}

EditPenListCommand::~EditPenListCommand() = default;

void EditPenListCommand::RestoreContext()
{
    m_context.Restore();
}

UT_Command* EditPenListCommand::Execute()
{
    // Both kinds work on the list, so without one nothing is done and nobody is told.
    if (!m_list)
        return nullptr;
    switch (m_kind) {
    case eAdd: {
        // -1 means append. The real position is stored before the pen goes in: in a list of 7 it
        // becomes 7, and the reverse and the editor get that number.
        if (m_index == -1)
            m_index = int(m_list->Size());
        auto* reverse = new EditPenListCommand(m_pen, m_list, m_editor, eRemove, m_index, m_context.GetSceneId());
        m_list->AddPen(m_pen, unsigned(m_index));
        if (m_editor)
            m_editor->OnAddCommandExecute(m_pen, m_index);
        return reverse;
    }
    case eRemove: {
        // The pen is looked up by Find, not by the stored index, which is then replaced by the
        // position found.
        const auto found = m_list->Find(m_pen);
        if (found == m_list->End())
            return nullptr;
        m_index = int(found - m_list->Begin());
        // Copied before the removal, since the list's pen may be gone afterwards; the reverse and
        // the style manager both need it.
        const CPenStyle removed(**found);
        auto* reverse = new EditPenListCommand(removed, m_list, m_editor, eAdd, m_index, m_context.GetSceneId());
        m_list->RemovePen(unsigned(m_index));
        if (m_editor)
            m_editor->OnDeleteCommandExecute(m_index);
        GR_GlobalPenStyleManager.styleWasDelete(removed);
        return reverse;
    }
    }
    return nullptr;
}
