/*
 * Tracks changes to a drawing through stamps from one counter. A change renews the drawing's stamp
 * and then its parent's, and the cached shader is handed out only while the stamp saved beside it
 * still equals the drawing's.
 */
#include "Service/Geometry/GR_DrawingObj.h"

uint64_t GR_DrawingObjModif::m_globalVal = 0;

void (*GR_DrawingObj::s_queuedDrawingDestroyed)(GR_DrawingObj*) = nullptr;

GR_DrawingObj::~GR_DrawingObj()
{
    if (m_queuedForBuild && s_queuedDrawingDestroyed)
        s_queuedDrawingDestroyed(this);
}

void GR_DrawingObj::UpdateModificationFlags()
{
    m_drawingModified = true;
    m_modif.Renew();
    if (m_parentModif)
        m_parentModif->Renew();
}

GR_DrawingObj::ShaderCache& GR_DrawingObj::Cache() const
{
    if (!m_shaderCache)
        m_shaderCache = std::make_unique<ShaderCache>(); // its fresh stamp never equals ours
    return *m_shaderCache;
}

void GR_DrawingObj::setOptimizedShader(SmPtr<VS_Shader>& shader) const
{
    ShaderCache& cache = Cache();
    if (cache.m_shader.block() != shader.block())
        cache.m_shader = shader;
    cache.m_stamp = m_modif;
}

SmPtr<VS_Shader>& GR_DrawingObj::getOptimizerShader() const
{
    ShaderCache& cache = Cache();
    // The saved stamp is left as it is, so later calls also find a mismatch until
    // setOptimizedShader stores a new pair.
    if (cache.m_stamp != m_modif)
        cache.m_shader.Release();
    return cache.m_shader;
}
