/*
 * Gathers the sound clips of the exported scenes into one collection by shifting each clip from
 * its scene's frames to the export's frame axis. DoExport chooses one of three layouts: voice
 * annotations end to end, scenes placed by the export iterator when there are transitions, or
 * scenes simply following one another. Annotations win when both they and transitions are asked
 * for. The two scene layouts share BuildSoundTrackForOneScene and differ only in the offset they
 * hand it. The annotation layout creates its clips itself and keeps them in the exporter, as the
 * collection refers to them.
 */
#include "Service/Sound/Track/MMX_SoundTrackExporter.h"

#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_SceneExportIterator.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_SoundFileManager.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_Config.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"

#include <algorithm>

bool MMX_SoundTrackExporter::Sounds(int s, int e, int top, int bottom)
{
    // The three cases are a start inside the range, an end inside it, and a clip that covers all
    // of it. With top 10 and bottom 20, a clip from 5 to 10 is out because its end is exclusive, 5
    // to 11 is in by its end, and 5 to 30 is in by the last case.
    return (top <= s && s < bottom) || (top < e && e <= bottom) || (s < top && e > bottom);
}

void MMX_SoundTrackExporter::BuildSoundTrackForOneScene(AS_CellIterator& it, int offset, AS_SoundCol& out)
{
    AS_SPCompositionOrder* order = it.GetCompositionOrder();
    if (!order)
        return;
    AS_SoundCol scene;
    AS_SoundUtil::AS_CollectSound(*order, false, true, scene, 0);
    const int top = it.GetTopFrame();
    const int bottom = it.GetBottomFrame();
    for (AS_SoundColElem e : scene) {
        // The test uses the scene's own frames, so it must come before the shift. A clip that
        // sounds only partly in the range is kept whole, and may therefore begin before the
        // scene's place on the track.
        if (!Sounds(e.m_offset + e.m_startFrame, e.m_offset + e.m_stopFrame, top, bottom))
            continue;
        e.m_offset += offset;
        out.push_back(e);
    }
}

void MMX_SoundTrackExporter::exportTransitions(const AS_SceneExportIterator& exportIterator, AS_SoundCol& out)
{
    CAnimationSetObj* project = exportIterator.GetAnimationSet();
    if (!project)
        return;
    for (std::size_t pos = 0; pos < project->GetDopeSheetCount(); ++pos) {
        CDopeSheetObj* scene = project->GetDopeSheetAt(pos);
        if (!scene || !scene->IsVisible())
            continue;
        // A fresh copy for each scene leaves the caller's iterator untouched and lets no scene's
        // setup carry over to the next.
        AS_SceneExportIterator copy(exportIterator);
        AS_CellIterator it;
        const int offset = copy.initIteratorForSoundExport(it, scene);
        BuildSoundTrackForOneScene(it, offset, out);
    }
}

int MMX_SoundTrackExporter::PauseFrames(int ms, int frameRate)
{
    // Rounds to the nearest frame: at 24 frames a second 1250 ms is 30 frames, and 2300 ms is 55.2
    // and gives 55.
    return static_cast<int>(double(ms) * frameRate / 1000.0 + 0.5);
}

