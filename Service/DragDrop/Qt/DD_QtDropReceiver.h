#pragma once

// The Qt part of a drop receiver: it watches its widget's drag events, turns
// each into a DD_DragMessage and the dragged descriptor, asks the receiver,
// and accepts the event with an action that both the receiver's answer and
// the drag's source allow: link when the link key is held and both allow
// it; otherwise copy when the copy key is held, or move when it is not, if
// both allow it; otherwise the first of move, copy and link that both allow.
// With none, the event is refused. Drags that carry neither a drag object
// of this process nor the payload's bytes are refused, unless they carry a
// list of files ("text/uri-list"): those become an external-file
// descriptor of the files among them that the program takes (refused when
// there is none) and, at the drop, a drag object over an empty data list.
// Drags of another process (another copy of the program) carry only the
// payload's bytes: their header gives the descriptor at entry and the data
// is read at the drop; bytes that do not read are refused, and no
// exception leaves an event handler. A drag the receiver cannot render
// (CanRenderWith 0) never reaches it.

#include "Service/DragDrop/DD_DragPayload.h"
#include "Service/DragDrop/DD_DropMode.h"
#include "Service/DragDrop/Qt/DD_DropReceiver.h"

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <Qt>

#include <memory>

class DD_DragExternalFileDescriptor;
class DD_DragObject;
class DD_DragObjectDescriptor;
class QDragEnterEvent;
class QDragLeaveEvent;
class QDragMoveEvent;
class QDropEvent;
struct DD_DragMessage;

// QObject comes first among the bases, as Qt's meta-object compiler needs.
class DD_QtDropReceiver : public QObject, public DD_NativeDropReceiver
{
    Q_OBJECT
public:
    explicit DD_QtDropReceiver(DD_DropReceiver& receiver);
    ~DD_QtDropReceiver() override;

    static const char* const kFileListFormat;

    // The component's widget.
    void ConnectTo(const DD_Component& component) override;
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
    // The descriptor of the drag in the event: the in-process object's, or
    // the held one of a drag of files.
    const DD_DragObjectDescriptor* Descriptor(const QDropEvent* event) const;
    DD_DragMessage MessageOf(const QDropEvent* event) const;
    Qt::DropActions SourceActions(const QDropEvent* event) const;
    void Answer(QDropEvent* event, const DD_DropMode& answer, const DD_DragMessage& message);

    QPointer<QWidget> m_widget;
    // The last answer of DragEnter or DragOver, which a drop follows.
    DD_DropMode m_answer;
    bool m_inside = false;
    // The receiver's CanRenderWith answer for the drag in progress.
    int m_canRender = 0;
    // The files of a drag from the desktop in progress.
    std::unique_ptr<DD_DragExternalFileDescriptor> m_files;
    // What the bytes of another process's drag in progress said at entry.
    std::unique_ptr<DD_DragPayload::Header> m_foreign;
};
