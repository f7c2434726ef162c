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
#include <QString>
#include <QWidget>
#include <Qt>

#include <memory>
#include <vector>

class QMimeData;


class CvnScriptedDragSource : public DD_NativeDragSource
{
public:
    struct Step
    {
        bool accepted = false;
        Qt::DropAction action = Qt::IgnoreAction;
    };
    // What a run saw; shared with whoever keeps it past the source.
    struct Record
    {
        std::vector<Step> steps;
        bool dropped = false;
        int runs = 0;
    };

    CvnScriptedDragSource(QWidget* target, std::vector<QPoint> points, Qt::KeyboardModifiers keys = {},
                          bool drop = true, std::shared_ptr<Record> record = nullptr);

    DD_DropMode Run(const DD_DropMode& offered, DD_DragObject& object) override;

    // What the widget answered at each point, and to the drop (when one was
    // made): kept by the test through a pointer, as the drag source owns
    // this object.
    const std::vector<Step>& GetSteps() const { return m_record->steps; }
    bool Dropped() const { return m_record->dropped; }

private:
    QPointer<QWidget> m_target;
    std::vector<QPoint> m_points;
    Qt::KeyboardModifiers m_keys;
    bool m_drop;
    std::shared_ptr<Record> m_record;
};

// Makes every drag a widget starts (DD_QtDragSource::ForWidget) a scripted
// one over the target while it lives.
class CvnScriptedDrags
{
public:
    CvnScriptedDrags(QWidget* target, std::vector<QPoint> points, Qt::KeyboardModifiers keys = {}, bool drop = true);
    ~CvnScriptedDrags();
    CvnScriptedDrags(const CvnScriptedDrags&) = delete;
    CvnScriptedDrags& operator=(const CvnScriptedDrags&) = delete;

    const CvnScriptedDragSource::Record& GetRecord() const { return *m_record; }

private:
    std::shared_ptr<CvnScriptedDragSource::Record> m_record;
};

// The drag of a run over the target: enter at the first point, a move at
// each later one, then the drop at the last (or a leave), with the data and
// the actions given. The performed kind, -1 for none.
int CvnRunScriptedDrag(QWidget* target, const std::vector<QPoint>& points, Qt::KeyboardModifiers keys, bool drop,
                       QMimeData& data, Qt::DropActions actions, CvnScriptedDragSource::Record& record);

// Files dragged from the desktop onto the target, as a file manager drags
// them (a URI list, copy, move and link allowed).
CvnScriptedDragSource::Record CvnDragFiles(QWidget* target, const std::vector<QString>& paths,
                                           std::vector<QPoint> points, Qt::KeyboardModifiers keys = {},
                                           bool drop = true,
                                           Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction
                                                                     | Qt::LinkAction);
