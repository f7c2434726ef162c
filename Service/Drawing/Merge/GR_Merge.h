#pragma once

// GR_Merge: merges the layers of the drawing an access edits into as few
// layers as its look allows. Each layer is a node of a constraint graph; a
// constraint says a layer must stay above another (weight 1: on a higher
// level; weight 0: not below it). Layers are sorted into levels, bottom
// first, and each level becomes one new layer, all in one batch.

#include "Service/Drawing/DrawingFwd.h"

#include <map>
#include <set>
#include <vector>

class GR_DrawingAccess;

class GR_Merge
{
public:
    // Gives a converted copy of a stroke (the deformation engine's map).
    class StrokeMap
    {
    public:
        virtual ~StrokeMap() = default;
        virtual GR_StrokeData Convert(GR_VectorStroke* stroke) = 0;
    };

    class Node
    {
    public:
        explicit Node(GR_Layer* layer);
        // Keeps the larger weight of two connections.
        void Connect(Node* lower, int weight);

        std::set<GR_Layer*> m_layers;
        std::map<Node*, int> m_above;
        std::map<Node*, int> m_below;
        int m_visited = 0;
    };

    class Graph
    {
    public:
        Graph() = default;
        Graph(Graph const&) = delete;
        Graph& operator=(Graph const&) = delete;
        virtual ~Graph();

        void Insert(GR_Layer* layer);
        void Connect(GR_Layer* upper, GR_Layer* lower, int weight);
        void Clear();
        Node* Find(GR_Layer* layer) const;

        // In layer (bottom to top) order: nodes ordered by position, which
        // addresses do not repeat.
        std::vector<Node*> m_nodes;
        std::map<GR_Layer*, Node*> m_layerMap;
    };

    explicit GR_Merge(GR_DrawingAccess& access);
    virtual ~GR_Merge();

    virtual void Merge(StrokeMap* map);

    void InitializeConstraintGraph();
    void BuildConstraintGraph();
    void FindMinimalGeometry();

    // One set per level, level 0 first; each in layer order.
    std::vector<std::vector<GR_Layer*>> const& GetGroups() const { return m_groups; }

private:
    GR_DrawingAccess& m_access;
    Graph m_graph;
    std::vector<std::vector<GR_Layer*>> m_groups;
    // Bottom-to-top order of the layers, for the groups' order.
    std::map<GR_Layer*, unsigned> m_order;
};
