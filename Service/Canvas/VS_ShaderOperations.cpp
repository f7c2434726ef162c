/*
 * Passes a canvas's colour transform to the shader manager that beginDraw selected. Between
 * beginDraw and endDraw a change reaches that manager at once; outside the pair it is only stored,
 * and beginDraw binds the program without sending it. The factory at the end registers itself as
 * the single instance and makes each of the two managers when it is first asked for.
 */
#include "Service/Canvas/VS_ShaderOperations.h"

#include "Service/Canvas/VS_ShaderManager.h"

#include <cstdio>
#include <cstdlib>

const VS_ShaderOperations::Terms VS_ShaderOperations::defaultTermsArray = {1, 0, 0, 0, 0, 1, 1, 1,
                                                                           1, 0, 0, 0, 0, -1, 0, 0};

struct VS_ShaderOperations::Impl
{
    bool enabled = false;
    Terms terms{};
    SmPtr<VS_ShaderManager> defaultManager = VS_ShaderManagerFactory::null_shader;
    SmPtr<VS_ShaderManager> pickingManager = VS_ShaderManagerFactory::null_shader;
    // Borrowed from one of the two pointers above, and null outside a drawing. setShaderManagers
    // does not update it, so managers are to be exchanged only between drawings.
    VS_ShaderManager* current = nullptr;
};

VS_ShaderOperations::VS_ShaderOperations()
    : m_impl(std::make_unique<Impl>())
{}

VS_ShaderOperations::~VS_ShaderOperations() = default;

void VS_ShaderOperations::beginDraw(bool picking)
{
    m_impl->current = picking ? m_impl->pickingManager.get() : m_impl->defaultManager.get();
    if (m_impl->current)
        m_impl->current->bindProgram();
}

void VS_ShaderOperations::endDraw()
{
    // Without a bound manager there is nothing to undo, so an unmatched or repeated call does
    // nothing.
    if (!m_impl->current)
        return;
    m_impl->current->unbindProgram();
    m_impl->current = nullptr;
}

VS_ShaderManager* VS_ShaderOperations::currentShaderManager() const
{
    return m_impl->current;
}

void VS_ShaderOperations::enableColorTransform(bool enable)
{
    // After setColorTransform the state is already on, so enabling again returns here and the
    // default terms do not replace the caller's own.
    if (m_impl->enabled == enable)
        return;
    m_impl->enabled = enable;
    if (!m_impl->current)
        return;
    if (enable)
        m_impl->current->setColorTransform(defaultTermsArray.data());
    else
        m_impl->current->resetColorTransform();
}

void VS_ShaderOperations::setColorTransform(float const* multipliers, float const* offsets, VS_RGBA tint, float wash)
{
    // Set directly, since enableColorTransform would first send the default terms.
    m_impl->enabled = true;
    Terms& t = m_impl->terms;
    // The tint is premultiplied by its alpha: red 255 with alpha 51 gives a = 0.2, so term 8 is
    // 0.2 and term 11 is 0.8.
    const float a = float(tint.a) / 255.0f;
    for (int k = 0; k < 4; ++k) {
        t[k] = multipliers[k];
        t[4 + k] = offsets[k] / 255.0f;
    }
    t[8] = float(tint.r) / 255.0f * a;
    t[9] = float(tint.g) / 255.0f * a;
    t[10] = float(tint.b) / 255.0f * a;
    t[11] = 1.0f - a;
    t[12] = 0.0f;
    t[13] = 0.0f;
    t[14] = wash;
    t[15] = 1.0f;
    if (m_impl->current)
        m_impl->current->setColorTransform(t.data());
}

void VS_ShaderOperations::setShaderManagers(SmPtr<VS_ShaderManager> defaultManager,
                                            SmPtr<VS_ShaderManager> pickingManager)
{
    m_impl->defaultManager = std::move(defaultManager);
    m_impl->pickingManager = std::move(pickingManager);
}

void VS_ShaderOperations::autoSetupOfDefaultShaderManager()
{
    if (VS_ShaderManagerFactory* factory = VS_ShaderManagerFactory::instance())
        setShaderManagers(factory->defaultViewShader(), factory->pickingViewShader());
}

bool VS_ShaderOperations::IsColorTransformEnabled() const
{
    return m_impl->enabled;
}

VS_ShaderOperations::Terms const& VS_ShaderOperations::GetTerms() const
{
    return m_impl->terms;
}

// The shader manager's base and factory.

VS_ShaderManager::~VS_ShaderManager() = default;

SmPtr<VS_ShaderManager> VS_ShaderManagerFactory::null_shader;
VS_ShaderManagerFactory* VS_ShaderManagerFactory::s_instance = nullptr;

VS_ShaderManagerFactory::VS_ShaderManagerFactory()
{
    if (s_instance) {
        std::fputs("VS_ShaderManagerFactory::VS_ShaderManagerFactory() - double instancing of singleton\n", stderr);
        std::abort();
    }
    s_instance = this;
}

VS_ShaderManagerFactory::~VS_ShaderManagerFactory()
{
    // Only the registered factory clears the pointer; afterwards a new one may be constructed.
    if (s_instance == this)
        s_instance = nullptr;
}

SmPtr<VS_ShaderManager>& VS_ShaderManagerFactory::defaultViewShader()
{
    // The reference returned is to the member itself, so it is valid only while the factory lives.
    if (!m_default)
        m_default = createDefault();
    return m_default;
}

SmPtr<VS_ShaderManager>& VS_ShaderManagerFactory::pickingViewShader()
{
    if (!m_picking)
        m_picking = createPicking();
    return m_picking;
}
