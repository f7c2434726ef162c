#include "Service/DragDrop/Qt/DD_QtDropReceiver.h"

#include "Service/DragDrop/DD_DragMessage.h"
#include "Service/DragDrop/DD_DragObject.h"
#include "Service/DragDrop/Qt/DD_DropReceiver.h"
#include "Service/DragDrop/Qt/DD_QtDragPayload.h"
#include "Service/UtilitiesSrv/PL_Keyboard.h"

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QWidget>

namespace {

DD_DragMessage MessageOf(const QDropEvent* event)
{
    const PL_Keyboard::Flags keys(int(event->keyboardModifiers()));
    DD_DragMessage message;
    message.x = event->pos().x();
    message.y = event->pos().y();
    message.copyKey = keys.IsDragCopyKeyPressed();
    message.linkKey = keys.IsDragLinkKeyPressed();
    message.shift = keys.IsShiftPressed();
    return message;
}

} // namespace

DD_QtDropReceiver::DD_QtDropReceiver(DD_DropReceiver& receiver)
    : m_receiver(receiver)
    , m_answer(DD_DropReceiver::Nothing())
{}

DD_QtDropReceiver::~DD_QtDropReceiver()
{
    if (m_widget)
        m_widget->removeEventFilter(this);
}

void DD_QtDropReceiver::Connect(QWidget* widget)
{
    if (m_widget)
        m_widget->removeEventFilter(this);
    m_widget = widget;
    if (!widget)
        return;
    widget->setAcceptDrops(true);
    widget->installEventFilter(this);
}

Qt::DropAction DD_QtDropReceiver::ChooseAction(const DD_DropMode& answer, Qt::DropActions source,
                                               const DD_DragMessage& message)
{
    const bool move = answer.IsMove() && (source & Qt::MoveAction);
    const bool copy = answer.IsCopy() && (source & Qt::CopyAction);
    const bool link = answer.IsLink() && (source & Qt::LinkAction);
    if (message.linkKey && link)
        return Qt::LinkAction;
    if (message.copyKey ? copy : move)
        return message.copyKey ? Qt::CopyAction : Qt::MoveAction;
    if (move)
        return Qt::MoveAction;
    if (copy)
        return Qt::CopyAction;
    if (link)
        return Qt::LinkAction;
    return Qt::IgnoreAction;
}

DD_DragObject* DD_QtDropReceiver::Accepted(const QDropEvent* event) const
{
    DD_DragObject* object = DD_QtDragPayload::FromMimeData(event->mimeData());
    if (!object || !object->GetDragObjectDescriptor() || !m_receiver.IsSupported(*object->GetDragObjectDescriptor()))
        return nullptr;
    return object;
}

void DD_QtDropReceiver::Answer(QDropEvent* event, const DD_DropMode& answer, const DD_DragMessage& message)
{
    m_answer = answer;
    const Qt::DropAction action = ChooseAction(answer, event->possibleActions(), message);
    if (action == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    event->setDropAction(action);
    event->accept();
}

void DD_QtDropReceiver::OnDragEnter(QDragEnterEvent* event)
{
    DD_DragObject* object = Accepted(event);
    if (!object) {
        event->ignore();
        return;
    }
    m_inside = true;
    const DD_DragMessage message = MessageOf(event);
    Answer(event, m_receiver.DragEnter(message, *object->GetDragObjectDescriptor()), message);
    // Move events keep coming, each answered afresh, even over a refusal.
    if (!event->isAccepted()) {
        event->setDropAction(Qt::IgnoreAction);
        event->accept();
    }
}

void DD_QtDropReceiver::OnDragMove(QDragMoveEvent* event)
{
    DD_DragObject* object = Accepted(event);
    if (!object || !m_inside) {
        event->ignore();
        return;
    }
    const DD_DragMessage message = MessageOf(event);
    Answer(event, m_receiver.DragOver(message, *object->GetDragObjectDescriptor()), message);
}

void DD_QtDropReceiver::OnDragLeave(QDragLeaveEvent* event)
{
    event->accept();
    if (!m_inside)
        return;
    m_inside = false;
    m_answer = DD_DropReceiver::Nothing();
    m_receiver.DragLeave();
}

void DD_QtDropReceiver::OnDrop(QDropEvent* event)
{
    DD_DragObject* object = Accepted(event);
    const bool inside = m_inside;
    m_inside = false;
    if (!object || !inside) {
        event->ignore();
        return;
    }
    const DD_DragMessage message = MessageOf(event);
    const Qt::DropAction action = ChooseAction(m_answer, event->possibleActions(), message);
    if (action == Qt::IgnoreAction) {
        event->ignore();
        m_receiver.DragLeave();
        return;
    }
    // The drop performs the one chosen kind.
    DD_DropMode mode = m_answer;
    mode.SetDrop(DD_DropMode::eCopy, action == Qt::CopyAction);
    mode.SetDrop(DD_DropMode::eMove, action == Qt::MoveAction);
    mode.SetDrop(DD_DropMode::eLink, action == Qt::LinkAction);
    m_answer = DD_DropReceiver::Nothing();
    if (!m_receiver.DropObject(mode, *object)) {
        event->ignore();
        return;
    }
    event->setDropAction(action);
    event->accept();
}

bool DD_QtDropReceiver::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_widget)
        return false;
    switch (event->type()) {
    case QEvent::DragEnter:
        OnDragEnter(static_cast<QDragEnterEvent*>(event));
        return true;
    case QEvent::DragMove:
        OnDragMove(static_cast<QDragMoveEvent*>(event));
        return true;
    case QEvent::DragLeave:
        OnDragLeave(static_cast<QDragLeaveEvent*>(event));
        return true;
    case QEvent::Drop:
        OnDrop(static_cast<QDropEvent*>(event));
        return true;
    default:
        return false;
    }
}
