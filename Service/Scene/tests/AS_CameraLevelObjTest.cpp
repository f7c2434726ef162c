/*
 * Checks a camera level's field of view, its stored bytes, and how it is moved, copied and
 * dropped. The field of view has two sources, a static value and a curve, and the constant flag
 * decides which one is read and whether the camera spans any frames. Curve frames count from the
 * camera's first frame, so moving the camera moves its animation too. The byte test fixes the
 * field order of the camera's own block, which Store writes after the inherited part.
 */
#include "Service/Scene/AS_CameraLevelObj.h"
#include "Service/Scene/tests/SceneTestLevel.h"

#include "Service/DragDrop/DD_DragData.h"
#include "Service/DragDrop/DD_DropMode.h"
#include "Service/Functions/CSpline.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Scene/tests/SceneBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// Copies the bit pattern with memcpy, as reading a double through an integer pointer would be
// undefined behaviour. The integer can then be appended as 8 bytes like the other fields.
void appendCameraDouble(Bytes& b, double v)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &v, 8);
    appendLE(b, bits, 8);
}

// A width or height of 0 asks for the default size, which the first test finds to be 640 by 480.
std::unique_ptr<AS_CameraLevelObj> NewCamera(int range = 10, int width = 0, int height = 0)
{
    return std::unique_ptr<AS_CameraLevelObj>(
        AS_CameraLevelObj::BuildCamera(UT_String("Camera"), 2002, range, width, height));
}

Bytes Stored(const AS_CameraLevelObj& camera)
{
    DB_MemFile mem;
    CPersistentStore out(&mem, false);
    camera.Store(out);
    return BytesOf(mem);
}

} // namespace

TEST(AS_CameraLevelObj, a_new_camera_and_its_field_of_view)
{
    auto camera = NewCamera(10, 0, 0);
    EXPECT_EQ(camera->GetWidth(), 640.0);
    EXPECT_EQ(camera->GetHeight(), 480.0);
    EXPECT_NEAR(camera->GetPositionFB(), 9326.2617, 1e-4);
    EXPECT_EQ(camera->GetFOVValueAt(0), 30.0);
    // The range of 10 given at construction is kept but not reported while the field of view is
    // constant, so the last frame equals the first. The curve exists all the same, with its last
    // point at frame 10 - 1 = 9.
    EXPECT_EQ(camera->Range(), 0) << "a constant field of view";
    EXPECT_EQ(camera->LastFrame(), camera->FirstFrame());
    ASSERT_NE(dynamic_cast<CSpline*>(camera->GetFOV()), nullptr);
    EXPECT_EQ(camera->GetFOV()->GetPointList().size(), 2u);
    EXPECT_EQ(camera->GetFOV()->GetPointList().back()->GetFrame(), 9.0);

    // Values are held between 10 and 150 degrees when read: 5 reads as 10, 170 as 150, and 45
    // passes unchanged.
    const struct
    {
        double set;
        double read;
    } rows[] = {{5, 10}, {170, 150}, {45, 45}};
    for (const auto& row : rows) {
        camera->SetStaticFOV(row.set);
        EXPECT_EQ(camera->GetFOVValueAt(3), row.read) << row.set;
    }

    // Clearing the flag brings the curve and the range into play: the last frame becomes 4 + 10 =
    // 14.
    camera->SetConstantFOV(false);
    camera->SetFirstFrame(4);
    EXPECT_EQ(camera->Range(), 10);
    EXPECT_EQ(camera->LastFrame(), 14);
    // The point sits at curve frame 5, which is scene frame 9. Its value 200 is accepted by the
    // curve and limited to 150 on reading, just like a static value.
    camera->GetFOV()->AddPoint(true, false, 5, 200, false);
    EXPECT_EQ(camera->GetFOVValueAt(9), 150.0) << "the curve at frame 9 - 4, clipped";
}

