#pragma once

// A SWF movie made levels of one scene: read (with the progress window and
// its cancel), checked for the protection mark, then built frame by frame
// into drawing levels with their palette colours. The result: the levels
// made, the palettes made, the colours added to palettes that existed, and
// one warning naming what the movie held that the import left out.

#include "Service/Color/CM_ColorId_t.h"
#include "Service/Scene/AS_DopeSheetLevelType.h"
#include "Service/Swf/Import/FL_FlashImportCharacter.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <memory>
#include <vector>

class CDopeSheetObj;
class PL_FileSpec;
class UT_Progress;
class flaMovie;

class FL_FlashImport
{
public:
    // Files and buffers past this size are refused before they are read: a
    // movie that large would keep the import busy for minutes.
    static constexpr unsigned long long kMaxBytes = 64ull << 20;
    // What BuildLevels throws when the user cancels it midway.
    struct Cancelled
    {};

    FL_FlashImport(const UT_String& name, CDopeSheetObj& scene, UT_Progress* progress);

    // From the buffer when there is one, else from the file; null when the
    // reader failed, the movie is too large or the user cancelled the read.
    std::unique_ptr<flaMovie> ReadMovie(const PL_FileSpec& file, const char* buffer, unsigned length);
    bool IsProtected(const flaMovie& movie) const;
    // Deletes a read movie on the background queue: a large one holds
    // millions of small blocks, and the user need not wait for them to go.
    static void DeleteInBackground(std::unique_ptr<flaMovie> movie);
    bool BuildLevels(flaMovie& movie, std::vector<DopeSheetLevelId>& levels, std::vector<CM_ColorId_t>& newPalettes,
                     std::vector<CM_ColorId_t>& addedColours, UT_String& warnings);
    // Read and built without undo or messages; false when nothing was.
    bool ImportFromBuffer(const char* buffer, unsigned length);

    const UT_String& GetName() const { return m_name; }
    // Whether the last read ended because the user cancelled it.
    bool WasCancelled() const { return m_cancelled; }
    // Whether the last read refused a movie larger than kMaxBytes.
    bool WasTooLarge() const { return m_tooLarge; }

    // The scene units of one stage width: 5000 for stages wider than 4:3,
    // else the width that gives 3750 units of height.
    static float StageScale(double aspect);
    // The warning lines of the unsupported kinds met, in order.
    static UT_String WarningText(const std::vector<int>& kinds, bool pegsComplete);

private:
    UT_String m_name;
    CDopeSheetObj& m_scene;
    UT_Progress* m_progress;
    FL_GeometryToDrawing m_map;
    bool m_cancelled = false;
    bool m_tooLarge = false;
};
