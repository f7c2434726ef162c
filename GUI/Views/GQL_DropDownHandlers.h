#pragma once

// The drop-down menus of the project's cameras and scenes: each lists the
// project's entries just before it opens and makes the chosen one current.

#include "GUI/Windows/Commands/GUT_DropDownButtonHandler.h"

#include <QObject>

#include <functional>
#include <map>

class AS_CameraLevelObj;
class CAnimationSetObj;
class CDopeSheetObj;

class GQL_SceneDropDownhandler : public QObject, public GUT_DropDownButtonHandler
{
    Q_OBJECT

public:
    GQL_SceneDropDownhandler(QObject* parent, CAnimationSetObj* set);
    // The project's scenes in their order, then New Scene.
    void PopulateDropDownMenu(eDropDownType type, QMenu* menu) override;
    // The chosen scene becomes current (also when it is already), everyone
    // hears of it, and the timeline's rows are rebuilt shortly after.
    void OnDropDownMenuActivated(eDropDownType type, int id) override;
    // What rebuilds the timeline's rows; none without a timeline.
    void SetLayerListUpdate(std::function<void()> update) { m_layerListUpdate = std::move(update); }

    // The pause before the rows are rebuilt, in milliseconds.
    static constexpr int kLayerListDelay = 55;

private:
    CAnimationSetObj* m_set;
    std::function<void()> m_layerListUpdate;
    // What each item of the last filling stands for.
    std::map<int, CDopeSheetObj*> m_scenes;
};

class GQL_CameraDropDownhandler : public QObject, public GUT_DropDownButtonHandler
{
    Q_OBJECT

public:
    GQL_CameraDropDownhandler(QObject* parent, CAnimationSetObj* set);
    // The scene's default camera, then every visible camera level, then
    // Add Camera.
    void PopulateDropDownMenu(eDropDownType type, QMenu* menu) override;
    // Another camera becomes current as one undo step.
    void OnDropDownMenuActivated(eDropDownType type, int id) override;

private:
    CAnimationSetObj* m_set;
    std::map<int, AS_CameraLevelObj*> m_cameras;
};
