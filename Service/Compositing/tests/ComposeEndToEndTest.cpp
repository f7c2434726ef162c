#include "Service/Compositing/AS_DopeSheetCompositor.h"
#include "Service/DragDrop/DD_DragFileDescriptor.h"
#include "Service/Effects/FX_Effects.h"
#include "Service/Scene/AS_BaseLevelElement.h"
#include "Service/Scene/AS_DopeSheetLevelObjFactory.h"
#include "Service/Scene/AS_EffectLevel.h"
#include "Service/Scene/AS_MediaLinkLevelObj.h"
#include "Service/Scene/AS_MediaObj.h"
#include "Service/Scene/AS_MediaSequence.h"
#include "Service/Scene/AS_PegLevelBase.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/AS_TemplateLibraryIntrf.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Templates/Nodes/QV_Node.h"
#include "Service/UtilitiesSrv/UT_SharedPtr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class EndToEndNode : public QV_TemplateNode
{
public:
    UT_Id GetId() const override { return UT_Id::FromInt64(91); }
    UT_String GetName() const override { return UT_String("walk"); }
    UT_String GetFullDisplayName() const override { return UT_String("Global/walk"); }
    void FailToLoad() const override {}
    DD_DragFileDescriptor* CreateDragFileDescriptor() const override { return new DD_DragFileDescriptor(); }
    std::vector<unsigned char> CloneFileBuffer() const override { return {}; }
    UT_String GetFileExtension() const override { return UT_String(); }
};

class EndToEndLibrary : public AS_TemplateLibraryIntrf
{
public:
    EndToEndLibrary() { _instance = this; }
    ~EndToEndLibrary() override { _instance = nullptr; }
    QV_Node* TryRecover(const UT_String&, bool) const override { return nullptr; }
    bool DropTemplateToDopeSheet(const QV_TemplateNode&, CDopeSheetObj& scene, AS_SPCompositionOrder&,
                                 CAnimationSetObj*, const DD_DragFileDescriptor&, const DD_DropMode&, AS_COVisIdx, int,
                                 bool) override
    {
        scene.AddLevel(AS_DopeSheetLevelObjFactory::_instance.CreateLevel(eVectorDrawingLevel, UT_String("walk"),
                                                                           scene.GetNextLevelId(), 0));
        return true;
    }
};

// A scene of every group kind: drawings under a peg, a skeleton with its
// bone and skin groups, a clip, a drop shadow and a media link.
class EndToEndScene
{
public:
    EndToEndScene()
        : m_media(new AS_MediaObj(m_node, 2147483647))
    {
        Add("peg", ePegLevel, 1);
        dynamic_cast<AS_PegLevelBase&>(*m_levels.back().level).SetOffsetEW(100.0);
        AddVector("A", 2, 30.0);
        AddVector("B", 2, 30.0003);
        Add("skeleton", eSkeletonLevel, 1);
        Add("bones", eParameterGroupLevel, 2);
        Add("bone", eBoneLevel, 3);
        Add("skin", eParameterGroupLevel, 2);
        AddVector("C", 3, 5.0);
        AddLevel("clip", AS_EffectLevel::BuildLevel(UT_String("clip"), NextId(), new FX_ClipEffect), 1);
        AddVector("mask", 2, 20.0);
        AddLevel("shadow", AS_EffectLevel::BuildLevel(UT_String("shadow"), NextId(), new FX_DropShadow), 1);
        AddVector("E", 2, -10.0);
        auto* link = AS_MediaLinkLevelObj::BuildLevel(UT_String("media"), NextId());
        link->InsertSequence(AS_MediaSequence(m_media.get(), 0, 24, 0));
        AddLevel("media", link, 1);

        for (auto it = m_levels.rbegin(); it != m_levels.rend(); ++it)
            m_scene.AddLevel(it->level);
        AS_SPCompositionOrder& order = *m_scene.GetSPCompositionOrder();
        std::vector<AS_DopeSheetLevelObj*> parents;
        for (Named const& named : m_levels) {
            parents.resize(std::size_t(named.depth));
            parents.back() = named.level;
            if (named.depth > 1)
                order.ChangeParent(order.GetIdxFromLevelId(named.level->GetLevelId()),
                                   order.GetIdxFromLevelId(parents[parents.size() - 2]->GetLevelId()));
        }
    }

