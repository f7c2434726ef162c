/*
 * Checks how drawings linked to a library template are found, brought up to the template's
 * version, and undone. The fixture builds one scene and one template, then links the drawings of
 * "Run" to that template with a version that differs from the current one. An update runs in two
 * steps that share a collection: CheckChangedDrawings fills it, and Update applies its entries and
 * returns the command that reverses them, or null when nothing was done. The tests compare digests
 * of the whole project around these steps, so a stray change to another level shows up too.
 */
#include "Service/Commands/DC_UpdateFromTemplate.h"

#include "Service/DragDrop/Cells/DD_CellItrDragAdapter.h"
#include "Service/DragDrop/DD_DragData.h"
#include "Service/DragDrop/DD_DragLevel.h"
#include "Service/DragDrop/DD_DrawingUpdateInfo.h"
#include "Service/DragDrop/Drops/DD_CellDrops.h"
#include "Service/Persistence/DB_FileIO.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Templates/QV_CatalogRootNode.h"
#include "Service/Templates/QV_TemplateNodes.h"
#include "Service/UtilitiesSrv/UT_ComplexCommand.h"
#include "TestSupport/Scene/ProjectHarness.h"

#include <gtest/gtest.h>

#include <memory>

using namespace SceneTests;

namespace {

// A template made from the level "Walk" (drawings A and B) in a library;
// the level "Run" holds drawings C and D that came from the template's A
// and B, in an older version.
class UpdateFromTemplateTest : public ::testing::Test
{
protected:
    // The project has to exist before the static pointer is set, and the template before "Run" can
    // be linked to it, because the links need the template's drawing ids and node id.
    UpdateFromTemplateTest()
    {
        DD_InstallCellDrops();
        DB_FileIO::setIdentityFile(UT_String(CVN_SOURCE_ROOT "/Resources/signing/default_identity.hex"));
        DB_FileIO::setCertificate(DB_FileIO::demoCertificate().c_str());
        project = BuildProject("scene Main\nvector Walk: A B\nvector Run: C D C\nvector Plain: E\nsound Voice:\n");
        CAnimationSetObj::s_pAS = project.get();
        scene = SceneNamed(*project, "Main");
        AS_SPCompositionOrder* order = scene->GetSPCompositionOrder();
        // Column 0 is the level "Walk", whose two cells A and B sit at frames 0 and 1, so the drag
        // data holds exactly what the template is made from.
        DD_CellItrDragAdapter walk(scene, order, {Column(0)}, 0, 1, DD_DragMode(false));
        node = static_cast<QV_QuorvaneTemplate*>(
            root.AddChild(std::make_unique<QV_QuorvaneTemplate>(&root, UT_String("Walk.qvx"), walk)));
        // The ids are read from the same drag data that built the template: frame 0 gives A's id,
        // which goes to C, and frame 1 gives B's, which goes to D.
        auto* sequence = static_cast<DD_DragSequence*>(walk.GetLevelList()->GetLevel(0)->GetSequence(0));
        AS_DrawingLevelObj& run = *DrawingLevelNamed(*scene, "Run");
        const char* names[] = {"C", "D"};
        for (int i = 0; i < 2; ++i) {
            auto* frame = static_cast<DD_DragFrame*>(sequence->GetFrame(i));
            run.GetDrawing(UT_String(names[i]))->SetTemplateId(frame->GetDrawingId(), node->GetId(), UT_Id(1));
        }
    }
    // This body runs before the members are destroyed, so the static pointer is cleared while the
    // project still exists and is not left dangling for the next test.
    ~UpdateFromTemplateTest() override
    {
        CAnimationSetObj::s_pAS = nullptr;
        DB_FileIO::setCertificate(nullptr);
        DB_FileIO::setIdentityFile(UT_String());
    }

    static AS_COVisIdx Column(int index) { return AS_COVisIdx(AS_COVisIdx::eGroup1, index); }
    // The iterator starts at frame 0 of column 1, the level "Run".
    AS_CellIterator Cells() const
    {
        AS_CellIterator it(scene, scene->GetSPCompositionOrder());
        it.SetCurrentPos(0, Column(1));
        return it;
    }
    UT_UndoRedoManager& Undo() const { return *project->GetUndoRedoManager(); }

    std::unique_ptr<CAnimationSetObj> project;
    CDopeSheetObj* scene = nullptr;
    QV_CatalogRootNode root{UT_String("Local")};
    // Owned by root, which received it through AddChild. Deleting the child leaves this pointer
    // dangling, so a test that does so must reset it.
    QV_QuorvaneTemplate* node = nullptr;
};

} // namespace

