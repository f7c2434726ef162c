/*
 * Tests the drag made from a media object, the installing of the cell drag services, and the rules
 * for dropping cells on columns. The drop tables pass CanDrop compare codes, three letters a
 * column such as VEC or PEG, and check the answer. The last test derives such codes from the
 * columns of a built scene. The install test sets global pointers and clears them again before it
 * ends.
 */
#include "Service/DragDrop/Cells/DD_CellDragServices.h"

#include "Service/DragDrop/Cells/DD_CellItrDragAdapter.h"
#include "Service/DragDrop/DD_DragData.h"
#include "Service/DragDrop/DD_DragDescriptor.h"
#include "Service/DragDrop/DD_DragLevel.h"
#include "Service/Scene/AS_DopeSheetLevelObjFactory.h"
#include "Service/Scene/AS_MediaObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_SharedPtr.h"
#include "TestSupport/Scene/MediaTestSupport.h"
#include "TestSupport/Scene/ProjectHarness.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <set>

TEST(DD_CreateMediaDragObjImpl, a_media_objects_drag_carries_every_drawing_of_each_drawing_column_over_all_frames)
{
    MediaTestLibrary library(
        [](const MediaTestNode&, CDopeSheetObj& scene) {
            // Walk shows B twice around a gap, so the frames outnumber the drawings; Back adds a
            // second column of another kind.
            SceneTests::AddToScene(scene, "vector Walk: A B _ B C\nimage Back: X\n");
            return true;
        });
    MediaTestNode node(41, "walk cycle", "Global/walk cycle");
    UT_SharedPtr<AS_MediaObj> media(new AS_MediaObj(node, AS_DopeSheetId(900)));
    DD_CreateMediaDragObjImpl maker;
    std::unique_ptr<DD_DragObject> drag(maker.GetDragObject(media.get()));
    auto* cells = dynamic_cast<DD_CellItrDragAdapter*>(drag.get());
    ASSERT_NE(cells, nullptr);
    ASSERT_NE(cells->GetDescriptorList(), nullptr);
    // One code for each column in column order: VEC for the vector one, BMP for the image one.
    EXPECT_EQ(cells->GetDescriptorList()->GetDragCompareInfo(), "VECBMP");
    long left = 0, top = 0, right = 0, bottom = 0;
    cells->GetDescriptorList()->GetDragRectangle(left, top, right, bottom);
    EXPECT_EQ(top, 0);
    // The rectangle's height counts frames, so it has to equal the length of the media's scene.
    EXPECT_EQ(bottom - top, media->GetLength()) << "the whole scene";
    DD_DragLevelList* levels = cells->GetLevelList();
    ASSERT_NE(levels, nullptr);
    ASSERT_EQ(levels->CountLevel(), 2u);
    auto* walk = dynamic_cast<DD_DragSequence*>(levels->GetLevel(0)->GetSequence(0));
    ASSERT_NE(walk, nullptr);
    std::set<std::string> labels;
    // The set drops repeats, so this checks which drawings came along and not how many frames show
    // them. An empty frame fails the cast and is passed over.
    for (int i = 0; i < walk->GetFrameCount(); ++i)
        if (auto* frame = dynamic_cast<DD_DragFrame*>(walk->GetFrame(i)))
            labels.insert(frame->GetLabel().utf8());
    EXPECT_EQ(labels, (std::set<std::string>{"A", "B", "C"}));

    // No scene, no drag.
    MediaTestNode empty(42, "nothing", "Global/nothing", 0);
    // A callback that answers false leaves the media object without a scene.
    MediaTestLibrary refusing([](const MediaTestNode&, CDopeSheetObj&) { return false; });
    UT_SharedPtr<AS_MediaObj> none(new AS_MediaObj(empty, AS_DopeSheetId(901)));
    EXPECT_EQ(maker.GetDragObject(none.get()), nullptr);
    EXPECT_EQ(maker.GetDragObject(nullptr), nullptr);
}

TEST(DD_InstallCellDragServices, installs_the_file_kinds_and_the_media_drag_maker)
{
    DD_InstallCellDragServices();
    // The casts check which classes were installed, not merely that the pointers are set.
    EXPECT_NE(dynamic_cast<const DD_SceneFileKinds*>(DD_FileKinds::Get()), nullptr);
    EXPECT_NE(dynamic_cast<DD_CreateMediaDragObjImpl*>(DD_CreateMediaDragObjInterface::_instance), nullptr);
    EXPECT_TRUE(DD_FileKinds::Get()->IsMovieExtension(UT_String("SWF")));
    EXPECT_FALSE(DD_FileKinds::Get()->IsTemplateExtension(UT_String())) << "no template extension configured";
    // Both pointers are global and outlive this test, so they are cleared for the tests that
    // follow.
    DD_FileKinds::InstallFileKinds(nullptr);
    DD_CreateMediaDragObjInterface::_instance = nullptr;
}

