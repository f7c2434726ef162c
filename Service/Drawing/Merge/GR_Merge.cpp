/*
 * Reduces the layers of the current drawing by giving each level of non-conflicting layers one new
 * layer and moving their strokes into it. Merge runs the steps in a fixed order: one node per
 * layer, links between layers whose boxes meet, levels derived from the links, then the moves
 * inside a single batch. The steps pass their results through m_graph, m_order and m_groups, so
 * each relies on the one before it. Merge empties all three at the end, because they hold plain
 * pointers to layers that are gone once the batch has removed the emptied ones.
 */
#include "Service/Drawing/Merge/GR_Merge.h"

#include "Service/Color/CM_ColorId_t.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Drawing/GR_VectorStroke.h"
#include "Service/Geometry/Access/GR_DrawingAccess.h"

#include <algorithm>

// Nodes and graph.

GR_Merge::Node::Node(GR_Layer* layer)
{
    m_layers.insert(layer);
}

// The link is stored in both nodes and the two sides must stay in step: FindMinimalGeometry counts
// a node's m_below entries but counts them down through m_above. A new map entry starts at 0, so a
// weight of 0 still creates the link.
void GR_Merge::Node::Connect(Node* lower, int weight)
{
    int& down = m_below[lower];
    down = std::max(down, weight);
    int& up = lower->m_above[this];
    up = std::max(up, weight);
}

GR_Merge::Graph::~Graph()
{
    Clear();
}

void GR_Merge::Graph::Clear()
{
    for (Node* n : m_nodes)
        delete n;
    m_nodes.clear();
    m_layerMap.clear();
}

void GR_Merge::Graph::Insert(GR_Layer* layer)
{
    if (m_layerMap.count(layer))
        return;
    auto* node = new Node(layer);
    m_nodes.push_back(node);
    m_layerMap[layer] = node;
}

GR_Merge::Node* GR_Merge::Graph::Find(GR_Layer* layer) const
{
    auto it = m_layerMap.find(layer);
    return it == m_layerMap.end() ? nullptr : it->second;
}

void GR_Merge::Graph::Connect(GR_Layer* upper, GR_Layer* lower, int weight)
{
    Node* u = Find(upper);
    Node* l = Find(lower);
    if (u && l)
        u->Connect(l, weight);
}

// Merge.

GR_Merge::GR_Merge(GR_DrawingAccess& access)
    : m_access(access)
{}

GR_Merge::~GR_Merge() = default;

void GR_Merge::InitializeConstraintGraph()
{
    m_graph.Clear();
    m_order.clear();
    GR_VectorDrawingObj* drawing = m_access.GetCurrentDrawing();
    if (!drawing)
        return;
    unsigned k = 0;
    for (GR_LayerNode* node = drawing->GetBottomLayerNode(); node; node = node->GetNextLayerNode())
        if (GR_Layer* layer = node->GetLayer()) {
            m_graph.Insert(layer);
            m_order.emplace(layer, k++);
        }
}

void GR_Merge::BuildConstraintGraph()
{
    struct Look
    {
        GR_Layer* layer;
        CM_ColorId_t lineColour;
        GR_Box2d lines, fills, seeThrough, all;
    };
    std::vector<Look> looks;
    CGraphicOps const* ops = m_access.GetGrOps();
    for (Node* n : m_graph.m_nodes) {
        GR_Layer* layer = *n->m_layers.begin();
        Look l{layer, layer->GetLineStyleColor(), layer->GetLineStyleBox(), layer->GetColoredContourBox(), {}, {}};
        if (ops)
            l.seeThrough = layer->GetSemiTransparentContourBox(*ops);
        l.all = l.lines;
        l.all.Add(l.fills);
        looks.push_back(l);
    }
    // A line colour of -1 stands for several colours in one layer. Two such layers would compare
    // equal, so the upper one is tested for it; a mixed layer under a single-coloured one differs
    // anyway.
    const CM_ColorId_t mixed(-1);
    for (std::size_t i = 0; i < looks.size(); ++i)
        for (std::size_t j = 0; j < i; ++j) {
            Look const& up = looks[i];
            Look const& low = looks[j];
            // With -1 the pair gets no link. Boxes are compared, not strokes, so a link can arise
            // where the strokes themselves do not touch. An opaque fill over a fill falls through
            // to 0: both may share a level.
            int weight = -1;
            if (up.seeThrough.IsIntersecting(low.fills))
                weight = 1;
            else if (up.fills.IsIntersecting(low.lines))
                weight = 1;
            else if ((up.lineColour == mixed || up.lineColour != low.lineColour) && up.lines.IsIntersecting(low.lines))
                weight = 1;
            else if (up.all.IsIntersecting(low.all))
                weight = 0;
            if (weight >= 0)
                m_graph.Connect(up.layer, low.layer, weight);
        }
}

// Places a node once all nodes below it are placed, at the highest level its links demand. If B
// needs weight 1 over A, and C has weight 0 over B and 1 over A, the levels are A 0, B 1, C max(1
// + 0, 0 + 1) = 1. Links run from later to earlier layers only, so there is no cycle and every
// node is reached.
void GR_Merge::FindMinimalGeometry()
{
    std::map<Node*, std::size_t> remaining;
    std::map<Node*, int> level;
    std::vector<Node*> stack;
    for (Node* n : m_graph.m_nodes) {
        remaining[n] = n->m_below.size();
        level[n] = 0;
        if (n->m_below.empty())
            stack.push_back(n);
    }
    m_groups.clear();
    while (!stack.empty()) {
        Node* p = stack.back();
        stack.pop_back();
        p->m_visited = 1;
        const int lp = level[p];
        if (m_groups.size() < std::size_t(lp) + 1)
            m_groups.resize(std::size_t(lp) + 1);
        for (GR_Layer* layer : p->m_layers)
            m_groups[std::size_t(lp)].push_back(layer);
        for (auto const& [q, w] : p->m_above) {
            level[q] = std::max(level[q], lp + w);
            if (--remaining[q] == 0)
                stack.push_back(q);
        }
    }
    // The stack hands out nodes in no useful order. Sorting lets Merge move the strokes of lower
    // layers first, so those of upper layers arrive on top of them.
    for (auto& group : m_groups)
        std::sort(group.begin(), group.end(),
                  [this](GR_Layer* a, GR_Layer* b) { return m_order[a] < m_order[b]; });
}

void GR_Merge::Merge(StrokeMap* map)
{
    InitializeConstraintGraph();
    BuildConstraintGraph();
    FindMinimalGeometry();
    m_access.BeginOperations(1);
    for (auto const& group : m_groups) {
        const std::set<GR_Layer*> layers(group.begin(), group.end());
        GR_Layer* merged =
            m_access.CreateLayerAbove(GR_DrawingAccess::GetLayerType(layers), static_cast<UT_Node const*>(nullptr));
        if (!merged)
            continue;
        for (GR_Layer* layer : group) {
            // The strokes are listed first, because moving and erasing change the layer's own
            // stroke list during the loop.
            std::vector<GR_VectorStroke*> strokes;
            for (GR_VectorStroke* s : layer->GetStrokes())
                strokes.push_back(s);
            for (GR_VectorStroke* s : strokes) {
                if (map) {
                    const GR_StrokeData data = map->Convert(s);
                    GR_VectorStroke* copy = m_access.Insert(data, layer);
                    m_access.Move(copy, merged);
                    m_access.Erase(s);
                } else {
                    m_access.Move(s, merged);
                }
            }
        }
    }
    m_access.EndOperations(true);
    m_graph.Clear();
    m_groups.clear();
    m_order.clear();
}
