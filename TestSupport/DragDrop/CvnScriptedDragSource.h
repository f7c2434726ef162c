#pragma once

// A platform drag source for tests, installed with
// DD_DragSource::SetNativeDragSource: instead of following the mouse it
// sends the Qt drag events of a drag to one widget along the scripted
// points (enter at the first, a move at each later one), then drops at the
// last point or leaves. The drag carries the program's payload, so the
// widget's drop receiver sees it as a real drag of this process.

#include "Service/DragDrop/Qt/DD_DragSource.h"

#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <Qt>

#include <vector>


class CvnScriptedDragSource : public DD_NativeDragSource
{
public:
    struct Step
    {
        bool accepted = false;
        Qt::DropAction action = Qt::IgnoreAction;
    };

    CvnScriptedDragSource(QWidget* target, std::vector<QPoint> points, Qt::KeyboardModifiers keys = {},
                          bool drop = true);

    DD_DropMode Run(const DD_DropMode& offered, DD_DragObject& object) override;

    // What the widget answered at each point, and to the drop (when one was
    // made): kept by the test through a pointer, as the drag source owns
    // this object.
    const std::vector<Step>& GetSteps() const { return m_steps; }
    bool Dropped() const { return m_dropped; }

private:
    QPointer<QWidget> m_target;
    std::vector<QPoint> m_points;
    Qt::KeyboardModifiers m_keys;
    bool m_drop;
    bool m_dropped = false;
    std::vector<Step> m_steps;
};
