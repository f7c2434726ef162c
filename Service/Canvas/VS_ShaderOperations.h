#pragma once

// VS_ShaderOperations: one per canvas. It chooses the shader manager of a
// drawing (the default or the picking one) and carries the colour
// transform, which reaches the manager as sixteen terms:
//   0-3 multipliers, 4-7 offsets / 255, 8-10 the tint's colour / 255 times
//   its alpha / 255, 11 one minus that alpha, 12-13 zero, 14 the wash
//   ratio, 15 one.
// Without a manager the terms are only kept.

#include "Service/Canvas/VS_RGBA.h"
#include "Service/UtilitiesSrv/SmPtr.h"

#include <array>
#include <memory>

class VS_ShaderManager;

class VS_ShaderOperations
{
public:
    using Terms = std::array<float, 16>;
    // Sent when a transform is switched on without terms of its own.
    static const Terms defaultTermsArray;

    VS_ShaderOperations();
    VS_ShaderOperations(VS_ShaderOperations const&) = delete;
    VS_ShaderOperations& operator=(VS_ShaderOperations const&) = delete;
    virtual ~VS_ShaderOperations();

    // Binds the picking or the default manager, when there is one.
    void beginDraw(bool picking);
    void endDraw();
    VS_ShaderManager* currentShaderManager() const;

    // Nothing happens when the transform is already in that state.
    void enableColorTransform(bool enable);
    void setColorTransform(float const* multipliers, float const* offsets, VS_RGBA tint, float wash);

    void setShaderManagers(SmPtr<VS_ShaderManager> defaultManager, SmPtr<VS_ShaderManager> pickingManager);
    // The factory's managers, when a factory exists.
    void autoSetupOfDefaultShaderManager();

    bool IsColorTransformEnabled() const;
    Terms const& GetTerms() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
