/*
 * Runs a drag from a widget through Qt and translates between drop modes and Qt's actions in both
 * directions. ForWidget picks the source to use; Run then wraps the object in a payload, blocks in
 * Qt's loop and reports the one kind performed.
 */
#include "Service/DragDrop/Qt/DD_QtDragSource.h"

#include "Service/DragDrop/Qt/DD_DropReceiver.h"
#include "Service/DragDrop/Qt/DD_QtDragPayload.h"

#include <QDrag>
#include <QWidget>

namespace {
DD_QtDragSource::Factory& InstalledFactory()
{
    static DD_QtDragSource::Factory factory;
    return factory;
}
} // namespace

DD_NativeDragSource* DD_QtDragSource::ForWidget(DD_DragSource& source, QWidget* widget)
{
    if (const Factory& factory = InstalledFactory())
        return factory(source, widget);
    // Nothing here keeps the pointer, so whoever receives it has to own it.
    return new DD_QtDragSource(source, widget);
}

void DD_QtDragSource::UseFactoryForTests(Factory factory)
{
    InstalledFactory() = std::move(factory);
}

DD_QtDragSource::DD_QtDragSource(DD_DragSource&, QWidget* widget)
    : m_widget(widget)
{}

Qt::DropActions DD_QtDragSource::ActionsOf(const DD_DropMode& mode)
{
    Qt::DropActions actions;
    if (mode.IsCopy())
        actions |= Qt::CopyAction;
    if (mode.IsMove())
        actions |= Qt::MoveAction;
    if (mode.IsLink())
        actions |= Qt::LinkAction;
    return actions;
}

int DD_QtDragSource::KindOf(Qt::DropAction action)
{
    switch (action) {
    case Qt::CopyAction:
        return DD_DropMode::eCopy;
    case Qt::MoveAction:
    // With this action the target has already moved the data itself; for the caller it still
    // counts as a move.
    case Qt::TargetMoveAction:
        return DD_DropMode::eMove;
    case Qt::LinkAction:
        return DD_DropMode::eLink;
    default:
        return -1;
    }
}

DD_DropMode DD_QtDragSource::Run(const DD_DropMode& offered, DD_DragObject& object)
{
    // The guarded pointer turns null when the widget is destroyed before the drag starts.
    if (!m_widget)
        return DD_DropReceiver::Nothing();
    // Qt owns the drag and its payload; the drag is deleted when it ends.
    auto* drag = new QDrag(m_widget);
    drag->setMimeData(new DD_QtDragPayload(object, offered, *this));
    const Qt::DropActions actions = ActionsOf(offered);
    // The preference runs move, copy, link: an offer of copy and link proposes copy.
    const Qt::DropAction preferred = offered.IsMove() ? Qt::MoveAction
                                     : offered.IsCopy() ? Qt::CopyAction
                                                        : Qt::LinkAction;
    // The payload refers to the object throughout this call, so the object must stay alive until
    // it returns.
    const Qt::DropAction done = drag->exec(actions, preferred);
    return DD_DragSource::Performed(offered, KindOf(done));
}
