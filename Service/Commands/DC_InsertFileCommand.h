#pragma once

// DC_InsertFileCommand: a list of files inserted into the scene one after
// another through the program's file importer: each image and sound file
// in a new element of its own at the current position, SWF files and
// movies whole. The errors of all the files are shown together at the end;
// the whole insertion is one undo step.

#include "Service/Commands/DC_Command.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"

#include <vector>

class UT_Progress;

class DC_InsertFileCommand : public DC_Command
{
public:
    DC_InsertFileCommand(CAnimationSetObj* set, bool notify, const AS_CellIterator& position,
                         const AS_DopeSheetId& scene, const std::vector<PL_FileSpec>& files, bool before, bool asChild,
                         float frameRate, bool scaleToScene, UT_Progress* progress);
    // Before the current element, not under it.
    DC_InsertFileCommand(CAnimationSetObj* set, bool notify, const AS_CellIterator& position,
                         const AS_DopeSheetId& scene, const std::vector<PL_FileSpec>& files, float frameRate,
                         bool scaleToScene, UT_Progress* progress);

    // The reverse of everything inserted, or null when nothing was (or no
    // importer is installed).
    UT_Command* Execute() override;
    // "Unsupported file format: <name>.\n[E1176]", the error of a file no
    // family takes.
    static UT_String UnsupportedFileError(const PL_FileSpec& file);
    void RestoreContext() override;

    // The command that takes the new element away again.
    virtual UT_Command* GetReverseAddElementCommand(const DopeSheetLevelId& id);

private:
    std::vector<PL_FileSpec> m_files;
    AS_CellIterator m_position;
    UT_Progress* m_progress; // not owned
    float m_frameRate;
    bool m_scaleToScene;
    bool m_asChild;
    bool m_before;
};