TEST(DD_CellItrDragAdapter, can_drop_with_one_target_column_follows_its_table)
{
    // A refusal is an answer with no drop kind left.
    DD_DropMode copied;
    copied.SetDrop(DD_DropMode::eCopy, true);
    // Starts as a copy of the allowed mode, so the link set next is the one difference behind the
    // refusal.
    DD_DropMode linked = copied;
    linked.SetDrop(DD_DropMode::eLink, true);
    const struct
    {
        const char* name;
        DD_DropMode mode;
        const char* source;
        const char* target;
        // Counted from 0 in steps of three letters: column 1 of SNDVEC starts at letter 3 and
        // reads VEC, while column 2 of VECBMP would start at letter 6, past the end.
        int column;
        bool allowed;
        bool pegToVec;
        bool vecToPeg;
    } rows[] = {
        {"a link is refused", linked, "VEC", "VEC", 0, false, false, false},
        {"target codes shorter than one column", copied, "VEC", "VE", 0, false, false, false},
        {"the column past the codes", copied, "VEC", "VECBMP", 2, false, false, false},
        {"peg cells onto a drawing column", copied, "PEG", "VEC", 0, true, true, false},
        {"drawing cells onto a peg column", copied, "VEC", "PEG", 0, true, false, true},
        {"bitmap cells onto the drawing column of several", copied, "BMP", "SNDVEC", 1, true, false, false},
        {"two columns that begin at the target", copied, "VECBMP", "SNDVECBMP", 1, true, false, false},
        {"a sound onto a drawing column", copied, "SND", "VEC", 0, false, false, false},
    };
    for (const auto& row : rows) {
        const DD_DropMode answer = DD_CellItrDragAdapter::CanDrop(row.mode, row.source, row.target,
                                                                  AS_COVisIdx(AS_COVisIdx::eGroup1, row.column));
        EXPECT_EQ(answer.IsDrop(), row.allowed) << row.name;
        // A refused drop has no meaningful direction, so the remaining flags are compared for
        // allowed rows only.
        if (!row.allowed)
            continue;
        EXPECT_EQ(answer.IsPegToVec(), row.pegToVec) << row.name;
        EXPECT_EQ(answer.IsVecToPeg(), row.vecToPeg) << row.name;
        // Peg cells onto a drawing column carry the functions, not the drawing cells.
        EXPECT_EQ(answer.IsFunction(DD_DropMode::eCells), !row.pegToVec) << row.name;
    }
}