TEST_F(UpdateFromTemplateTest, template_ids_come_sorted_and_once_each)
{
    AS_DrawingLevelObj& run = *DrawingLevelNamed(*scene, "Run");
    // The node's id is in the list before the call, so a second copy must not be added. The
    // expected list is sorted here because the order of the node's id and 7 is not known
    // beforehand.
    std::vector<UT_Id> ids = {UT_Id(7), node->GetId()};
    DC_UpdateFromTemplate::GetTemplateIds(&run, ids);
    std::vector<UT_Id> expected = {UT_Id(7), node->GetId()};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ids, expected);
}

TEST_F(UpdateFromTemplateTest, the_drawings_of_one_template_are_checked_and_updated_once_and_undone)
{
    // The level whose drawings came from no template (id zero) and the
    // sound level are looked at and skipped.
    DC_UpdateFromTemplate update(project.get(), Cells(), {Column(1), Column(2), Column(3)});
    DD_DrawingUpdateInfoCol col(UT_String(), DD_DrawingUpdateInfoCol::eById);
    update.CheckChangedDrawings(col);
    ASSERT_EQ(col.GetInfos().size(), 2u) << "C and D, once each although C is exposed twice";
    EXPECT_EQ(col.GetTemplateLevelName(), UT_String("Walk"));
    for (const DD_DrawingUpdateInfo& info : col.GetInfos()) {
        EXPECT_FALSE(info.IsNewDrawing());
        EXPECT_EQ(info.GetTemplateId(), node->GetId());
    }

    const std::string before = Digest(*project);
    // Looks the drawing up anew on each call, so no drawing pointer is held across undo and redo.
    const auto drawingC = [&] { return DrawingLevelNamed(*scene, "Run")->GetDrawing(UT_String("C")); };
    const UT_Id oldVersion = drawingC()->GetTemplateVersionId();
    // Were the versions equal at the start, the version checks further down would pass without any
    // update.
    ASSERT_NE(oldVersion, node->GetVersionId());
    const std::string walkOnly = CellsOf(*DrawingLevelNamed(*scene, "Walk"));
    std::unique_ptr<UT_ComplexCommand> reverse(update.Update(col, false));
    ASSERT_TRUE(reverse);
    const std::string after = Digest(*project);
    EXPECT_NE(after, before);
    EXPECT_EQ(CellsOf(*DrawingLevelNamed(*scene, "Run")), "C D C") << "the cells stay";
    EXPECT_EQ(CellsOf(*DrawingLevelNamed(*scene, "Walk")), walkOnly);
    EXPECT_EQ(DrawingLevelNamed(*scene, "Run")->GetDrawing(UT_String("C"))->GetTemplateVersionId(),
              node->GetVersionId());

    // The change has already been made, so its reverse is recorded rather than executed, and
    // release hands the ownership over.
    Undo().AddUndo(reverse.release(), UT_String("Update Drawings"));
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(Digest(*project), before);
    // Undone, the drawings are out of date again; redone, up to date and
    // still taken from the template.
    EXPECT_EQ(drawingC()->GetTemplateVersionId(), oldVersion) << "undo gives the old template version back";
    ASSERT_TRUE(Undo().Redo());
    EXPECT_EQ(Digest(*project), after);
    EXPECT_EQ(drawingC()->GetTemplateVersionId(), node->GetVersionId());
    EXPECT_EQ(drawingC()->GetTemplateId(), node->GetId()) << "redo keeps the link to the template";
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(drawingC()->GetTemplateVersionId(), oldVersion);
    EXPECT_EQ(drawingC()->GetTemplateId(), node->GetId());
    ASSERT_TRUE(Undo().Redo());
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(Digest(*StoredAndLoaded(*project)), before);
}

TEST_F(UpdateFromTemplateTest, nothing_authorised_or_no_template_in_the_library_updates_nothing)
{
    DC_UpdateFromTemplate update(project.get(), Cells(), {Column(1)});
    DD_DrawingUpdateInfoCol col(UT_String(), DD_DrawingUpdateInfoCol::eById);
    update.CheckChangedDrawings(col);
    // The entries stay in the collection but none may be applied, so Update has to return null
    // rather than an empty command.
    for (DD_DrawingUpdateInfo& info : col.GetInfos())
        info.SetAuthorised(false);
    const std::string before = Digest(*project);
    EXPECT_EQ(update.Update(col, false), nullptr);
    EXPECT_EQ(Digest(*project), before);

    // The same update object is used again after the template is gone, so its check must look in
    // the library anew instead of relying on what it found before.
    root.DeleteChild(node);
    node = nullptr;
    DD_DrawingUpdateInfoCol gone(UT_String(), DD_DrawingUpdateInfoCol::eById);
    update.CheckChangedDrawings(gone);
    EXPECT_TRUE(gone.GetInfos().empty());
    EXPECT_EQ(update.Update(gone, false), nullptr);
    EXPECT_EQ(Digest(*project), before);
}
