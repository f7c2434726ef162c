/*
 * Checks matrix and vector arithmetic against values worked out beforehand. A matrix keeps its
 * sixteen values in m with the translation in m[12] to m[14], so points multiply from the left, as
 * rows. Products and inverses are written into the object the method is called on, and an inverse
 * that fails has to leave that object as it was.
 */
#include "Service/Canvas/Software/SR_Matrix.h"

#include "Service/Canvas/VS_Matrix.h"

#include <gtest/gtest.h>

namespace {
void ExpectMatrixNear(const SR_Matrix& a, const SR_Matrix& b)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(a.m[i], b.m[i], 1e-12) << "element " << i;
}
} // namespace

TEST(SR_Matrix, ConstructorsByMode)
{
    const SR_Matrix scale(SR_Matrix::eScale, 2, 3, 4);
    EXPECT_EQ(scale.m[0], 2);
    EXPECT_EQ(scale.m[5], 3);
    EXPECT_EQ(scale.m[10], 4);
    EXPECT_EQ(scale.m[15], 1);
    EXPECT_EQ(scale.m[12], 0);
    const SR_Matrix move(SR_Matrix::eTranslation, 5, 6, 7);
    EXPECT_EQ(move.m[0], 1);
    EXPECT_EQ(move.m[12], 5);
    EXPECT_EQ(move.m[13], 6);
    EXPECT_EQ(move.m[14], 7);
}

TEST(SR_Matrix, InverseOfScale)
{
    SR_Matrix inverse;
    ASSERT_TRUE(inverse.MatrixInverse(SR_Matrix(SR_Matrix::eScale, 2, 4, 1)));
    ExpectMatrixNear(inverse, SR_Matrix(SR_Matrix::eScale, 0.5, 0.25, 1));
}

TEST(SR_Matrix, InverseOfGeneralMatrixRoundTrips)
{
    SR_Matrix m;
    // The 0.01 in m[3] makes w depend on x, so an inverse that took the last column for 0, 0, 0, 1
    // would fail here.
    const double values[16] = {2, 1, 0, 0.01, -1, 3, 0.5, 0, 0, 0.25, 1, 0, 7, -2, 3, 1};
    for (int i = 0; i < 16; ++i)
        m.m[i] = values[i];
    SR_Matrix inverse, product;
    ASSERT_TRUE(inverse.MatrixInverse(m));
    product.MatrixMult(m, inverse);
    ExpectMatrixNear(product, SR_Matrix());
}

TEST(SR_Matrix, TinyRowIsSingularAndLeavesTargetAlone)
{
    SR_Matrix m;
    m.m[1] = m.m[5] = m.m[9] = m.m[13] = 0;
    // Row 0 stays 1, 0, 0, 0, so row 1 alone makes the matrix singular.
    m.m[0] = 1;
    // Row 1 of the four consecutive values: all below 1e-18.
    m.m[4] = 1e-19;
    m.m[5] = -1e-19;
    m.m[6] = 0;
    m.m[7] = 5e-19;
    SR_Matrix target(SR_Matrix::eTranslation, 1, 2, 3);
    EXPECT_FALSE(target.MatrixInverse(m));
    ExpectMatrixNear(target, SR_Matrix(SR_Matrix::eTranslation, 1, 2, 3));
}

TEST(SR_Matrix, TransformsDivideByW)
{
    SR_Matrix projective;
    projective.m[3] = 1; // w = x + 1
    // w is 1 + 1 = 2, so (1, 4) becomes (1 / 2, 4 / 2).
    const GR_Point2d p = projective.Transform2D(1, 4);
    EXPECT_DOUBLE_EQ(p.x, 0.5);
    EXPECT_DOUBLE_EQ(p.y, 2.0);
    const GR_Point2d origin = SR_Matrix().TransformOrigin();
    EXPECT_EQ(origin.x, 0);
    EXPECT_EQ(origin.y, 0);
    // A floating vector is a direction: the translation by 5 must not reach it.
    const SR_Vector3D d =
        SR_Matrix(SR_Matrix::eTranslation, 5, 5, 5).TransformFloatingVector(SR_Vector3D(1, 2, 3));
    EXPECT_DOUBLE_EQ(d.x, 1);
    EXPECT_DOUBLE_EQ(d.y, 2);
    EXPECT_DOUBLE_EQ(d.z, 3);
}

TEST(SR_Matrix, MultiplicationAppliesFirstMatrixFirst)
{
    SR_Matrix m;
    m.MatrixMult(SR_Matrix(SR_Matrix::eTranslation, 1, 0, 0), SR_Matrix(SR_Matrix::eScale, 2, 2, 1));
    // (0, 0) moves to (1, 0), then doubles to (2, 0); the other order would give (1, 0).
    const GR_Point2d p = m.Transform2D(0, 0);
    EXPECT_DOUBLE_EQ(p.x, 2);
    EXPECT_DOUBLE_EQ(p.y, 0);

    SR_Matrix t(SR_Matrix::eScale, 2, 2, 1);
    // Translate adds its move after the scale: x = 1 gives 2, then 3, where moving first would
    // give 4.
    t.Translate(SR_Vector3D(1, 0, 0));
    EXPECT_DOUBLE_EQ(t.Transform2D(1, 1).x, 3);

    VS_Matrix a, b;
    a.TranslateMatrix(1, 0, 0);
    b.ScaleMatrix(2, 2, 1);
    SR_Matrix mixed;
    mixed.MatrixMult(a, b);
    ExpectMatrixNear(mixed, m);
}

TEST(SR_Vector3D, CrossProduct)
{
    const SR_Vector3D z = SR_Vector3D::CrossProduct(SR_Vector3D(1, 0, 0), SR_Vector3D(0, 1, 0));
    EXPECT_EQ(z.x, 0);
    EXPECT_EQ(z.y, 0);
    EXPECT_EQ(z.z, 1);
}
