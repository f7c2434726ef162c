#pragma once

class CGraphicOps;
class GR_GraphicOpsColorTransform;

// Installs a colour transform in a graphics context for a scope and puts
// back, when the setter goes, the transform that was installed before its
// first Set. A setter whose Set was never called changes nothing.
class GR_ColorTransformAutoSetter
{
public:
    explicit GR_ColorTransformAutoSetter(CGraphicOps& ops)
        : m_ops(ops)
    {}
    GR_ColorTransformAutoSetter(GR_ColorTransformAutoSetter const&) = delete;
    GR_ColorTransformAutoSetter& operator=(GR_ColorTransformAutoSetter const&) = delete;
    ~GR_ColorTransformAutoSetter();

    void Set(GR_GraphicOpsColorTransform* transform);

private:
    CGraphicOps& m_ops;
    bool m_set = false;
    GR_GraphicOpsColorTransform* m_previous = nullptr;
};
