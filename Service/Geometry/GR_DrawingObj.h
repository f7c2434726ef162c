#pragma once

// Base of every drawing a cell holds (vector, bitmap, page). Beside the
// operations every drawing answers it carries the change tracking: a modified
// flag the owner reads and clears, and a modification stamp from one
// process-wide counter that caches compare to see whether the drawing
// changed. A drawing may be linked to a parent stamp (its page's), which then
// changes with it. The renderers keep the drawing's optimised shader here
// together with the stamp it was built at.
//
// GUI thread only: the counter is a plain variable.

#include "Service/Geometry/GR_Box2d.h"
#include "Service/Geometry/GR_ElementStyleObserverInterface.h"
#include "Service/Persistence/CPersistentObjBase.h"
#include "Service/UtilitiesSrv/SmPtr.h"

#include <cstdint>
#include <memory>

class CGraphicOps;
class GR_BezierPath2d;
class GR_SnapData;
class VS_Shader;

class GR_DrawingObjModif
{
public:
    // The last stamp given; 0 before the first.
    static uint64_t m_globalVal;

    // Takes a fresh stamp.
    GR_DrawingObjModif() { Renew(); }

    void Renew() { m_value = ++m_globalVal; }
    uint64_t Value() const { return m_value; }
    bool operator==(const GR_DrawingObjModif& o) const { return m_value == o.m_value; }
    bool operator!=(const GR_DrawingObjModif& o) const { return m_value != o.m_value; }

private:
    uint64_t m_value = 0;
};

class GR_DrawingObj : public CPersistentObjBase
{
public:
    GR_DrawingObj() = default;
    GR_DrawingObj(const GR_DrawingObj&) = delete;
    GR_DrawingObj& operator=(const GR_DrawingObj&) = delete;
    ~GR_DrawingObj() override;

    virtual GR_Box2d GetWorldBBox() const = 0;
    virtual GR_Box2d GetDeviceBBox(CGraphicOps& ops) const = 0;
    // Does the drawing touch the closed path (a lasso)?
    virtual bool IsIntersecting(const GR_BezierPath2d& path) const = 0;
    virtual bool IsDrawingModified() const { return m_drawingModified; }
    virtual void GetSnapData(GR_SnapData& data) const = 0;

    // Called by every change: sets the modified flag and renews the stamp,
    // then the parent stamp (one larger).
    void UpdateModificationFlags();
    const GR_DrawingObjModif& GetModificationStamp() const { return m_modif; }
    // The stamp that drawings held by this one take as their parent stamp.
    GR_DrawingObjModif* GetModifCounter() { return &m_modif; }
    void setParentModifCounter(GR_DrawingObjModif* parent) { m_parentModif = parent; }
    void resetModifCounter() { m_parentModif = nullptr; }

    // Shader cache: getOptimizerShader returns the cached shader while the
    // drawing's stamp has not changed since it was stored, else an empty
    // pointer (the old shader is released).
    void setOptimizedShader(SmPtr<VS_Shader>& shader) const;
    SmPtr<VS_Shader>& getOptimizerShader() const;

    // Written directly by the owner (the exposure-sheet cell) to clear it.
    bool m_drawingModified = false;
    // Flags of the renderers' deferred build queue.
    bool m_queuedForBuild = false;
    bool m_buildDue = false;
    // Called by the destructor of a drawing still queued for build, so the
    // queue (which sits above this library) forgets it.
    static void (*s_queuedDrawingDestroyed)(GR_DrawingObj* drawing);

protected:
    // A fresh stamp without marking the drawing modified (a load).
    void RenewModificationStamp() { m_modif.Renew(); }

private:
    struct ShaderCache
    {
        SmPtr<VS_Shader> m_shader;
        GR_DrawingObjModif m_stamp;
    };

    ShaderCache& Cache() const;

    GR_DrawingObjModif m_modif;
    GR_DrawingObjModif* m_parentModif = nullptr;
    mutable std::unique_ptr<ShaderCache> m_shaderCache;
};
