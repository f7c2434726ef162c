#include "GUI/Timeline/TL_LumwickLayerList.h"

#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/AS_ParamGroupLevel.h"

TL_LumwickLayerList::TL_LumwickLayerList(QObject* parent)
    : QObject(parent)
{}

void TL_LumwickLayerList::SetLayers(std::vector<Layer> layers)
{
    m_layers = std::move(layers);
    m_selected.clear();
}

void TL_LumwickLayerList::SetSelection(const std::set<int>& selected)
{
    m_selected.clear();
    for (int i : selected)
        if (i >= 0 && std::size_t(i) < m_layers.size())
            m_selected.insert(i);
}

void TL_LumwickLayerList::Select(int index)
{
    m_selected = {index};
    emit selectionChanged();
}

void TL_LumwickLayerList::NextLevel()
{
    const int count = int(m_layers.size());
    if (m_selected.empty()) {
        if (count > 0)
            Select(0);
    } else if (m_selected.size() == 1 && *m_selected.begin() < count - 1) {
        Select(*m_selected.begin() + 1);
    }
}

void TL_LumwickLayerList::PreviousLevel()
{
    const int count = int(m_layers.size());
    if (m_selected.empty()) {
        if (count > 0)
            Select(count - 1);
    } else if (m_selected.size() == 1 && *m_selected.begin() > 0) {
        Select(*m_selected.begin() - 1);
    }
}

void TL_LumwickLayerList::SelectSkeletonBoneGroup()
{
    if (m_selected.size() != 1 || *m_selected.begin() <= 0)
        return;
    const int count = int(m_layers.size());
    // The parent chain is bounded by the list's length: a damaged chain
    // that loops ends the walk.
    int skeleton = m_layers[std::size_t(*m_selected.begin())].parent;
    for (int steps = 0; skeleton >= 0 && skeleton < count && steps < count; ++steps) {
        AS_DopeSheetLevelObj const* level = m_layers[std::size_t(skeleton)].level;
        if (level && level->GetLevelType() == eSkeletonLevel)
            break;
        skeleton = m_layers[std::size_t(skeleton)].parent;
    }
    if (skeleton < 0 || skeleton >= count)
        return;
    AS_DopeSheetLevelObj const* found = m_layers[std::size_t(skeleton)].level;
    if (!found || found->GetLevelType() != eSkeletonLevel)
        return;
    for (int i = 0; i < count; ++i) {
        if (m_layers[std::size_t(i)].parent != skeleton)
            continue;
        auto const* group = dynamic_cast<AS_ParamGroupLevel const*>(m_layers[std::size_t(i)].level);
        if (group && group->GetGroupType() == AS_ParamGroupLevel::eBoneGroup) {
            Select(i);
            return;
        }
    }
}
