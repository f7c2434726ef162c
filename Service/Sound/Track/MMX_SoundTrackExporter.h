#pragma once

// MMX_SoundTrackExporter: the clips of the scenes an export goes through,
// laid on one frame axis as a sound collection for the mixer.

#include "Service/Scene/AS_SoundCol.h"

class AS_CellIterator;
class AS_SceneExportIterator;

class MMX_SoundTrackExporter
{
public:
    // Empties out and fills it for the export; on an exception out is
    // emptied again and the exception goes on.
    void DoExport(const AS_SceneExportIterator& exportIterator, AS_SoundCol& out);
    // The clips of one scene's visible sound and media levels that sound in
    // the iterator's frames, moved by offset.
    static void BuildSoundTrackForOneScene(AS_CellIterator& it, int offset, AS_SoundCol& out);
    // Every visible scene at its place on the storyline.
    static void exportTransitions(const AS_SceneExportIterator& exportIterator, AS_SoundCol& out);

    // A clip from s to e (exclusive) sounds in [top, bottom].
    static bool Sounds(int s, int e, int top, int bottom);
};
