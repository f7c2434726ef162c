/*
 * Checks the placement matrices, stored bytes and cloning of an element level, and the delete rule
 * of the cell level interface. Matrix tests push single points through and compare coordinates.
 * Storage tests build the expected bytes by hand, compare them with what the element writes, then
 * read them into a second element.
 */
#include "Service/Scene/AS_BaseLevelElement.h"

#include "Service/Canvas/VS_Matrix.h"
#include "Service/Functions/C3DInterpolation.h"
#include "Service/Functions/CSpline.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Scene/AS_CellLevelInterface.h"
#include "Service/Scene/AS_CommonDrawingLevel.h"
#include "Service/Scene/AS_CommonPegLevel.h"
#include "Service/DragDrop/DD_DropMode.h"
#include "Service/Scene/tests/SceneBytes.h"
#include "TestSupport/Persistence/CvnTestBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

namespace {

// One id serves both the common drawing level and the element built on it.
std::unique_ptr<AS_BaseLevelElement> NewElement(DopeSheetLevelId id = 2001)
{
    return std::make_unique<AS_BaseLevelElement>(new AS_CommonVectorDrawingLevel(UT_String("Walk"), id), id,
                                                 eVectorDrawingLevel);
}

void ElementPoint(const VS_Matrix& m, double x, double y, double& outX, double& outY)
{
    m.TransformVector2D(x, y, &outX, &outY);
}

// A cell level that records what reaches its three-argument delete.
class DeleteRecordingLevel : public AS_CellLevelInterface
{
public:
    void CreateCells(int, bool, int) override {}
    // Frame and count are packed into one number, so 3 and 4 give 304, and the calls are added up.
    // Overriding this overload hides the base's others, hence the using declaration that follows.
    void DeleteCells(int frame, int count, const DD_DropMode&) override { deleted += frame * 100 + count; }
    using AS_CellLevelInterface::DeleteCells;
    int deleted = 0;
};

} // namespace

// Without scale or rotation the pivot moves cancel out. Along x they are 7, then -7 - 3 = -10,
// then 3 + 10 = 13, which leaves the offset of 10.
TEST(AS_BaseLevelElement, neutral_curves_and_offsets_give_a_pure_translation_whatever_the_pivots)
{
    auto element = NewElement();
    element->SetElementOffsetEW(10);
    element->SetElementOffsetNS(20);
    element->SetRotationPivot(C3DPoint(3, 4, 0));
    element->SetScalePivot(C3DPoint(-7, 2, 0));
    VS_Matrix m;
    element->GetMatrix(m, 3);
    VS_Matrix want;
    want.TranslateMatrix(10, 20, 0);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(m.m[i], want.m[i], 1e-6) << i;
}

TEST(AS_BaseLevelElement, scales_about_its_scale_pivot_and_a_zero_scale_counts_as_a_thousandth)
{
    auto element = NewElement();
    element->SetScalePivot(C3DPoint(5, 0, 0));
    element->SetElementScaleEW(2);
    VS_Matrix m;
    element->GetMatrix(m, 0);
    double x = 0;
    double y = 0;
    // Point 6 lies 1 to the right of the pivot at 5; doubled, that is 2, which gives 7. The y
    // coordinate is not scaled.
    ElementPoint(m, 6, 1, x, y);
    EXPECT_NEAR(x, 7, 1e-5);
    EXPECT_NEAR(y, 1, 1e-5);

    // The first scale and pivot are put back to neutral so that only the zero curve acts: 1000 *
    // 0.001 = 1.
    element->SetElementScaleEW(1);
    element->SetScalePivot(C3DPoint());
    element->SetPegScaleNS(std::make_unique<CSpline>(0.0f));
    element->GetMatrix(m, 0);
    ElementPoint(m, 0, 1000, x, y);
    EXPECT_NEAR(y, 1, 1e-4);
}

