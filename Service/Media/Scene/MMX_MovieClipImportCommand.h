#pragma once

// MMX_MovieClipImportCommand: a movie file imported as levels. Every
// distinct picture becomes a bitmap drawing, held for as many frames as it
// lasts at the project's frame rate, in a new bitmap level or from the
// cursor of an existing one; the movie's sound becomes a sound level. The
// pictures are decoded one after another and go into their cells as they
// come, so a long movie never sits in memory whole. Executed once, directly,
// by the file importer; it returns the command that takes the import out
// again, or null when nothing was imported (then nothing is left behind).

#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DopeSheetLevelType.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "Service/UtilitiesSrv/UT_Command.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <vector>

class CAnimationSetObj;
class CDopeSheetObj;
class UT_Progress;

class MMX_MovieClipImportCommand : public UT_Command
{
public:
    // `alphaScale` is a percentage: strictly between 0 and 100 it replaces
    // every picture's alpha; 0 and 100 keep the movie's own.
    MMX_MovieClipImportCommand(const PL_FileSpec& file, const UT_String& levelName, int frameRate, float alphaScale,
                               CDopeSheetObj& scene, CAnimationSetObj& project, UT_Progress* progress,
                               const AS_CellIterator& cells, bool newLevel, bool importSound);
    // No project: new levels with sound, and no reverse command.
    MMX_MovieClipImportCommand(const PL_FileSpec& file, const UT_String& levelName, int frameRate, float alphaScale,
                               CDopeSheetObj& scene, UT_Progress* progress);
    ~MMX_MovieClipImportCommand() override;

    UT_Command* Execute() override;
    int GetSize() override { return 0; }

    // Empty unless the movie's sound could not be measured ([E1187]).
    const UT_String& GetMessage() const { return m_message; }
    // The user stopped the import: nothing was imported and nothing is wrong.
    bool WasCancelled() const { return m_cancelled; }

private:
    enum class Outcome { eDone, eCancelled, eFailed };
    Outcome ImportPictures(class PLMV_VideoReader& reader);
    void ImportSound();
    // Takes out what a failed or cancelled import made.
    void RemoveMade();
    UT_Command* Complete();
    // The target level's frames first to last, selected, in its column now.
    AS_CellIterator TargetCells(int first, int last) const;

    UT_String m_levelName;
    UT_Progress* m_progress;
    CAnimationSetObj* m_project;
    CDopeSheetObj& m_scene;
    int m_frameRate;
    bool m_importSound;
    bool m_newLevel;
    AS_CellIterator m_cells;
    PL_FileSpec m_file;
    float m_alphaScale;
    UT_String m_message;
    bool m_cancelled = false;

    std::vector<DopeSheetLevelId> m_created;
    // The bitmap level the pictures went into and its first and last frame.
    DopeSheetLevelId m_target = 0;
    int m_first = 0;
    int m_frames = 0;
    int m_filled = 0;
    std::vector<DopeSheetDrawingId> m_drawings;
};