int MMX_SoundTrackExporter::BuildSoundAnnotationTrackForOneScene(AS_CellIterator& it, int offset, AS_SoundCol& out)
{
    CAnimationSetObj* project = CAnimationSetObj::s_pAS;
    AS_SPCompositionOrder* order = it.GetCompositionOrder();
    CDopeSheetObj* scene = it.GetDopeSheet();
    AS_SoundAnnotationsManager* annotations = project ? project->GetSoundAnnotationsManager() : nullptr;
    // Without a project, composition order, scene or annotation manager nothing is laid, and the 0
    // returned is absorbed by the maximum in DoExport.
    if (!project || !order || !scene || !annotations)
        return 0;
    m_durations.resize(std::size_t(std::max(0, it.GetBottomFrame() - it.GetTopFrame() + 1)), 0.0);
    const int rate = project->GetFrameRate();
    // The annotation pauses share their settings' slots with the panning times.
    const int lead = PauseFrames(UT_CoreConfig::GetInt(UT_ConfigCore::ePanningPanelMs, 1000), rate);
    const int tail = PauseFrames(UT_CoreConfig::GetInt(UT_ConfigCore::ePanningTransitionMs, 1250), rate);
    const int missing = PauseFrames(UT_CoreConfig::GetInt(UT_ConfigCore::ePanningPanelExtraMs, 2300), rate);
    int end = 0;
    for (int i = 0; i < static_cast<int>(order->GetNodes().size()); ++i) {
        if (!order->IsSceneVisible(i))
            continue;
        auto* level = dynamic_cast<AS_DrawingLevelObj*>(order->GetLevelPtr(unsigned(i)));
        if (!level)
            continue;
        // Each drawing level restarts at the offset, so annotations of different levels can
        // overlap. Within a level every frame takes lead, then note or filler, then tail. With the
        // default times at 24 frames a second, a frame without a note takes 24 + 55 + 30 = 109,
        // and one with a 48-frame note takes 102, its clip starting 24 in.
        int position = offset;
        for (int f = 0; f <= level->LastDrawableFrame(); ++f) {
            position += lead;
            const DopeSheetDrawingId drawing = level->GetCellDrawingId(unsigned(f));
            UT_SharedPtr<SE_SoundData> sound;
            if (drawing != AS_NoDrawingId)
                sound = annotations->getAnnotation(AS_DrawingKey(scene->GetId(), level->GetCommonLevelId(), drawing));
            // With no sound or no installed factory the clip is null, and the frame gets the
            // filler pause instead.
            std::unique_ptr<SE_SoundBufferIntrf> clip(
                sound && SE_SoundBufferFactoryAbstract::m_impl ? SE_SoundBufferFactoryAbstract::m_impl->Create(sound, rate)
                                                                : nullptr);
            if (clip) {
                const int frames = static_cast<int>(clip->GetProperties().m_stopFrame);
                AS_SoundColElem e(clip.get());
                e.m_offset = position;
                out.push_back(e);
                if (std::size_t(f) < m_durations.size())
                    m_durations[std::size_t(f)] = double(frames) / rate;
                position += frames;
                // The collection element was built from the bare pointer. Moving the owner leaves
                // the clip at the same address, and it lives on until the exporter is destroyed.
                m_annotationClips.push_back(std::move(clip));
            } else {
                position += missing;
            }
            position += tail;
        }
        end = std::max(end, position);
    }
    return end;
}

void MMX_SoundTrackExporter::DoExport(const AS_SceneExportIterator& exportIterator, AS_SoundCol& out,
                                      bool soundAnnotations)
{
    out.clear();
    try {
        if (soundAnnotations) {
            // Each scene starts where the one before it ended.
            AS_SceneExportIterator scenes(exportIterator);
            AS_CellIterator it;
            bool first = true;
            int end = 0;
            while (scenes.GetNextIterator(it)) {
                const int offset = first ? -it.GetTopFrame() : end;
                // The maximum keeps the axis from running backwards when a scene lays no
                // annotations and returns 0.
                end = std::max(offset, BuildSoundAnnotationTrackForOneScene(it, offset, out));
                first = false;
            }
            return;
        }
        if (exportIterator.WithTransitions()) {
            exportTransitions(exportIterator, out);
            return;
        }
        AS_SceneExportIterator scenes(exportIterator);
        AS_CellIterator it;
        int running = 0;
        while (scenes.GetNextIterator(it)) {
            const int top = it.GetTopFrame();
            const int bottom = it.GetBottomFrame();
            // Subtracting top puts the scene's first frame at the running total. After a scene of
            // frames 0 to 23 the total is 24, so a scene whose top is 10 gets offset 14 and its
            // frame 10 lands on 24.
            BuildSoundTrackForOneScene(it, running - top, out);
            running += bottom - top + 1;
        }
    } catch (...) {
        out.clear();
        throw;
    }
}
