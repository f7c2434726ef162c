#pragma once

// VS_Shader: what colours the primitives a canvas draws: a palette gradient,
// a bitmap texture. So far it carries the dirty marks that make a back-end
// rebuild what it holds; drawing comes with the back-ends.

class VS_Shader
{
public:
    VS_Shader() = default;
    VS_Shader(VS_Shader const&) = delete;
    VS_Shader& operator=(VS_Shader const&) = delete;
    virtual ~VS_Shader();

    // Bytes attributed to the shader.
    virtual unsigned UsedMemory() const = 0;
    virtual void SetDirty(bool dirty) { m_dirty = dirty; }
    virtual void SetColorDirty(bool dirty) { m_colorDirty = dirty; }
    // Drops whatever the back-end built, so that the next use rebuilds it.
    virtual void FlushTexture() {}

    bool IsDirty() const { return m_dirty; }
    bool IsColorDirty() const { return m_colorDirty; }

private:
    bool m_dirty = false;
    bool m_colorDirty = false;
};
