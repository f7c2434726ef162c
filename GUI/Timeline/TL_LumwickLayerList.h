#pragma once

// TL_LumwickLayerList: the timeline's layers, one per level in the order the
// timeline shows them, each knowing the layer it hangs under, and which of
// them are selected. Whoever fills the timeline sets the layers; the steps
// below move the selection and tell the selection listeners.

#include <QObject>

#include <set>
#include <vector>

class AS_DopeSheetLevelObj;

class TL_LumwickLayerList : public QObject
{
    Q_OBJECT

public:
    struct Layer
    {
        AS_DopeSheetLevelObj* level = nullptr;
        // Index of the layer this one hangs under; -1 at the top.
        int parent = -1;
    };

    explicit TL_LumwickLayerList(QObject* parent = nullptr);

    // Replaces the layers and empties the selection (without telling).
    void SetLayers(std::vector<Layer> layers);
    const std::vector<Layer>& GetLayers() const { return m_layers; }
    // Indices past the list are left out.
    void SetSelection(const std::set<int>& selected);
    const std::set<int>& GetSelection() const { return m_selected; }

    // Nothing selected: the first layer; one selected: the one after it.
    // Several selected, or the last: nothing.
    void NextLevel();
    // Nothing selected: the last layer; one selected: the one before it.
    // Several selected, or the first: nothing.
    void PreviousLevel();
    // One layer selected, not the first, under a skeleton: the bone group
    // of the nearest skeleton above it.
    void SelectSkeletonBoneGroup();

signals:
    void selectionChanged();

private:
    void Select(int index);

    std::vector<Layer> m_layers;
    std::set<int> m_selected;
};
