/*
 * Checks the adapter on a vector level whose three drawings cover four frames. It drags one
 * drawing, then the whole level, then a null drawing, and looks at the level list, the descriptors
 * and the frames of the sequence. The project is made the global current one before the first
 * adapter is built.
 */
#include "Service/DragDrop/Cells/DD_DrawingDragAdapter.h"

#include "Service/DragDrop/DD_DragData.h"
#include "Service/DragDrop/DD_DragDescriptor.h"
#include "Service/DragDrop/DD_DragLevel.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "TestSupport/Scene/ProjectHarness.h"

#include <gtest/gtest.h>

TEST(DrawingDragAdapter, one_drawing_or_every_drawing_of_a_level_as_one_dragged_level)
{
    std::unique_ptr<CAnimationSetObj> project = SceneTests::BuildProject("scene Main\nvector Walk: A B B C\n");
    CAnimationSetObj::s_pAS = project.get();
    CDopeSheetObj* scene = SceneTests::SceneNamed(*project, "Main");
    AS_DrawingLevelObj* walk = SceneTests::DrawingLevelNamed(*scene, "Walk");

    // B covers two frames of the column but is one drawing, so one frame is expected in the
    // sequence and a drag rectangle one frame high.
    const DD_DrawingDragAdapter one(scene, walk, walk->GetDrawing(UT_String("B")));
    ASSERT_NE(one.GetLevelList(), nullptr);
    ASSERT_NE(one.GetDescriptorList(), nullptr);
    EXPECT_EQ(one.GetLevelList()->GetName(), UT_String("Walk"));
    EXPECT_EQ(one.GetDescriptorList()->GetDragCompareInfo(), "VEC");
    ASSERT_EQ(one.GetLevelList()->CountLevel(), 1u);
    auto* sequence = dynamic_cast<DD_DragSequence*>(one.GetLevelList()->GetLevel(0)->GetSequence(0));
    ASSERT_NE(sequence, nullptr);
    ASSERT_EQ(sequence->GetFrameCount(), 1);
    EXPECT_EQ(static_cast<DD_DragFrame*>(sequence->GetFrame(0))->GetLabel(), UT_String("B"));
    long left = 0, top = 0, right = 0, bottom = 0;
    one.GetDescriptorList()->GetDragRectangle(left, top, right, bottom);
    EXPECT_EQ(bottom - top, 1);

    const DD_DrawingDragAdapter all(scene, walk);
    auto* every = dynamic_cast<DD_DragSequence*>(all.GetLevelList()->GetLevel(0)->GetSequence(0));
    ASSERT_NE(every, nullptr);
    EXPECT_EQ(every->GetFrameCount(), 3) << "A, B and C once each";

    // Through this constructor a null drawing gives a drag without parts, not a drag of the whole
    // level.
    const DD_DrawingDragAdapter none(scene, walk, nullptr);
    EXPECT_EQ(none.GetLevelList(), nullptr);
    // The project is destroyed when the test returns, so the global must let go of it first.
    CAnimationSetObj::s_pAS = nullptr;
}