// The path climbs from (0, 0) at frame 0 to (0, 40) at frame 4, so frame 2 is at (0, 20). Turned
// along the path, (1, 0) becomes (0, 1) and lands on (0, 21); without the turn it lands on (1,
// 20).
TEST(AS_BaseLevelElement, only_the_full_matrix_turns_along_the_path)
{
    auto element = NewElement();
    element->SetKeyframeDuration(5);
    element->SetPegMotionPath(
        std::make_unique<C3DInterpolation>(C3DPoint(), 0, C3DPoint(0, 0, 0), 4, C3DPoint(0, 40, 0), false));
    element->SetRotationOrientedToPath(true);
    EXPECT_NEAR(element->GetPegOrientPathRotation(2), -90, 1e-4);
    double x = 0;
    double y = 0;
    VS_Matrix m;
    element->GetMatrix(m, 2);
    ElementPoint(m, 1, 0, x, y);
    EXPECT_NEAR(x, 0, 1e-4);
    EXPECT_NEAR(y, 21, 1e-4);
    // Both variants leave out the turn along the path and must agree with each other.
    for (int which = 0; which < 2; ++which) {
        if (which == 0)
            element->GetMatrixWithoutOrientRotation(m, 2);
        else
            element->GetTranslationRotationMatrix(m, 2);
        ElementPoint(m, 1, 0, x, y);
        EXPECT_NEAR(x, 1, 1e-4) << which;
        EXPECT_NEAR(y, 20, 1e-4) << which;
    }
}

TEST(AS_BaseLevelElement, stores_a_neutral_property_block_and_reads_its_placement_back)
{
    auto element = NewElement();
    element->SetRotationPivot(C3DPoint(1, 2, 3));
    element->SetScalePivot(C3DPoint(4, 5, 6));
    element->SetElementType(AS_BaseLevelElement::eElementBackground);
    element->SetElementOffsetEW(7);
    element->SetElementRotationAngle(30);
    element->SetElementScaleNS(0.5);
    element->SetElementProportionalScaling(true);

    // The rotation of 30, the scale of 0.5 and the proportional scaling set above do not show up
    // in this part, which holds neutral values in their place.
    Bytes want;
    for (float f : {0.f, 0.f, 0.f, 1.f, 2.f, 3.f, 4.f, 5.f, 6.f, 0.f, 0.f, 0.f})
        SceneBytes::AppendValue(want, f);
    appendLE(want, 0, 4);
    SceneBytes::AppendValue(want, 0.0);
    SceneBytes::AppendValue(want, 1.0);
    SceneBytes::AppendValue(want, 1.0);
    appendLE(want, 2, 4);
    want.push_back(0);
    // The peg's own block comes last and is taken from the element, not spelled out. The offset of
    // 7 appears nowhere before it, so it must travel in here.
    SceneBytes::Append(want, SceneBytes::Written([&](CPersistentStore& s) { element->PegPropertyStore(s); }));
    const Bytes block = SceneBytes::Written([&](CPersistentStore& s) { element->PropertyStore(s); });
    EXPECT_EQ(block, want);

    auto back = NewElement();
    SceneBytes::Read(block, [&](CPersistentStore& s) { back->PropertyLoad(s, false, true); });
    EXPECT_EQ(back->GetRotationPivot(), C3DPoint(1, 2, 3));
    EXPECT_EQ(back->GetScalePivot(), C3DPoint(4, 5, 6));
    EXPECT_EQ(back->GetElementType(), AS_BaseLevelElement::eElementBackground);
    EXPECT_DOUBLE_EQ(back->GetOffsetEW(), 7);
    // Proportional scaling was switched on before storing but comes back off, since the block does
    // not carry it.
    EXPECT_FALSE(back->GetProportionalScaling());
    // A block cut short must be noticed on loading, so the list of accepted truncations has to be
    // empty.
    EXPECT_TRUE(
        TruncationsAccepted(block, [](CPersistentStore& s) { NewElement()->PropertyLoad(s, false, true); }).empty());
}

