#include "Service/Scene/AS_SceneExportIterator.h"

#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"

#include <algorithm>

void AS_SceneExportIterator::InitIterator(CAnimationSetObj* set, DataType)
{
    m_set = set;
    m_scenePlanning = true;
    m_ranges.clear();
    if (!set)
        return;
    for (std::size_t i = 0; i < set->GetDopeSheetCount(); ++i)
        if (CDopeSheetObj* scene = set->GetDopeSheetAt(i)) {
            const int last = scene->GetNumberOfVisibleFrames();
            if (last >= 1)
                m_ranges.push_back({scene, 1, last});
        }
}

void AS_SceneExportIterator::InitIterator(CAnimationSetObj* set, bool scenePlanning, int first, int last)
{
    m_set = set;
    m_scenePlanning = scenePlanning;
    m_ranges.clear();
    CDopeSheetObj* scene = set ? set->GetCurrentDopeSheet() : nullptr;
    if (!scene)
        return;
    const int drawable = scene->GetNumberOfVisibleFrames();
    if (!scenePlanning && first == -1) {
        first = 1;
        last = drawable;
    } else if (!scenePlanning && first == 0) {
        const AS_CellIterator& cells = AS_GlobalCellIteratorObservable::GetInstance();
        if (cells.IsEmptySelection() || cells.GetDopeSheet() != scene) {
            first = 1;
            last = drawable;
        } else {
            first = cells.GetTopFrame() + 1;
            last = cells.GetBottomFrame() + 1;
        }
    }
    first = std::max(first, 1);
    last = std::min(last, drawable);
    if (first <= last)
        m_ranges.push_back({scene, first, last});
}

int AS_SceneExportIterator::GetTotalNbOfFrames() const
{
    int total = 0;
    for (const Range& range : m_ranges)
        total += range.last - range.first + 1;
    return total;
}
