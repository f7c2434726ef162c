/*
 * Plays a drag by sending enter, move, leave and drop events straight to one widget, so each
 * answer is known before the next step. CvnRunScriptedDrag does this and writes the answers to a
 * Record. It is reached in two ways: through Run, for sources made by the factory that
 * CvnScriptedDrags installs, or directly from CvnDragFiles with a list of file URLs.
 */
#include "TestSupport/DragDrop/CvnScriptedDragSource.h"

#include "Service/DragDrop/Qt/DD_QtDragPayload.h"
#include "Service/DragDrop/Qt/DD_QtDragSource.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

// Without a record given, the source makes its own, so m_record is never null and the getters can
// dereference it.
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
    // The factory may outlive the widget; the guarded pointer then turns null and a run ends with
    // -1. All sources share one record, whose steps are those of the latest run while its run
    // count keeps growing.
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

int CvnRunScriptedDrag(QWidget* target, const std::vector<QPoint>& points, Qt::KeyboardModifiers keys, bool drop,
                       QMimeData& data, Qt::DropActions actions, CvnScriptedDragSource::Record& record)
{
    using Step = CvnScriptedDragSource::Step;
    std::vector<Step>& steps = record.steps;
    steps.clear();
    record.dropped = false;
    ++record.runs;
    if (!target || points.empty())
        return -1;
    QPointer<QWidget> guarded(target);
    bool inside = false;
    // A handler may delete the target, so the guard is checked before each point.
    for (std::size_t i = 0; i < points.size() && guarded; ++i) {
        Step step;
        // After a refused enter the next point is sent as an enter again. With three points and
        // only the first refused, the widget gets enter, enter, move.
        if (i == 0 || !inside) {
            QDragEnterEvent enter(points[i], actions, &data, Qt::LeftButton, keys);
            QApplication::sendEvent(target, &enter);
            // Accepting the event counts as entered even with IgnoreAction, though the step is
            // then recorded as refused.
            inside = enter.isAccepted();
            step.accepted = enter.isAccepted() && enter.dropAction() != Qt::IgnoreAction;
            step.action = step.accepted ? enter.dropAction() : Qt::IgnoreAction;
        } else {
            QDragMoveEvent move(points[i], actions, &data, Qt::LeftButton, keys);
            QApplication::sendEvent(target, &move);
            step.accepted = move.isAccepted() && move.dropAction() != Qt::IgnoreAction;
            step.action = step.accepted ? move.dropAction() : Qt::IgnoreAction;
        }
        steps.push_back(step);
    }
    // A widget that never accepted an enter gets neither a leave nor a drop.
    if (!inside || !guarded)
        return -1;
    // As Qt does, a drop follows only where the last answer allowed one.
    if (!drop || !steps.back().accepted) {
        QDragLeaveEvent leave;
        QApplication::sendEvent(target, &leave);
        return -1;
    }
    QDropEvent dropEvent(points.back(), actions, &data, Qt::LeftButton, keys);
    // The drop starts from the action last agreed, which the widget may still change. Its answer
    // is added as one more step, so three points give four; dropped says only that the event was
    // sent.
    dropEvent.setDropAction(steps.back().action);
    QApplication::sendEvent(target, &dropEvent);
    record.dropped = true;
    Step step;
    step.accepted = dropEvent.isAccepted();
    step.action = dropEvent.isAccepted() ? dropEvent.dropAction() : Qt::IgnoreAction;
    steps.push_back(step);
    return DD_QtDragSource::KindOf(step.action);
}

DD_DropMode CvnScriptedDragSource::Run(const DD_DropMode& offered, DD_DragObject& object)
{
    // The payload can live on the stack because the events are delivered synchronously, before Run
    // returns.
    DD_QtDragPayload payload(object, offered, *this);
    const int kind = CvnRunScriptedDrag(m_target, m_points, m_keys, m_drop, payload,
                                        DD_QtDragSource::ActionsOf(offered), *m_record);
    return DD_DragSource::Performed(offered, kind);
}

CvnScriptedDragSource::Record CvnDragFiles(QWidget* target, const std::vector<QString>& paths,
                                           std::vector<QPoint> points, Qt::KeyboardModifiers keys, bool drop,
                                           Qt::DropActions actions)
{
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls.push_back(QUrl::fromLocalFile(path));
    data.setUrls(urls);
    CvnScriptedDragSource::Record record;
    CvnRunScriptedDrag(target, points, keys, drop, data, actions, record);
    return record;
}
