/*
 * Runs the sound editor dialog on one element and, if it is accepted, passes the edit to the
 * project's undo manager as a single command. The command works with the dialog to collect the
 * edit, so the dialog and the progress window are lent to it for that phase alone.
 */
#include "GUI/SoundEditor/SE_SoundElementEditing.h"

#include "GUI/SoundEditor/SE_EditSoundLevelCmd.h"
#include "GUI/SoundEditor/SE_SoundLevelEditorDlg.h"
#include "GUI/Windows/Commands/GUT_ConfigGUI.h"
#include "GUI/Windows/GUT_ProgressWnd.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"

#include <QCoreApplication>

#include <memory>

bool SE_UseSimpleSoundEditor()
{
    // Only an entry that is present and false selects the full editor; a missing entry gives the
    // simple one.
    return !(UT_Config<GUT_ConfigGUI>::HasBool(GUT_ConfigGUI::eBool80) &&
             !UT_Config<GUT_ConfigGUI>::GetBool(GUT_ConfigGUI::eBool80, false));
}

bool SE_EditSoundElement(CAnimationSetObj* project, const DopeSheetLevelId& level, QWidget* parent, bool alwaysFull)
{
    CDopeSheetObj* scene = project ? project->GetCurrentDopeSheet() : nullptr;
    UT_UndoRedoManager* undo = project ? project->GetUndoRedoManager() : nullptr;
    if (!scene || !undo)
        return false;
    // Declared before progress and command so that it is destroyed after them, which keeps the
    // command's pointer valid on the early return as well.
    std::unique_ptr<SE_SoundLevelEditorDlg> dialog;
    if (!alwaysFull && SE_UseSimpleSoundEditor())
        dialog = std::make_unique<SE_SimpleSoundLevelEditorDlg>(parent);
    else
        dialog = std::make_unique<SE_SoundLevelEditorDlg>(parent);
    GUT_ProgressWnd progress(parent, nullptr, true, Qt::WindowFlags());
    auto command = std::make_unique<SE_EditSoundLevelCmd>(
        project, level, AS_CellIterator(AS_GlobalCellIteratorObservable::GetInstance()), scene->GetId());
    command->setDialog(dialog.get());
    command->setProgressWnd(&progress);
    if (!command->EditProperties(kSE_SoundColour, true))
        return false;
    // Both pointers lead to locals of this function, so they are cleared before the command goes
    // to the undo manager.
    command->setDialog(nullptr);
    command->setProgressWnd(nullptr);
    return undo->ExecuteBorrowed(
        *command, UT_String(QCoreApplication::translate("SE_SoundElementEditing", "Edit Sound Element")));
}
