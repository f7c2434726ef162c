#include "TestSupport/DragDrop/CvnScriptedDragSource.h"

#include "Service/DragDrop/Qt/DD_QtDragPayload.h"
#include "Service/DragDrop/Qt/DD_QtDragSource.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QWidget>

CvnScriptedDragSource::CvnScriptedDragSource(QWidget* target, std::vector<QPoint> points, Qt::KeyboardModifiers keys,
                                             bool drop)
    : m_target(target)
    , m_points(std::move(points))
    , m_keys(keys)
    , m_drop(drop)
{}

DD_DropMode CvnScriptedDragSource::Run(const DD_DropMode& offered, DD_DragObject& object)
{
    m_steps.clear();
    m_dropped = false;
    if (!m_target || m_points.empty())
        return DD_DragSource::Performed(offered, -1);
    DD_QtDragPayload payload(object);
    const Qt::DropActions actions = DD_QtDragSource::ActionsOf(offered);
    bool inside = false;
    for (std::size_t i = 0; i < m_points.size(); ++i) {
        Step step;
        if (i == 0 || !inside) {
            QDragEnterEvent enter(m_points[i], actions, &payload, Qt::LeftButton, m_keys);
            QApplication::sendEvent(m_target, &enter);
            inside = enter.isAccepted();
            step.accepted = enter.isAccepted() && enter.dropAction() != Qt::IgnoreAction;
            step.action = step.accepted ? enter.dropAction() : Qt::IgnoreAction;
        } else {
            QDragMoveEvent move(m_points[i], actions, &payload, Qt::LeftButton, m_keys);
            QApplication::sendEvent(m_target, &move);
            step.accepted = move.isAccepted() && move.dropAction() != Qt::IgnoreAction;
            step.action = step.accepted ? move.dropAction() : Qt::IgnoreAction;
        }
        m_steps.push_back(step);
    }
    if (!inside || !m_target)
        return DD_DragSource::Performed(offered, -1);
    // As Qt does, a drop follows only where the last answer allowed one.
    if (!m_drop || !m_steps.back().accepted) {
        QDragLeaveEvent leave;
        QApplication::sendEvent(m_target, &leave);
        return DD_DragSource::Performed(offered, -1);
    }
    QDropEvent drop(m_points.back(), actions, &payload, Qt::LeftButton, m_keys);
    drop.setDropAction(m_steps.back().action);
    QApplication::sendEvent(m_target, &drop);
    m_dropped = true;
    Step step;
    step.accepted = drop.isAccepted();
    step.action = drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
    m_steps.push_back(step);
    return DD_DragSource::Performed(offered, DD_QtDragSource::KindOf(step.action));
}
