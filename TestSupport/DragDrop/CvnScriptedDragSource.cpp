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
                                             bool drop, std::shared_ptr<Record> record)
    : m_target(target)
    , m_points(std::move(points))
    , m_keys(keys)
    , m_drop(drop)
    , m_record(record ? std::move(record) : std::make_shared<Record>())
{}

CvnScriptedDrags::CvnScriptedDrags(QWidget* target, std::vector<QPoint> points, Qt::KeyboardModifiers keys,
                                   bool drop)
    : m_record(std::make_shared<CvnScriptedDragSource::Record>())
{
    QPointer<QWidget> guarded(target);
    auto record = m_record;
    DD_QtDragSource::UseFactoryForTests([=](DD_DragSource&, QWidget*) -> DD_NativeDragSource* {
        return new CvnScriptedDragSource(guarded, points, keys, drop, record);
    });
}

CvnScriptedDrags::~CvnScriptedDrags()
{
    DD_QtDragSource::UseFactoryForTests(nullptr);
}

DD_DropMode CvnScriptedDragSource::Run(const DD_DropMode& offered, DD_DragObject& object)
{
    std::vector<Step>& steps = m_record->steps;
    steps.clear();
    m_record->dropped = false;
    ++m_record->runs;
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
        steps.push_back(step);
    }
    if (!inside || !m_target)
        return DD_DragSource::Performed(offered, -1);
    // As Qt does, a drop follows only where the last answer allowed one.
    if (!m_drop || !steps.back().accepted) {
        QDragLeaveEvent leave;
        QApplication::sendEvent(m_target, &leave);
        return DD_DragSource::Performed(offered, -1);
    }
    QDropEvent drop(m_points.back(), actions, &payload, Qt::LeftButton, m_keys);
    drop.setDropAction(steps.back().action);
    QApplication::sendEvent(m_target, &drop);
    m_record->dropped = true;
    Step step;
    step.accepted = drop.isAccepted();
    step.action = drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
    steps.push_back(step);
    return DD_DragSource::Performed(offered, DD_QtDragSource::KindOf(step.action));
}
