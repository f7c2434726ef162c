#pragma once

// What picking in a scene view returns: an object that stands for what was
// drawn under its pick colour. It never decides what a click means; it
// calls the matching selection setter or hover hook of the tool it is
// given. Made through the factory, whose one instance start-up installs,
// so that the overlays do not name the classes.

#include "GUI/Resources/RM_CursorManager.h"
#include "Service/Drawing/GR_PickingColorTransform.h"

#include <cstdint>

class AS_BaseLevelElement;
class AS_CameraLevelObj;
class AS_DopeSheetLevelObj;
class AS_EffectLevel;
class AS_PegLevelBase;
class SP_CanvasTool;
class SP_ToolContext;

class SP_PickableObject : public GR_PickableObj
{
public:
    using Cursor = RM_CursorManagerInterface::Cursor;
    ~SP_PickableObject() override;
    // A null tool does nothing and shows the arrow.
    virtual void PerformSelection(SP_ToolContext& context, SP_CanvasTool* tool) = 0;
    virtual Cursor GetHoverCursor(SP_CanvasTool* tool) = 0;
    // Points of paths (3) beat pegs (2), which beat the rest (1).
    virtual int GetPickingPriority() const { return 1; }
};

class SP_PickableLevelObj : public SP_PickableObject
{
public:
    virtual AS_DopeSheetLevelObj* GetLevelObj() = 0;
};

class SP_PickableCameraLevelObj : public SP_PickableLevelObj
{
public:
    explicit SP_PickableCameraLevelObj(AS_CameraLevelObj* level)
        : m_level(level)
    {}
    void PerformSelection(SP_ToolContext& context, SP_CanvasTool* tool) override;
    Cursor GetHoverCursor(SP_CanvasTool* tool) override;
    AS_DopeSheetLevelObj* GetLevelObj() override;

private:
    AS_CameraLevelObj* m_level;
};

class SP_PickablePegLevelObj : public SP_PickableLevelObj
{
public:
    SP_PickablePegLevelObj(AS_DopeSheetLevelObj* level, bool onPivotPath)
        : m_level(level)
        , m_onPivotPath(onPivotPath)
    {}
    void PerformSelection(SP_ToolContext& context, SP_CanvasTool* tool) override;
    Cursor GetHoverCursor(SP_CanvasTool* tool) override;
    int GetPickingPriority() const override { return 2; }
    AS_DopeSheetLevelObj* GetLevelObj() override { return m_level; }
    bool IsOnPivotPath() const { return m_onPivotPath; }

private:
    AS_DopeSheetLevelObj* m_level;
    bool m_onPivotPath;
};

class SP_PickableBaseLevelObj : public SP_PickableLevelObj
{
public:
    explicit SP_PickableBaseLevelObj(AS_BaseLevelElement* level)
        : m_level(level)
    {}
    void PerformSelection(SP_ToolContext& context, SP_CanvasTool* tool) override;
    Cursor GetHoverCursor(SP_CanvasTool* tool) override;
    AS_DopeSheetLevelObj* GetLevelObj() override;

private:
    AS_BaseLevelElement* m_level;
};

class SP_PickableEffectLevelObj : public SP_PickableLevelObj
{
public:
    explicit SP_PickableEffectLevelObj(AS_EffectLevel* level)
        : m_level(level)
    {}
    void PerformSelection(SP_ToolContext& context, SP_CanvasTool* tool) override;
    Cursor GetHoverCursor(SP_CanvasTool* tool) override;
    AS_DopeSheetLevelObj* GetLevelObj() override;

private:
    AS_EffectLevel* m_level;
};

class SP_PickableBoneLevelObj : public SP_PickableLevelObj
{
public:
    explicit SP_PickableBoneLevelObj(AS_DopeSheetLevelObj* level)
        : m_level(level)
    {}
    void PerformSelection(SP_ToolContext& context, SP_CanvasTool* tool) override;
    Cursor GetHoverCursor(SP_CanvasTool* tool) override;
    AS_DopeSheetLevelObj* GetLevelObj() override { return m_level; }

private:
    AS_DopeSheetLevelObj* m_level;
};

