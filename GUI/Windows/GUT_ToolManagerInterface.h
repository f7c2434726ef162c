#pragma once

// GUT_ToolManagerInterface: what the tool windows of this library ask of a
// tool manager. The drawing-tool and scene-planning tool managers live in
// libraries above this one and implement it; their Qt object emits
// "ToolSelected()" after every tool selection and receives tool commands
// by slot name, like every command receiver.

class QObject;

class GUT_ToolManagerInterface
{
public:
    virtual ~GUT_ToolManagerInterface() = default;

    // The id of the manager's current tool.
    virtual int GetCurrentToolIdentifier() const = 0;
    // Whether this manager is the one that receives the canvas events now.
    virtual bool IsCurrentToolManager() const = 0;
    // The manager as a Qt object (its signals and command slots).
    virtual QObject* GetToolManagerObject() = 0;
};
