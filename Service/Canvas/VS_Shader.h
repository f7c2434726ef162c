#pragma once

// VS_Shader: a cacheable object that colours what a canvas draws: a palette
// gradient, a bitmap texture, or (VS_CanvasObj) a whole recorded display
// list. A shader is never written to a cache file: freeing its memory only
// marks it dirty, and it rebuilds what it holds on its next use.

#include "Service/Persistence/UT_CacheablePtr.h"

class CGraphicOps;
class VS_Canvas;
class VS_ColorTransform;
class VS_ShaderDrawContext;
struct VS_Vector;

class VS_Shader : public UT_CacheableObj
{
public:
    VS_Shader() = default;
    VS_Shader(VS_Shader const&) = delete;
    VS_Shader& operator=(VS_Shader const&) = delete;
    ~VS_Shader() override;

    // The cache's side: FreeMemory marks the shader dirty; nothing is
    // written or read.
    std::uint32_t FreeMemoryToFile(UT_String& path) override;
    std::uint32_t WriteFile(UT_String& path) override;
    std::uint32_t WriteUsingSingleFile(DB_File& file) override;
    std::uint32_t Size() const override;
    void FreeMemory() override;
    void Load(const UT_String& path, std::uint32_t size) override;
    void LoadUsingSingleFile(DB_File& file) override;
    bool NeedsRestore() const override;
    void RemovedFromCache(const UT_String& path) const override;
    UT_String GetFilePath(const UT_String& name) const override;

    virtual void Draw(CGraphicOps& ops, VS_ColorTransform* transform, bool flag, VS_Vector const& from,
                      VS_Vector const& to, unsigned flags) = 0;
    virtual void beginColorRef(VS_ShaderDrawContext const& context) = 0;
    virtual void endColorRef(VS_ShaderDrawContext const& context) = 0;
    virtual void beginAlphaRef(VS_ShaderDrawContext const& context) = 0;
    virtual void endAlphaRef(VS_ShaderDrawContext const& context) = 0;
    // Bytes attributed to the shader.
    virtual unsigned UsedMemory() const = 0;
    virtual void SetDirty(bool dirty) { m_dirty = dirty; }
    virtual void SetColorDirty(bool dirty) { m_colorDirty = dirty; }
    // Drops whatever the back-end built, so that the next use rebuilds it.
    virtual void FlushTexture() {}
    virtual void LoadTexture(VS_Canvas*) {}
    // Builds a faster form to draw; false when the shader has none.
    virtual bool optimize() { return false; }
    // True when beginColorRef and endColorRef, called now, would leave the
    // canvas as it is: the draws on either side may then be one draw.
    virtual bool ColorRefLeavesCanvasAlone() const { return false; }

    bool IsDirty() const { return m_dirty; }
    bool IsColorDirty() const { return m_colorDirty; }

private:
    bool m_dirty = false;
    bool m_colorDirty = false;
};
