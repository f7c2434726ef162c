#include "Service/Sound/Track/MMX_SoundTrackExporter.h"

#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_SceneExportIterator.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"

bool MMX_SoundTrackExporter::Sounds(int s, int e, int top, int bottom)
{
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
        AS_SceneExportIterator copy(exportIterator);
        AS_CellIterator it;
        const int offset = copy.initIteratorForSoundExport(it, scene);
        BuildSoundTrackForOneScene(it, offset, out);
    }
}

void MMX_SoundTrackExporter::DoExport(const AS_SceneExportIterator& exportIterator, AS_SoundCol& out)
{
    out.clear();
    try {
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
            BuildSoundTrackForOneScene(it, running - top, out);
            running += bottom - top + 1;
        }
    } catch (...) {
        out.clear();
        throw;
    }
}