    AS_SPCompositionOrder& Order() { return *m_scene.GetSPCompositionOrder(); }
    std::string NameOf(AS_DopeSheetLevelObj const* level) const
    {
        for (Named const& named : m_levels)
            if (named.level == level)
                return named.name;
        return level ? "?" : "-";
    }

private:
    struct Named
    {
        std::string name;
        AS_DopeSheetLevelObj* level;
        int depth;
    };
    DopeSheetLevelId NextId() { return m_nextId++; }
    void AddLevel(char const* name, AS_DopeSheetLevelObj* level, int depth) { m_levels.push_back({name, level, depth}); }
    void Add(char const* name, AS_DopeSheetLevelType kind, int depth)
    {
        AddLevel(name, AS_DopeSheetLevelObjFactory::_instance.CreateLevel(kind, UT_String(name), NextId(), 24), depth);
    }
    void AddVector(char const* name, int depth, double z)
    {
        Add(name, eVectorDrawingLevel, depth);
        static_cast<AS_BaseLevelElement&>(*m_levels.back().level).SetElementOffsetFB(z);
    }

    EndToEndLibrary m_library;
    EndToEndNode m_node;
    UT_SharedPtr<AS_MediaObj> m_media;
    CDopeSheetObj m_scene{1};
    std::vector<Named> m_levels;
    DopeSheetLevelId m_nextId = 2001;
};

struct Row
{
    std::string level;
    unsigned prime;
    float depth;
    int index;
    bool operator==(Row const&) const = default;
};

std::ostream& operator<<(std::ostream& out, Row const& row)
{
    return out << "(" << row.level << ", " << row.prime << ", " << row.depth << ", " << row.index << ")";
}

std::vector<Row> RowsOf(EndToEndScene const& scene, AS_DopeSheetRenderData const& data)
{
    std::vector<Row> rows;
    for (auto const& entry : data.GetRenderingList())
        rows.push_back({scene.NameOf(entry.m_level), entry.CalculatePrimeOrder(), entry.QuantisedDepth(),
                        entry.m_index});
    return rows;
}

} // namespace

TEST(ComposeEndToEnd, a_scene_of_every_group_kind_composes_into_its_render_order)
{
    EndToEndScene scene;
    AS_DopeSheetCompositor compositor;
    AS_DopeSheetRenderData data;
    for (int frame : {0, 12}) {
        compositor.Compose(data, scene.Order(), frame, AS_NoLevelId, nullptr, false, false, false,
                           VL_ViewType::eCamera);
        // Prime order 1 by depth (A and B tie at 30: the larger index first),
        // then skeleton and bone by index; the peg shows only in scene planning.
        std::vector<Row> const expected{
            {"shadow", 1, -10.0f, 10}, {"media", 1, 0.0f, 12}, {"C", 1, 5.0f, 7},   {"clip", 1, 20.0f, 8},
            {"B", 1, 30.0f, 2},        {"A", 1, 30.0f, 1},     {"bone", 5, 0.0f, 5}, {"skeleton", 5, 0.0f, 3},
        };
        EXPECT_EQ(RowsOf(scene, data), expected) << "frame " << frame;
        for (auto const& entry : data.GetRenderingList()) {
            std::string const name = scene.NameOf(entry.m_level);
            if (name == "clip")
                EXPECT_EQ(RowsOf(scene, *entry.m_renderData), (std::vector<Row>{{"mask", 1, 20.0f, 9}}));
            if (name == "shadow")
                EXPECT_EQ(RowsOf(scene, *entry.m_renderData), (std::vector<Row>{{"E", 1, -10.0f, 11}}));
            if (name == "media")
                EXPECT_EQ(RowsOf(scene, *entry.m_renderData), (std::vector<Row>{{"?", 1, 0.0f, 0}}));
        }
    }
}
