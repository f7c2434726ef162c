/*
 * Checks how a level that links to a media object is composed: the media's own scene ends up as
 * nested render data under a single entry of the outer scene. A stub node and a stub template
 * library supply that scene's content, so no template is loaded. The library registers itself as
 * the global instance and must be alive, with m_linkBack already set, before anything makes the
 * media build its scene. The second test covers a link that holds no media at all.
 */
#include "Service/Compositing/AS_DopeSheetCompositor.h"
#include "Service/Compositing/AS_DSComposeLevelAbstract.h"
#include "Service/Compositing/UR_Factory.h"
#include "Service/DragDrop/DD_DragFileDescriptor.h"
#include "Service/Scene/AS_DopeSheetLevelObjFactory.h"
#include "Service/Scene/AS_MediaLinkLevelObj.h"
#include "Service/Scene/AS_MediaObj.h"
#include "Service/Scene/AS_MediaSequence.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/AS_TemplateLibraryIntrf.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Templates/Nodes/QV_Node.h"
#include "Service/UtilitiesSrv/UT_SharedPtr.h"

#include <gtest/gtest.h>

namespace {

// Gives the media object a fixed identity and no file data; what the media scene contains comes
// from the library's drop instead.
class ComposeMediaNode : public QV_TemplateNode
{
public:
    UT_Id GetId() const override { return UT_Id::FromInt64(77); }
    UT_String GetName() const override { return UT_String("walk"); }
    UT_String GetFullDisplayName() const override { return UT_String("Global/walk"); }
    void FailToLoad() const override {}
    DD_DragFileDescriptor* CreateDragFileDescriptor() const override { return new DD_DragFileDescriptor(); }
    std::vector<unsigned char> CloneFileBuffer() const override { return {}; }
    UT_String GetFileExtension() const override { return UT_String(); }
};

// Drops one drawing level into a media scene and, when asked, a link back
// to the media object being built.
class ComposeMediaLibrary : public AS_TemplateLibraryIntrf
{
public:
    ComposeMediaLibrary() { _instance = this; }
    // Clearing the global pointer lets the next round of the loop register its own library and
    // leaves none dangling after the last.
    ~ComposeMediaLibrary() override { _instance = nullptr; }
    QV_Node* TryRecover(const UT_String&, bool) const override { return nullptr; }
    bool DropTemplateToDopeSheet(const QV_TemplateNode&, CDopeSheetObj& scene, AS_SPCompositionOrder&,
                                 CAnimationSetObj*, const DD_DragFileDescriptor&, const DD_DropMode&, AS_COVisIdx, int,
                                 bool) override
    {
        // The link back goes in ahead of the drawing, so the drawing is not the first level added
        // in that case. The index expected for it below is 0 all the same.
        if (m_linkBack) {
            AS_MediaLinkLevelObj* link = AS_MediaLinkLevelObj::BuildLevel(UT_String("back"), scene.GetNextLevelId());
            link->InsertSequence(AS_MediaSequence(m_linkBack, 0, 10, 0));
            scene.AddLevel(link);
        }
        m_drawing = AS_DopeSheetLevelObjFactory::_instance.CreateLevel(eVectorDrawingLevel, UT_String("D"),
                                                                        scene.GetNextLevelId(), 0);
        scene.AddLevel(m_drawing);
        return true;
    }

    // Neither pointer owns its object: m_linkBack is borrowed from the test's shared pointer, and
    // m_drawing remembers the level handed to the scene so that the test can compare against it.
    AS_MediaObj* m_linkBack = nullptr;
    AS_DopeSheetLevelObj* m_drawing = nullptr;
};

} // namespace

// Both rounds expect the same result, which shows that a scene reaching itself through a link
// neither recurses nor adds an entry.
TEST(AS_DSComposeMediaLinkLevel, a_media_link_composes_its_scene_flattened_into_nested_data)
{
    for (bool const linksBack : {false, true}) {
        char const* name = linksBack ? "a scene that links back to itself" : "a plain media scene";
        ComposeMediaLibrary library;
        ComposeMediaNode node;
        UT_SharedPtr<AS_MediaObj> media(new AS_MediaObj(node, 2147483647));
        if (linksBack)
            library.m_linkBack = media.get();

        CDopeSheetObj scene(1);
        AS_MediaLinkLevelObj* link = AS_MediaLinkLevelObj::BuildLevel(UT_String("M"), 2001);
        link->InsertSequence(AS_MediaSequence(media.get(), 0, 10, 0));
        scene.AddLevel(link);
        AS_DopeSheetCompositor compositor;
        AS_DopeSheetRenderData data;
        compositor.Compose(data, *scene.GetSPCompositionOrder(), 3, AS_NoLevelId, nullptr, false, false, false,
                           VL_ViewType::eCamera);

        // A fatal check, because the next line dereferences the first entry.
        ASSERT_EQ(data.GetRenderingList().size(), 1u) << name;
        AS_DopeSheetRenderData::LevelInfo const& entry = *data.GetRenderingList().begin();
        EXPECT_EQ(entry.m_level, link) << name;
        // The entry must carry data of its own; pointing at the outer data would mean the media
        // scene had not been nested.
        ASSERT_NE(entry.m_renderData, &data) << name;
        AS_DopeSheetRenderData const& nested = *entry.m_renderData;
        EXPECT_EQ(nested.GetSceneId(), 2147483647) << name;
        EXPECT_EQ(nested.GetFrame(), 3) << name << ": the media frame";
        ASSERT_EQ(nested.GetRenderingList().size(), 1u) << name << ": the link back gets no entry";
        // m_drawing is filled in by the drop, so it can be compared only once composing has built
        // the media scene.
        EXPECT_EQ(nested.GetRenderingList().begin()->m_level, library.m_drawing) << name;
        EXPECT_EQ(nested.GetRenderingList().begin()->m_index, 0) << name << ": renumbered by the flattening";

        AS_DopeSheetRenderData throughIterator;
        // Calls the strategy directly with another frame, 2 instead of 3, so a result left over
        // from the first compose would show up in the frame check.
        throughIterator.SetFrame(2);
        AS_DopeSheetRenderData::LevelInfo record;
        EXPECT_TRUE(UR_Factory::ComposeStrategy(eMediaLinkLevel, &compositor)->ComposeDM(link, &throughIterator, record))
            << name;
        ASSERT_NE(record.m_renderData, nullptr) << name;
        EXPECT_EQ(record.m_renderData->GetFrame(), 2) << name;
        // As the media manager does when the node goes: the scene that links
        // back holds its own media.
        media->NotifyNodeDeleted();
    }
}

TEST(AS_DSComposeMediaLinkLevel, a_link_without_media_under_the_frame_gives_nothing)
{
    CDopeSheetObj scene(1);
    // The level gets no sequence, so there is no media at frame 0 and even the link's own entry
    // must be absent.
    scene.AddLevel(AS_MediaLinkLevelObj::BuildLevel(UT_String("M"), 2001));
    AS_DopeSheetCompositor compositor;
    AS_DopeSheetRenderData data;
    compositor.Compose(data, *scene.GetSPCompositionOrder(), 0, AS_NoLevelId, nullptr, false, false, false,
                       VL_ViewType::eCamera);
    EXPECT_TRUE(data.GetRenderingList().empty());
}
