#pragma once

// MMX_SoundTrackExporter: the clips of the scenes an export goes through,
// laid on one frame axis as a sound collection for the mixer.

#include "Service/Scene/AS_SoundCol.h"
#include "Service/Sound/SE_SoundBuffer.h"

#include <memory>
#include <vector>

class AS_CellIterator;
class AS_SceneExportIterator;

class MMX_SoundTrackExporter
{
public:
    // Empties out and fills it for the export; on an exception out is
    // emptied again and the exception goes on. With annotations, the voice
    // notes of the drawings are laid end to end between pauses; their clips
    // belong to the exporter, which must outlive the collection's use.
    void DoExport(const AS_SceneExportIterator& exportIterator, AS_SoundCol& out, bool soundAnnotations = false);
    // One scene's annotations from offset on, one drawing level after the
    // other from the same start; the track frame where the longest ends.
    int BuildSoundAnnotationTrackForOneScene(AS_CellIterator& it, int offset, AS_SoundCol& out);
    // Seconds each frame's annotation lasts, after an annotation export.
    const std::vector<double>& Durations() const { return m_durations; }
    // The clips of one scene's visible sound and media levels that sound in
    // the iterator's frames, moved by offset.
    static void BuildSoundTrackForOneScene(AS_CellIterator& it, int offset, AS_SoundCol& out);
    // Every visible scene at its place on the storyline.
    static void exportTransitions(const AS_SceneExportIterator& exportIterator, AS_SoundCol& out);

    // A clip from s to e (exclusive) sounds in [top, bottom].
    static bool Sounds(int s, int e, int top, int bottom);

    // Frames of a pause of ms milliseconds at the frame rate.
    static int PauseFrames(int ms, int frameRate);

private:
    std::vector<double> m_durations;
    std::vector<std::unique_ptr<SE_SoundBufferIntrf>> m_annotationClips;
};
