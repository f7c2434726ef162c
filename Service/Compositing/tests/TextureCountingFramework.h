#pragma once

// A canvas framework that makes plain texture shaders and counts them;
// installed while it lives.

#include "Service/Canvas/VS_Framework.h"
#include "Service/Canvas/VS_TextureShader.h"

class TextureCountingFramework : public VS_Framework
{
public:
    TextureCountingFramework()
        : m_previous(m_pInst)
    {
        m_pInst = this;
    }
    ~TextureCountingFramework() override { m_pInst = m_previous; }
    VS_TextureShader* CreateTextureShader(BM_QVXBitmap* bitmap) override
    {
        ++made;
        return new VS_TextureShader(bitmap);
    }
    int made = 0;

private:
    VS_Framework* m_previous;
};