TEST(AS_BaseLevelElement, the_body_head_holds_the_element_peg_as_a_shared_object)
{
    auto element = NewElement(2003);
    element->GetCommonPegLevel()->SetPegStaticRotation(15);
    Bytes want;
    appendLE(want, 2003, 4);
    appendString(want, u"");
    want.push_back(0);
    appendLE(want, 0, 4);
    // A two-byte 1 stands before each of the two shared objects, first the common level and then
    // the element peg.
    appendLE(want, 1, 2);
    SceneBytes::Append(want, SceneBytes::Typed(*element->GetCommon()));
    appendLE(want, 1, 2);
    SceneBytes::Append(want, SceneBytes::Typed(*element->GetCommonPegLevel()));
    const Bytes body = SceneBytes::Written([&](CPersistentStore& s) { element->Store(s); });
    EXPECT_EQ(body, want);

    // The receiving element starts without a common level, so what it holds afterwards comes from
    // the bytes. Storing it again must give the same bytes.
    AS_BaseLevelElement back(nullptr, eVectorDrawingLevel);
    SceneBytes::Read(body, [&](CPersistentStore& s) { back.Load(s); });
    EXPECT_EQ(back.GetLevelId(), 2003);
    EXPECT_DOUBLE_EQ(back.GetPegStaticRotation(), 15);
    EXPECT_EQ(SceneBytes::Written([&](CPersistentStore& s) { back.Store(s); }), want);

    // A shared object of another class where the element peg belongs.
    Bytes damaged(want.begin(), want.end() - SceneBytes::Typed(*element->GetCommonPegLevel()).size() - 2);
    // The peg's typed bytes and the two bytes before them were cut off. The same two-byte 1 goes
    // back in, followed by a drawing level, so the class of the object is what differs.
    appendLE(damaged, 1, 2);
    SceneBytes::Append(damaged, SceneBytes::Typed(AS_CommonVectorDrawingLevel(UT_String("X"), 5)));
    // Loading has to throw; the compared text stands for a run without an exception.
    EXPECT_NE(MessageOf([&] {
                  AS_BaseLevelElement level(nullptr, eVectorDrawingLevel);
                  SceneBytes::Read(damaged, [&](CPersistentStore& s) { level.Load(s); });
              }),
              "(no exception)");
}

TEST(AS_BaseLevelElement, clones_get_their_own_copy_of_the_element_peg_and_the_data_but_the_spare_point)
{
    auto element = NewElement();
    element->SetRotationPivot(C3DPoint(1, 1, 0));
    element->SetDeformable(false);
    element->SetFirstkeyframe(4);
    element->SetElementRotationAngle(12);
    // The clone is handed the original's peg, so the pointer check below proves that cloning
    // replaced it with a separate copy holding the same rotation.
    AS_BaseLevelElement clone(element->GetCommon(), 2002, eVectorDrawingLevel, element->GetCommonPegLevel());
    element->CloneCore(&clone);
    element->CloneData(&clone);
    EXPECT_NE(clone.GetCommonPegLevel(), element->GetCommonPegLevel());
    EXPECT_DOUBLE_EQ(clone.GetPegStaticRotation(), 12);
    EXPECT_EQ(clone.GetFirstKeyframe(), 4);
    EXPECT_EQ(clone.GetRotationPivot(), C3DPoint(1, 1, 0));
    EXPECT_FALSE(clone.IsDeformable());
    EXPECT_EQ(clone.GetDecoratedLevelName(), UT_String("Walk(1)"));
}

TEST(AS_CellLevelInterface, the_four_argument_delete_leaves_cells_alone_for_delete_kind_2)
{
    DeleteRecordingLevel level;
    DD_DropMode mode;
    mode.SetDeleteKind(2);
    // With kind 2 the call must not reach the three-argument delete, so the sum stays 0. With kind
    // 0 it gets through once.
    level.DeleteCells(3, 4, mode, 0);
    EXPECT_EQ(level.deleted, 0);
    mode.SetDeleteKind(0);
    level.DeleteCells(3, 4, mode, 0);
    EXPECT_EQ(level.deleted, 304);
    // For kind 0 the range keeps the requested count of 4.
    EXPECT_EQ(level.ComputeDeleteCellsRange(3, 4, mode, 9), 4);
}
