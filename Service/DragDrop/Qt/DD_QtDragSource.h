#pragma once

// The Qt platform source of drags started from a widget: a QDrag whose
// payload carries the drag object within the process.

#include "Service/DragDrop/Qt/DD_DragSource.h"

#include <QPointer>

#include <functional>
#include <QWidget>
#include <Qt>


class DD_QtDragSource : public DD_NativeDragSource
{
public:
    DD_QtDragSource(DD_DragSource& source, QWidget* widget);

    DD_DropMode Run(const DD_DropMode& offered, DD_DragObject& object) override;

    // The platform source for drags from the widget: a DD_QtDragSource, or
    // what the installed factory makes (tests script their drags so).
    using Factory = std::function<DD_NativeDragSource*(DD_DragSource&, QWidget*)>;
    static DD_NativeDragSource* ForWidget(DD_DragSource& source, QWidget* widget);
    // A test seam, never installed by the program: an empty factory
    // restores the Qt source.
    static void UseFactoryForTests(Factory factory);

    // Qt's actions for the kinds a mode flags, and the drop kind of an action
    // (-1 for none).
    static Qt::DropActions ActionsOf(const DD_DropMode& mode);
    static int KindOf(Qt::DropAction action);

private:
    QPointer<QWidget> m_widget;
};