TEST(AS_CameraLevelObj, golden_bytes_of_the_camera_block_after_the_clonable_part)
{
    auto camera = NewCamera(10, 800, 600);
    // The arguments are EW, NS, FB, but the block stores NS first. Height likewise comes before
    // width, although BuildCamera takes the width first.
    camera->SetPosition(3, 2, 1000);
    camera->SetFirstFrame(6);
    Bytes block;
    appendCameraDouble(block, 2);    // NS
    appendCameraDouble(block, 3);    // EW
    appendCameraDouble(block, 1000); // FB
    appendCameraDouble(block, 600);
    appendCameraDouble(block, 800);
    block.push_back(1);
    appendCameraDouble(block, 30);
    // The curve's bytes are produced from the camera's own curve, so this pins where the curve
    // sits in the block, not how it is laid out.
    SceneBytes::Append(block, SceneBytes::Typed(*camera->GetFOV()));
    appendLE(block, 6, 4);
    appendLE(block, 10, 4);

    DB_MemFile mem;
    CPersistentStore out(&mem, false);
    camera->PropertyStore(out);
    ASSERT_EQ(BytesOf(mem), block);
    const Bytes whole = Stored(*camera);
    // Has to hold before the next line, which steps back from the end by the block's size and
    // would otherwise leave the buffer. It also shows that something precedes the block.
    ASSERT_GT(whole.size(), block.size());
    EXPECT_TRUE(std::equal(block.begin(), block.end(), whole.end() - long(block.size())));

    DB_MemFile in;
    Append(in, whole);
    CPersistentStore reader(&in, false);
    AS_CameraLevelObj read;
    read.Load(reader);
    // The name comes from the inherited part and the width from the camera block, so both halves
    // must have been read at the right positions.
    EXPECT_EQ(read.GetLevelName(), UT_String("Camera"));
    EXPECT_EQ(read.GetWidth(), 800.0);
    EXPECT_EQ(read.FirstFrame(), 6);
    EXPECT_EQ(Stored(read), whole) << "written again unchanged";
    EXPECT_TRUE(TruncationsAccepted(whole, [](CPersistentStore& s) {
                    AS_CameraLevelObj c;
                    c.Load(s);
                }).empty());
}

TEST(AS_CameraLevelObj, drops_move_the_first_frame_and_copies_take_the_camera_data)
{
    auto camera = NewCamera();
    camera->SetFirstFrame(3);
    const DD_DropMode mode;
    // Without an offset the drop is relative: 3 + 5 = 8. With one it is absolute: 5 + 2 = 7,
    // whatever the first frame was before.
    EXPECT_TRUE(camera->DropSequence(5, nullptr, mode));
    EXPECT_EQ(camera->FirstFrame(), 8) << "without an offset object the first frame moves by the drop's frame";
    const DD_DragOffset offset(2);
    EXPECT_TRUE(camera->DropSequence(5, &offset, mode));
    EXPECT_EQ(camera->FirstFrame(), 7);
    // The offset is the first frame less the frame the drag starts from, 7 - 4 = 3. Dropping it at
    // frame f puts the camera at f + 3, so it keeps its distance from the pointer.
    std::unique_ptr<DD_DragOffset> drag(camera->CreateSequence(4, DD_DragMode()));
    ASSERT_NE(drag, nullptr);
    EXPECT_EQ(drag->GetStartOffset(), 3);
    EXPECT_EQ(camera->CreateSequence(4, DD_DragMode(true, false, true)), nullptr);

    camera->SetPosition(1, 2, 3);
    camera->SetStaticFOV(50);
    std::unique_ptr<AS_ClonableLevel> copy(camera->Duplicate(UT_String("Camera 2"), 2009, false));
    auto* duplicate = dynamic_cast<AS_CameraLevelObj*>(copy.get());
    ASSERT_NE(duplicate, nullptr);
    EXPECT_NE(duplicate->GetCommon(), camera->GetCommon());
    EXPECT_EQ(duplicate->GetLevelName(), UT_String("Camera 2"));
    EXPECT_EQ(duplicate->GetPositionFB(), 3.0);
    EXPECT_EQ(duplicate->GetStaticFOV(), 50.0);
    EXPECT_EQ(duplicate->FirstFrame(), 7);
    // The values are equal but the curve is a separate object, so editing the duplicate's field of
    // view leaves the source alone.
    EXPECT_NE(duplicate->GetFOV(), camera->GetFOV());
    EXPECT_TRUE(duplicate->IsDuplicatable());
    EXPECT_FALSE(duplicate->IsClonable());

    // Carries the position and field of view into a camera that was never built by BuildCamera, so
    // the record alone must supply them.
    std::unique_ptr<DD_DragDataStore> record(camera->CreateLevelProperties());
    AS_CameraLevelObj target;
    target.DropProperties(PastHead(*record), false);
    EXPECT_EQ(target.GetPositionEW(), 1.0);
    EXPECT_EQ(target.GetStaticFOV(), 50.0);
}
