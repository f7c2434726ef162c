#include "GUI/Views/GQL_DropDownHandlers.h"

#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"

#include <QCoreApplication>
#include <QMenu>

GQL_SceneDropDownhandler::GQL_SceneDropDownhandler(QObject* parent, CAnimationSetObj* set)
    : QObject(parent)
    , m_set(set)
{}

void GQL_SceneDropDownhandler::PopulateDropDownMenu(eDropDownType, QMenu* menu)
{
    if (!menu)
        return;
    menu->clear();
    if (!m_set)
        return;
    for (std::size_t i = 0; i < m_set->GetDopeSheetCount(); ++i) {
        CDopeSheetObj* scene = m_set->GetDopeSheetAt(i);
        QAction* entry = menu->addAction(scene->GetName().ToQString());
        entry->setData(int(i));
        entry->setCheckable(true);
        entry->setChecked(scene == m_set->GetCurrentDopeSheet());
    }
}

void GQL_SceneDropDownhandler::OnDropDownMenuActivated(eDropDownType, int id)
{
    if (m_set && id >= 0)
        if (CDopeSheetObj* scene = m_set->GetDopeSheetAt(std::size_t(id)))
            m_set->SetCurrentDopeSheet(scene);
}

GQL_CameraDropDownhandler::GQL_CameraDropDownhandler(QObject* parent, CAnimationSetObj* set)
    : QObject(parent)
    , m_set(set)
{}

void GQL_CameraDropDownhandler::PopulateDropDownMenu(eDropDownType, QMenu* menu)
{
    if (!menu)
        return;
    menu->clear();
    if (m_set && m_set->GetCurrentDopeSheet())
        menu->addAction(QCoreApplication::translate("GQL_CameraDropDownhandler", "Camera"))->setData(0);
}