// Here the target is a list of columns instead of one starting column. Their codes are joined in
// the order of the list and compared with the source: columns 1 and 0 of PEGVECVEC read VECPEG,
// which takes a VECPEG source.
TEST(DD_CellItrDragAdapter, can_drop_onto_several_columns_joins_their_codes_in_column_order)
{
    DD_DropMode copied;
    copied.SetDrop(DD_DropMode::eCopy, true);
    DD_DropMode linked = copied;
    linked.SetDrop(DD_DropMode::eLink, true);
    // Keeps the indexes in the given order and checks none of them, so a row can name a column the
    // target does not have. Index 5 of PEGVEC adds no code, which leaves one VEC against a source
    // of two.
    const auto at = [](std::initializer_list<int> indexes) {
        AS_COVisIdxCol columns;
        for (int i : indexes)
            columns.push_back(AS_COVisIdx(AS_COVisIdx::eGroup1, i));
        return columns;
    };
    const struct
    {
        const char* name;
        DD_DropMode mode;
        const char* source;
        const char* target;
        AS_COVisIdxCol columns;
        bool allowed;
    } rows[] = {
        {"a link is refused", linked, "VEC", "VEC", at({0}), false},
        {"target codes shorter than one column", copied, "VEC", "VE", at({0}), false},
        {"two drawing columns onto the two after a peg", copied, "VECVEC", "PEGVECVEC", at({1, 2}), true},
        {"two drawing columns onto the last one only", copied, "VECVEC", "PEGVECVEC", at({2}), false},
        {"columns taken in the order given", copied, "VECPEG", "PEGVECVEC", at({1, 0}), true},
        {"a column past the codes counts for nothing", copied, "VECVEC", "PEGVEC", at({1, 5}), false},
        {"peg cells onto one drawing column", copied, "PEG", "VEC", at({0}), true},
        {"drawing cells onto one peg column", copied, "VEC", "PEG", at({0}), true},
        {"bitmap cells onto a scene of one drawing column", copied, "BMP", "VEC", at({0}), true},
        {"bitmap cells onto a drawing column among others", copied, "BMP", "SNDVEC", at({1}), false},
        {"a sound onto a drawing column", copied, "SND", "SNDVEC", at({1}), false},
    };
    // The two forms of CanDrop can differ on the same drop: BMP onto column 1 of SNDVEC is refused
    // here with a list, yet allowed in the one-column table above.
    for (const auto& row : rows)
        EXPECT_EQ(DD_CellItrDragAdapter::CanDrop(row.mode, row.source, row.target, row.columns).IsDrop(), row.allowed)
            << row.name;
    // With one column, the one-column rule lets a single drawing land on
    // either drawing column after the peg, and two only from the first.
    EXPECT_TRUE(
        DD_CellItrDragAdapter::CanDrop(copied, "VEC", "PEGVECVEC", AS_COVisIdx(AS_COVisIdx::eGroup1, 1)).IsDrop());
    EXPECT_TRUE(
        DD_CellItrDragAdapter::CanDrop(copied, "VEC", "PEGVECVEC", AS_COVisIdx(AS_COVisIdx::eGroup1, 2)).IsDrop());
    // From column 1 the target still reads VECVEC, enough for both source columns. From column 2
    // only one VEC is left, so the next check expects a refusal.
    EXPECT_TRUE(
        DD_CellItrDragAdapter::CanDrop(copied, "VECVEC", "PEGVECVEC", AS_COVisIdx(AS_COVisIdx::eGroup1, 1)).IsDrop());
    EXPECT_FALSE(
        DD_CellItrDragAdapter::CanDrop(copied, "VECVEC", "PEGVECVEC", AS_COVisIdx(AS_COVisIdx::eGroup1, 2)).IsDrop());
}

TEST(DD_CellItrDragAdapter, the_compare_codes_of_columns_are_their_kinds_three_letters_each_in_column_order)
{
    // The project text gives four columns; the skeleton, bone and media link columns are added
    // through the factory below.
    std::unique_ptr<CAnimationSetObj> project =
        SceneTests::BuildProject("scene Main\npeg P: rot 0=0\nvector V: A\nsound S:\npage B: P\n");
    CDopeSheetObj& scene = *SceneTests::SceneNamed(*project, "Main");
    const auto add = [&](AS_DopeSheetLevelType kind, const char* name) {
        scene.AddLevel(
            AS_DopeSheetLevelObjFactory::_instance.CreateLevel(kind, UT_String(name), scene.GetNextLevelId()), false);
    };
    add(eSkeletonLevel, "K");
    add(eBoneLevel, "N");
    add(eMediaLinkLevel, "M");
    AS_SPCompositionOrder& order = *scene.GetSPCompositionOrder();
    // Levels were added after the project was built, so the visible order is brought up to date
    // before any index is looked up in it.
    order.UpdateVisibleLevels();
    // Turns level names into visible indexes, in the order named. That is how S before P can give
    // SNDPEG although P comes first in the scene.
    const auto at = [&](std::initializer_list<const char*> names) {
        AS_COVisIdxCol columns;
        for (const char* name : names)
            columns.push_back(
                order.GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, SceneTests::LevelNamed(scene, name)->GetLevelId()));
        return columns;
    };
    // A skeleton column shares the code PEG with a peg column, so the codes alone cannot tell the
    // two apart.
    const struct
    {
        std::initializer_list<const char*> columns;
        const char* codes;
    } rows[] = {
        {{"P", "V", "S"}, "PEGVECSND"}, {{"S", "P"}, "SNDPEG"}, {{"K"}, "PEG"}, {{"B"}, "PAG"}, {{"N", "M"}, "BONMML"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(DD_CellItrDragAdapter::CreateCompareInfo(order, at(row.columns)), row.codes) << row.codes;
    // Even a null level gets a code of three letters, the same width as the others.
    EXPECT_EQ(DD_CellItrDragAdapter::CompareCode(nullptr), "UNK");
}
