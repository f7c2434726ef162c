#pragma once

// DT_ToolManager: the base of the two tool managers, the drawing-tool
// manager of the drawing view and the scene-planning manager of the scene
// views. The application makes one of each per project, makes each the
// other's twin and marks one current; from then on exactly one of the pair
// is current. A manager emits ToolSelected() after every tool selection.
// So far it holds only what the tool windows ask.

#include "GUI/Windows/GUT_ToolManagerInterface.h"

#include <QObject>

class DT_ToolManager : public QObject, public GUT_ToolManagerInterface
{
    Q_OBJECT

public:
    explicit DT_ToolManager(const char* name);
    // A current manager going leaves its twin current and twinless.
    ~DT_ToolManager() override;

    DT_ToolManager* GetTwinToolManager() const { return m_twin; }
    // One direction only; the application calls it on both managers.
    void SetTwinToolManager(DT_ToolManager* twin) { m_twin = twin; }
    bool IsCurrentToolManager() const override { return m_current; }
    // Gives this manager `current` and its twin the opposite when it held
    // the same.
    void SetCurrentToolManager(bool current);

    QObject* GetToolManagerObject() override { return this; }

signals:
    void ToolSelected();

private:
    DT_ToolManager* m_twin = nullptr;
    bool m_current = true;
};
