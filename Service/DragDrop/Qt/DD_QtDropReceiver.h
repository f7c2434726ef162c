#pragma once

// The Qt part of a drop receiver: it watches its widget's drag events, turns
// each into a DD_DragMessage and the dragged descriptor, asks the receiver,
// and accepts the event with an action that both the receiver's answer and
// the drag's source allow: link when the link key is held and both allow
// it; otherwise copy when the copy key is held, or move when it is not, if
// both allow it; otherwise the first of move, copy and link that both allow.
// With none, the event is refused. Drags that carry no drag object of this
// process, or one of a kind the receiver does not take, are refused.

#include "Service/DragDrop/DD_DropMode.h"

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <Qt>

class DD_DragObject;
class DD_DropReceiver;
class QDragEnterEvent;
class QDragLeaveEvent;
class QDragMoveEvent;
class QDropEvent;
struct DD_DragMessage;

class DD_QtDropReceiver : public QObject
{
    Q_OBJECT
public:
    explicit DD_QtDropReceiver(DD_DropReceiver& receiver);
    ~DD_QtDropReceiver() override;

    // Watches the widget's drags (and lets it take drops); a second widget
    // replaces the first.
    void Connect(QWidget* widget);
    QWidget* GetWidget() const { return m_widget; }

    void OnDragEnter(QDragEnterEvent* event);
    void OnDragMove(QDragMoveEvent* event);
    void OnDragLeave(QDragLeaveEvent* event);
    void OnDrop(QDropEvent* event);

    // The action for an answer, the source's actions and the held keys;
    // Qt::IgnoreAction when there is none.
    static Qt::DropAction ChooseAction(const DD_DropMode& answer, Qt::DropActions source,
                                       const DD_DragMessage& message);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    DD_DragObject* Accepted(const QDropEvent* event) const;
    void Answer(QDropEvent* event, const DD_DropMode& answer, const DD_DragMessage& message);

    DD_DropReceiver& m_receiver;
    QPointer<QWidget> m_widget;
    // The last answer of DragEnter or DragOver, which a drop follows.
    DD_DropMode m_answer;
    bool m_inside = false;
};
