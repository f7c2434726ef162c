#pragma once

// SR_Shader: the colour of a filled object of the software rasteriser at a
// canvas point (pixels, y down) or over a model-space domain. The constant
// shader gives one colour; texture-space shaders map a canvas point through
// the canvas-to-model matrix (with its perspective divide) and the
// model-to-texture matrix, and apply an optional colour transform. The two
// gradient shaders interpolate their stops along u (linear) or along the
// distance from the texture origin (radial). The OpenGL gradient textures
// are sampled from SR_GradientShaderMultiple::Shade, so both back-ends show
// the same gradients.

#include "Service/Canvas/Software/GR_ShaderBackProjector.h"
#include "Service/Canvas/Software/SR_Colour.h"
#include "Service/Canvas/Software/SR_Matrix.h"
#include "Service/Geometry/GR_Delaunay.h"
#include "Service/Geometry/GR_Matrix2x3.h"
#include "Service/Geometry/GR_Point2d.h"

#include <memory>
#include <vector>

class SR_Shader
{
public:
    virtual ~SR_Shader() = default;
    virtual void Shade(GR_Point2d const& p, SR_Colour& out) const = 0;
    virtual void ShadePixel(GR_Domain2d const& d, SR_Colour& out) const = 0;
    // Bracket a run of Shade calls (a row).
    virtual void Lock() {}
    virtual void Unlock() {}
    virtual bool IsConstant() const { return false; }
    virtual void SetAdditiveColourTransform(float, float, float, float) {}
    virtual void SetMultiplicativeColourTransform(float, float, float, float) {}
    virtual bool isDeformable() const { return false; }
    virtual void shadeDeformed(GR_Point2d const& p, SR_Colour& out, GR_ShaderBackProjector*) const { Shade(p, out); }
    // The colours Shade gives the points (x, y) for x = x0 .. x1, into
    // out[0 .. x1 - x0], in one call; false when the shader has no such path.
    virtual bool ShadeRow(int, int, int, SR_Colour*) const { return false; }
    // Every row gets the same colours at the same x (undeformed).
    virtual bool RowInvariant() const { return false; }
    // Rows of a frame cut in bands of bandRows rows (Options::bandRows; 0:
    // one band) may be shaded at once on other threads, the object's rows
    // from band first on over count bands: what Shade keeps from row to row
    // is kept once per band. Shaders whose shading changes shared state
    // (caches of textures) answer false to ShadesInBands, and a frame that
    // holds one is shaded whole on one thread.
    virtual void PrepareBands(int /*bandRows*/, int /*first*/, int /*count*/) {}
    virtual bool ShadesInBands() const { return true; }

    // The colours may have alpha below 1: the row scan adds them with alpha.
    bool IsTransparent() const { return m_transparent; }

protected:
    bool m_transparent = false;
};

class SR_ConstantShader final : public SR_Shader
{
public:
    // c is premultiplied; colour transforms are applied by the maker.
    explicit SR_ConstantShader(SR_Colour const& c, bool transparent = false)
        : m_colour(c)
    {
        m_transparent = transparent || c.a < 1.0f;
    }
    void Shade(GR_Point2d const&, SR_Colour& out) const override { out = m_colour; }
    void ShadePixel(GR_Domain2d const&, SR_Colour& out) const override { Shade(GR_Point2d(), out); }
    bool IsConstant() const override { return true; }
    bool RowInvariant() const override { return true; }
    SR_Colour const& Colour() const { return m_colour; }

private:
    SR_Colour m_colour;
};

class SR_TextureSpaceDependentShader : public SR_Shader
{
public:
    SR_TextureSpaceDependentShader(GR_Matrix2x3 const& modelToTexture, SR_Matrix const& canvasToModel);

    GR_Point2d ScreenSpaceToTextureSpace(GR_Point2d const& p) const;
    void ModelSpaceToTextureSpace(GR_Domain2d const& in, GR_Domain2d& out) const;
    // Applies the colour transform and premultiplies.
    void Transform(SR_ColourNonPreMul const& c, SR_Colour& out) const;

    void SetAdditiveColourTransform(float r, float g, float b, float a) override;
    void SetMultiplicativeColourTransform(float r, float g, float b, float a) override;
    bool isDeformable() const override { return m_deformable; }
    void shadeDeformed(GR_Point2d const& p, SR_Colour& out, GR_ShaderBackProjector* bp) const override;
    void ShadePixel(GR_Domain2d const& d, SR_Colour& out) const override;

