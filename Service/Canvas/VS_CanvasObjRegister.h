#pragma once

// Ids under which model objects (layers, contours) have their built canvas
// objects cached, and the process-wide register that destroys those caches
// when the model object goes away. The register is installed by whichever
// back-end caches canvas objects; with none installed there is nothing to
// destroy.

#include <cstdint>

using VS_CanvasObjId = std::uint32_t;

class VS_CanvasObjIdFriend
{
public:
    // A fresh id from one process-wide counter, the first being 1. GUI
    // thread only.
    static VS_CanvasObjId GetUniqueId();
};

class VS_CanvasObjRegisterIntrf
{
public:
    virtual ~VS_CanvasObjRegisterIntrf();
    // Destroys every cached canvas object registered for the id.
    virtual void DestroyAllCanvasObj(VS_CanvasObjId id) = 0;

    // Not owned; null when no back-end caches canvas objects.
    static VS_CanvasObjRegisterIntrf* _instance;
};
