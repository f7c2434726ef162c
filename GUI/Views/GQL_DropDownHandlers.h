#pragma once

// The drop-down menus of the project's cameras and scenes: each lists the
// project's entries just before it opens and makes the chosen one current.

#include "GUI/Windows/Commands/GUT_DropDownButtonHandler.h"

#include <QObject>

class CAnimationSetObj;

class GQL_SceneDropDownhandler : public QObject, public GUT_DropDownButtonHandler
{
    Q_OBJECT

public:
    GQL_SceneDropDownhandler(QObject* parent, CAnimationSetObj* set);
    void PopulateDropDownMenu(eDropDownType type, QMenu* menu) override;
    void OnDropDownMenuActivated(eDropDownType type, int id) override;

private:
    CAnimationSetObj* m_set;
};

class GQL_CameraDropDownhandler : public QObject, public GUT_DropDownButtonHandler
{
    Q_OBJECT

public:
    GQL_CameraDropDownhandler(QObject* parent, CAnimationSetObj* set);
    // So far the scene's camera only.
    void PopulateDropDownMenu(eDropDownType type, QMenu* menu) override;
    void OnDropDownMenuActivated(eDropDownType, int) override {}

private:
    CAnimationSetObj* m_set;
};