    virtual void shadeTextureSpace(GR_Domain2d const& d, SR_Colour& out) const = 0;

    bool ColourTransformActive() const { return m_active; }

protected:
    double m_canvasToModel[16];
    GR_Matrix2x3 m_modelToTexture;
    bool m_active = false;
    float m_add[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float m_mul[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    bool m_deformable = false;
};

class SR_GradientShader : public SR_TextureSpaceDependentShader
{
public:
    struct ColourPos
    {
        SR_ColourNonPreMul colour;
        float position = 0.0f;
    };

    SR_GradientShader(GR_Matrix2x3 const& modelToTexture, SR_Matrix const& canvasToModel, bool radial)
        : SR_TextureSpaceDependentShader(modelToTexture, canvasToModel)
        , m_radial(radial)
    {}

    void Shade(GR_Point2d const& p, SR_Colour& out) const override;
    bool ShadeRow(int y, int x0, int x1, SR_Colour* out) const override;
    bool RowInvariant() const override;
    void shadeTextureSpace(GR_Domain2d const& d, SR_Colour& out) const override;
    // The colour at gradient parameter t.
    virtual void ColourAt(float t, SR_Colour& out) const = 0;
    // ColourAt for n parameters, each read from out[i].a and replaced by its
    // colour.
    virtual void ColoursAt(SR_Colour* inOut, int n) const;
    // u for a linear gradient, the distance from the origin for a radial one.
    float Parameter(double u, double v) const;
    // A change of colour transform forgets the last row's colours.
    void SetAdditiveColourTransform(float r, float g, float b, float a) override;
    void SetMultiplicativeColourTransform(float r, float g, float b, float a) override;
    void PrepareBands(int bandRows, int first, int count) override;

protected:
    bool m_radial;

private:
    // The last row's parameters and colours: a row with the same parameters
    // (a gradient along the rows) takes its colours without looking them up.
    struct RowMemo
    {
        int first = 0;
        std::vector<float> parameters;
        std::vector<SR_Colour> colours;
    };
    // The memo of row y's band: the first band's is m_memo; null where the
    // row lies in no band the shader was prepared for.
    RowMemo* MemoOf(int y) const;
    void Forget();
    mutable RowMemo m_memo;
    mutable std::vector<RowMemo> m_laterMemos;
    int m_bandRows = 0;
    int m_firstBand = 0;
};

class SR_GradientShaderDual : public SR_GradientShader
{
public:
    SR_GradientShaderDual(GR_Matrix2x3 const& modelToTexture, SR_Matrix const& canvasToModel,
                          std::vector<SR_GradientShader::ColourPos> const& stops, bool radial, bool deformable);
    void ColourAt(float t, SR_Colour& out) const override;

private:
    float m_low = 0.0f;
    float m_high = 0.0f;
    float m_range = 0.0f;
    SR_ColourNonPreMul m_lowColour;
    SR_ColourNonPreMul m_highColour;
};

class SR_GradientShaderMultiple : public SR_GradientShader
{
public:
    // A balanced tree over the stops in ascending position. Each node knows
    // its neighbours in position order, so a lookup descends once.
    class ColourTree
    {
    public:
        ColourTree(std::vector<SR_GradientShader::ColourPos> const& stops, int first, int last);
        void Search(float t, SR_ColourNonPreMul& out) const;

        SR_ColourNonPreMul colour;
        float position = 0.0f;
        ColourTree const* next = nullptr;
        ColourTree const* previous = nullptr;
        std::unique_ptr<ColourTree> left;
        std::unique_ptr<ColourTree> right;
    };

    SR_GradientShaderMultiple(GR_Matrix2x3 const& modelToTexture, SR_Matrix const& canvasToModel,
                              std::vector<SR_GradientShader::ColourPos> const& stops, bool radial, bool deformable);
    void ColourAt(float t, SR_Colour& out) const override;
    void ColoursAt(SR_Colour* inOut, int n) const override;

private:
    void Finish(SR_ColourNonPreMul const& c, SR_Colour& out) const;

    std::unique_ptr<ColourTree> m_root;
    // The stops in order when they ascend (else empty): a parameter strictly
    // between two of them is interpolated without walking the tree.
    std::vector<SR_GradientShader::ColourPos> m_ascending;
};
