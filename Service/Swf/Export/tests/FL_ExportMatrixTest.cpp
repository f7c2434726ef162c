/*
 * Checks the matrices that carry a drawing into frame space, where the frame is 1 wide, 1 / aspect
 * high and y grows downwards. The frame mapping, the unnormaliser and the perspective divide are
 * tested alone, then the matrix built for a default view. At 640 x 480 the frame is 0.75 high and
 * its centre is (0.5, 0.375).
 */
#include "Service/Swf/Export/FL_ExportMatrix.h"

#include "Service/Compositing/VL_View.h"
#include "Service/Swf/Model/FL_Matrix.h"

#include <gtest/gtest.h>

TEST(FL_ExportMatrix, the_frame_mapping_puts_the_projection_square_on_the_frame)
{
    // 4:3: the frame is 1 x 0.75, F's y offset 0.375.
    const VS_Matrix f = FL_ExportMatrix::FrameMapping(640.0 / 480.0);
    EXPECT_FLOAT_EQ(f.m[0], 0.5f);
    EXPECT_FLOAT_EQ(f.m[5], -0.375f);
    EXPECT_FLOAT_EQ(f.m[12], 0.5f);
    EXPECT_FLOAT_EQ(f.m[13], 0.375f);
    double x = 0;
    double y = 0;
    // x becomes 0.5x + 0.5 and y becomes -0.375y + 0.375, so (-1, 1) lands on (0, 0).
    f.TransformVector2D(-1, 1, &x, &y);
    EXPECT_NEAR(x, 0, 1e-6) << "top left";
    EXPECT_NEAR(y, 0, 1e-6);
    f.TransformVector2D(1, -1, &x, &y);
    EXPECT_NEAR(x, 1, 1e-6) << "bottom right";
    EXPECT_NEAR(y, 0.75, 1e-6);
}

TEST(FL_ExportMatrix, the_unnormaliser_undoes_the_normalising_matrix)
{
    const double aspect = 640.0 / 480.0;
    VS_Matrix n;
    n.ScaleMatrix(0.0002f, -0.0002f, 1.0f);
    n.Translate(0.5f, float(0.5 / aspect), 0.0f);
    const VS_Matrix round = n * FL_ExportMatrix::Unnormaliser(aspect);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(round.m[i], VS_Matrix().m[i], 1e-4) << i;
}

TEST(FL_ExportMatrix, an_entry_behind_the_camera_is_not_placed)
{
    struct Case
    {
        float w;
        bool placed;
    };
    // The limit is w = 0.05, itself still placed. Zero and negative w give null.
    const Case cases[] = {{1.0f, true}, {0.05f, true}, {0.049f, false}, {0.0f, false}, {-2.0f, false}};
    for (const Case& c : cases) {
        VS_Matrix r;
        // Each entry is scaled by w, so dividing by w must give the same result in every placed
        // case: 0.1 / 0.05 = 2.
        r.m[0] = 2.0f * c.w;
        r.m[12] = 0.5f * c.w;
        r.m[15] = c.w;
        const std::unique_ptr<flaMatrix> m = FL_ExportMatrix::FromProjection(r);
        EXPECT_EQ(m != nullptr, c.placed) << c.w;
        if (m) {
            EXPECT_NEAR(m->a, 2.0f, 1e-5);
            EXPECT_NEAR(m->tx, 0.5f, 1e-5);
        }
    }
}

TEST(FL_ExportMatrix, the_drawing_view_maps_the_field_centre_to_the_frame_centre)
{
    const double aspect = 640.0 / 480.0;
    FL_ExportMatrix matrices(nullptr, nullptr, aspect);
    VL_DrawingView view;
    // The normalised drawing space's centre is the model origin.
    const std::unique_ptr<flaMatrix> m = matrices.BuildMatrix(VS_Matrix(), view);
    ASSERT_NE(m, nullptr);
    // Sends the centre (0.5, 0.375) through the matrix as x' = ax + cy + tx and expects it back
    // within 0.02.
    EXPECT_NEAR(m->tx + m->a * 0.5f + m->c * float(0.5 / aspect), 0.5f, 0.02f);
    EXPECT_NEAR(m->ty + m->b * 0.5f + m->d * float(0.5 / aspect), float(0.5 / aspect), 0.02f);
}