class SP_PickableFramePointObj : public SP_PickableObject
{
public:
    // index -2 (the cell iterator's current frame) is the point at the
    // current frame; with a ghost element it stands for a path ghost.
    SP_PickableFramePointObj(AS_DopeSheetLevelObj* level, int index, AS_BaseLevelElement* ghostElement = nullptr);
    void PerformSelection(SP_ToolContext& context, SP_CanvasTool* tool) override;
    Cursor GetHoverCursor(SP_CanvasTool* tool) override;
    int GetPickingPriority() const override { return 3; }
    AS_DopeSheetLevelObj* GetLevel() const { return m_level; }
    AS_PegLevelBase* GetPegBase() const { return m_pegBase; }
    AS_BaseLevelElement* GetGhostElement() const { return m_ghostElement; }
    int GetIndex() const { return m_index; }

private:
    AS_DopeSheetLevelObj* m_level;
    AS_PegLevelBase* m_pegBase;
    AS_BaseLevelElement* m_ghostElement;
    std::int32_t m_index;
};

class SP_PickableGhostSpline : public SP_PickableObject
{
public:
    SP_PickableGhostSpline(AS_DopeSheetLevelObj* level, AS_BaseLevelElement* element)
        : m_level(level)
        , m_element(element)
    {}
    // Only the select tool moves ghosts.
    void PerformSelection(SP_ToolContext& context, SP_CanvasTool* tool) override;
    Cursor GetHoverCursor(SP_CanvasTool* tool) override;

private:
    AS_DopeSheetLevelObj* m_level;
    AS_BaseLevelElement* m_element;
};

class SP_PickableHandle : public SP_PickableObject
{
public:
    SP_PickableHandle(int handle, double angle)
        : m_handle(handle)
        , m_angle(angle)
    {}
    void PerformSelection(SP_ToolContext& context, SP_CanvasTool* tool) override;
    Cursor GetHoverCursor(SP_CanvasTool* tool) override;
    int GetHandle() const { return m_handle; }
    // The handle's direction on screen, in degrees.
    double GetAngle() const { return m_angle; }

private:
    std::int32_t m_handle;
    double m_angle;
};

class SP_PickableSplinePointObj : public SP_PickableObject
{
public:
    SP_PickableSplinePointObj(AS_DopeSheetLevelObj* level, int index)
        : m_level(level)
        , m_index(index)
    {}
    void PerformSelection(SP_ToolContext& context, SP_CanvasTool* tool) override;
    Cursor GetHoverCursor(SP_CanvasTool* tool) override;
    int GetPickingPriority() const override { return 3; }
    AS_DopeSheetLevelObj* GetLevel() const { return m_level; }
    int GetIndex() const { return m_index; }

private:
    AS_DopeSheetLevelObj* m_level;
    std::int32_t m_index;
};

// Makes the pickable objects; each result belongs to the caller.
class SP_PickableLevelObjFactoryInterface
{
public:
    virtual ~SP_PickableLevelObjFactoryInterface() = default;
    // By level kind; null for sound, parameter groups and unknown kinds.
    virtual GR_PickableObj* GetPickableDSLevelObj(AS_DopeSheetLevelObj* level, bool onPivotPath) = 0;
    virtual SP_PickableGhostSpline* GetPickableGhostSpline(AS_DopeSheetLevelObj* level,
                                                           AS_BaseLevelElement* element) = 0;
    virtual SP_PickableSplinePointObj* GetPickableSplinePointObj(AS_DopeSheetLevelObj* level, int index) = 0;
    virtual SP_PickableFramePointObj* GetPickableFramePointObj(AS_DopeSheetLevelObj* level, int index) = 0;
    virtual SP_PickableHandle* GetPickableHandle(int handle, double angle) = 0;

    // Null until start-up installs the program's factory.
    static SP_PickableLevelObjFactoryInterface* _instance;
};

class SP_PickableLevelObjFactoryImpl : public SP_PickableLevelObjFactoryInterface
{
public:
    GR_PickableObj* GetPickableDSLevelObj(AS_DopeSheetLevelObj* level, bool onPivotPath) override;
    SP_PickableGhostSpline* GetPickableGhostSpline(AS_DopeSheetLevelObj* level, AS_BaseLevelElement* element) override;
    SP_PickableSplinePointObj* GetPickableSplinePointObj(AS_DopeSheetLevelObj* level, int index) override;
    SP_PickableFramePointObj* GetPickableFramePointObj(AS_DopeSheetLevelObj* level, int index) override;
    SP_PickableHandle* GetPickableHandle(int handle, double angle) override;

    // The program's one factory, and its installation into _instance.
    static SP_PickableLevelObjFactoryImpl& Instance();
    static void InstallFactory();
};
