#pragma once

// The timeline's command handler as the shell builds it, over the
// handler base the timeline's frames forward commands to.

#include "GUI/Timeline/Base/TL_CommandHandlerQT.h"

class CDopeSheetObj;
class TL_LumwickTimeline;

class TL_TimelineCommandHandlerQT : public TL_CommandHandlerQT
{
    Q_OBJECT

public:
    TL_TimelineCommandHandlerQT() = default;

    void SetTimeline(TL_LumwickTimeline* timeline) { m_timeline = timeline; }
    TL_LumwickTimeline* GetTimeline() const { return m_timeline; }
    void SetDopeSheet(CDopeSheetObj* scene) { m_scene = scene; }
    CDopeSheetObj* GetDopeSheet() const { return m_scene; }

public slots:
    void OnRemoveExposure() { ++m_removedExposures; }

public:
    int RemovedExposures() const { return m_removedExposures; }

private:
    TL_LumwickTimeline* m_timeline = nullptr;
    CDopeSheetObj* m_scene = nullptr;
    int m_removedExposures = 0;
};
