#pragma once

// The drawing decorators: one per kind of drawing object (bitmap, vector,
// page, page element), each drawing its object into the current graphics
// context. From the kind and the context's state (pick mode, flatten flag,
// offline flag, a skeleton's deformation) a decorator picks the way: layer
// by layer through the context's renderer adaptor, as the drawing's cached
// optimised shader, or bent by the skeleton: in the views as a mesh built
// once through the build queue, offline through a software-bent copy whose
// discretise-and-shade interface is installed for the one draw.
//
// There is one decorator of each kind, re-pointed by every factory call: use
// the answer at once and keep no reference. GUI thread only.

#include "Service/Canvas/VS_RGBA.h"

#include <utility>

class CGraphicOps;
class GR_BitmapDrawingObj;
class GR_DrawingObj;
class GR_DrawingRenderer;
class GR_GraphicOpsColorTransform;
class GR_PageElementObj;
class GR_PageObj;
class GR_VectorDrawingObj;
class VS_Matrix;
class VS_Shader;
class VS_ShaderOperations;
template <class T>
class SmPtr;
namespace GR_Deform {
class Deformation;
}

class GR_DrawingObjDecoratorBase
{
public:
    GR_DrawingObjDecoratorBase() = default;
    GR_DrawingObjDecoratorBase(GR_DrawingObjDecoratorBase const&) = delete;
    GR_DrawingObjDecoratorBase& operator=(GR_DrawingObjDecoratorBase const&) = delete;
    virtual ~GR_DrawingObjDecoratorBase();

    virtual void Draw(CGraphicOps& ops) = 0;
    virtual void DrawOutline(CGraphicOps& ops, VS_RGBA colour) = 0;
    virtual void DrawOutline(CGraphicOps& ops, VS_RGBA colour, float width) = 0;
};

class GR_BitmapDrawingDecorator : public GR_DrawingObjDecoratorBase
{
public:
    void Draw(CGraphicOps& ops) override;
    // The bitmap's frame.
    void DrawOutline(CGraphicOps& ops, VS_RGBA colour) override;
    // The width is not used.
    void DrawOutline(CGraphicOps& ops, VS_RGBA colour, float width) override;

    GR_BitmapDrawingObj* m_drawing = nullptr;
};

class GR_VectorDrawingDecorator : public GR_DrawingObjDecoratorBase
{
public:
    void Draw(CGraphicOps& ops) override;
    void DrawOutline(CGraphicOps& ops, VS_RGBA colour) override;
    // The strokes' centre lines and the text boxes.
    void DrawOutline(CGraphicOps& ops, VS_RGBA colour, float width) override;

    GR_VectorDrawingObj* m_drawing = nullptr;
    // Draw through the drawing's cached optimised shader.
    bool m_optimize = false;

    // Drawings drawn one after another, optimised, in a context that keeps
    // its pick mode, deformation, flatten and offline flags, adaptor and
    // canvas between them (its matrices and colour transform may change):
    // BeginRun decides from the context once what Draw decides each time,
    // DrawInRun then draws m_drawing as Draw would.
    // shader is the caller's slot for m_drawing's cached shader during the
    // run (null before its first draw in the run): a drawing is not edited
    // while a run draws it, so it is looked up once.
    void BeginRun(CGraphicOps& ops);
    void DrawInRun(CGraphicOps& ops, SmPtr<VS_Shader>*& shader);
    // Where a drawing of the run whose shader is known is drawn by handing
    // that shader to the replayer alone (no shader operations to set):
    // the replayer, else null.
    GR_DrawingRenderer* PlainReplayer() const { return m_runReplays && !m_runShaderOps ? m_runReplayer : nullptr; }

private:
    bool m_runReplays = false;
    VS_ShaderOperations* m_runShaderOps = nullptr;
    GR_DrawingRenderer* m_runReplayer = nullptr;
};

class GR_PageDrawingDecorator : public GR_DrawingObjDecoratorBase
{
public:
    void Draw(CGraphicOps& ops) override;
    void DrawOutline(CGraphicOps& ops, VS_RGBA colour) override;
    void DrawOutline(CGraphicOps& ops, VS_RGBA colour, float width) override;
    // The page's own frame element; nothing in the tools' pick modes.
    void DrawPage(CGraphicOps& ops);

    GR_PageObj* m_drawing = nullptr;
};

class GR_PageElementDrawingDecorator : public GR_DrawingObjDecoratorBase
{
public:
    void Draw(CGraphicOps& ops) override;
    void DrawOutline(CGraphicOps& ops, VS_RGBA colour) override;
    void DrawOutline(CGraphicOps& ops, VS_RGBA colour, float width) override;
    // A background or border drawing: in its constant colour, or while
    // picking as the element itself.
    void DrawGeneratedVectorDrawing(CGraphicOps& ops, GR_VectorDrawingObj* drawing,
                                    GR_GraphicOpsColorTransform* transform);

    GR_PageElementObj* m_drawing = nullptr;
};

class GR_DrawingObjDecoratorFactory
{
public:
    // Null for null and for kinds without a decorator. Only the level draw
    // visitor passes optimize.
    static GR_DrawingObjDecoratorBase* GetDecorator(GR_DrawingObj* drawing, bool optimize);
    static GR_DrawingObjDecoratorBase* GetDecorator(GR_PageElementObj* element);
    // A skeleton's deformation with the model matrix it was composed under,
    // carried into the referential of the context's model matrix; no cache.
    static void convertDeformationReferential(CGraphicOps& ops,
                                              std::pair<GR_Deform::Deformation, VS_Matrix>* deformation,
                                              GR_Deform::Deformation& out);
    // The same under another skeleton matrix (a drop shadow's copy of the
    // pose is composed under the skeleton's matrix times the shadow's).
    static void convertDeformationReferential(CGraphicOps& ops, GR_Deform::Deformation const& deformation,
                                              VS_Matrix const& skeletonMatrix, GR_Deform::Deformation& out);
};
