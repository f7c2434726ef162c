/*
 * Turns Qt's drag events on one watched widget into calls on a DD_DropReceiver, and the receiver's
 * answers back into accepted or ignored events. Entry settles what the drag carries, holding a
 * decoded header or a file descriptor when it comes from outside, and whether the receiver can
 * render it; a move or drop without such an entry is ignored. The latest answer is remembered, and
 * the drop narrows it to a single action. The receiver then gets either the source's own object or
 * one built here, whose data is read on request.
 */
#include "Service/DragDrop/Qt/DD_QtDropReceiver.h"

#include "Service/DragDrop/DD_DragData.h"
#include "Service/DragDrop/DD_DragFileDescriptor.h"
#include "Service/DragDrop/DD_DragMessage.h"
#include "Service/DragDrop/DD_DragObject.h"
#include "Service/DragDrop/DD_DragPayload.h"
#include "Service/DragDrop/Qt/DD_DropReceiver.h"
#include "Service/DragDrop/Qt/DD_QtDragObject.h"
#include "Service/DragDrop/Qt/DD_QtDragPayload.h"
#include "Service/Persistence/DB_Exception.h"
#include "Service/UtilitiesSrv/PL_Keyboard.h"

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>

#include <cstring>
#include <vector>

namespace {

// Looks at the formats alone: a drag that passes may still hold unreadable bytes or no paths,
// which OnDragEnter finds out afterwards.
bool OffersOurFormats(const QMimeData* data)
{
    return DD_QtDragPayload::FromMimeData(data)
           || (data
               && (data->hasFormat(DD_QtDragPayload::Format())
                   || data->hasFormat(QLatin1String(DD_QtDropReceiver::kFileListFormat))));
}

// The bytes of a drag of another process (or of a copy of the program), or
// nothing for a drag of this process.
QByteArray ForeignPayload(const QMimeData* data)
{
    // A payload of this process lists the format too, but its live object is used instead of its
    // bytes.
    if (!data || DD_QtDragPayload::FromMimeData(data) || !data->hasFormat(DD_QtDragPayload::Format()))
        return QByteArray();
    return data->data(DD_QtDragPayload::Format());
}

// The local paths that the non-empty lines of a URI list name (empty for a
// line that names none), cleaned from the bytes as they came.
// The list ends at a NUL, as some writers end it (a QByteArray always has
// one after its bytes). The lines are read where they lie.
std::vector<UT_String> FileListPaths(const QByteArray& bytes)
{
    const char* at = bytes.constData();
    const char* const end = at + std::strlen(at);
    std::vector<UT_String> paths;
    while (at < end) {
        const char* newline = static_cast<const char*>(std::memchr(at, '\n', std::size_t(end - at)));
        const char* lineEnd = newline ? newline : end;
        // For "a", an empty line and "b" with no final newline, this yields two paths: the empty
        // line is skipped and the last line ends at the end of the text. A carriage return before
        // the newline stays in the bytes handed on.
        if (lineEnd > at)
            paths.push_back(DD_CleanExtFilePath::Path(at, std::size_t(lineEnd - at)));
        at = newline ? newline + 1 : end;
    }
    return paths;
}

} // namespace

const char* const DD_QtDropReceiver::kFileListFormat = "text/uri-list";

DD_QtDropReceiver::DD_QtDropReceiver(DD_DropReceiver& receiver)
    : DD_NativeDropReceiver(receiver)
    , m_answer(DD_DropReceiver::Nothing())
{}

void DD_QtDropReceiver::ConnectTo(const DD_Component& component)
{
    Connect(component.GetWidget());
}

DD_QtDropReceiver::~DD_QtDropReceiver()
{
    // The pointer is already null if the widget was destroyed first.
    if (m_widget)
        m_widget->removeEventFilter(this);
}

void DD_QtDropReceiver::Connect(QWidget* widget)
{
    if (m_widget)
        m_widget->removeEventFilter(this);
    m_widget = widget;
    // A null widget just disconnects: the old filter is gone and nothing new is watched.
    if (!widget)
        return;
    // Qt sends no drag events to a widget that does not accept drops, so the filter alone would
    // see none.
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
    // The keys state a wish, not a condition: with the copy key held and only move allowed, this
    // test fails and the fallbacks below return move. Without the key and with only copy allowed,
    // they return copy.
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

const DD_DragObjectDescriptor* DD_QtDropReceiver::Descriptor(const QDropEvent* event) const
{
    // The live object is asked for first, because its payload also carries the program's format
    // and possibly a file list.
    if (const DD_DragObject* object = DD_QtDragPayload::FromMimeData(event->mimeData()))
        return object->GetDragObjectDescriptor();
    // Held state is used only if the event's data has the matching format, so it is not applied to
    // data of another sort.
    if (m_foreign && event->mimeData() && event->mimeData()->hasFormat(DD_QtDragPayload::Format()))
        return m_foreign->descriptor.get();
    if (m_files && event->mimeData() && event->mimeData()->hasFormat(QLatin1String(kFileListFormat)))
        return m_files.get();
    return nullptr;
}

DD_DragMessage DD_QtDropReceiver::MessageOf(const QDropEvent* event) const
{
    // The keys are those recorded in the event, so each move, and the drop too, sees them as they
    // were at that moment.
    const PL_Keyboard::Flags keys(int(event->keyboardModifiers()));
    DD_DragMessage message;
    message.x = event->pos().x();
    message.y = event->pos().y();
    message.copyKey = keys.IsDragCopyKeyPressed();
    message.linkKey = keys.IsDragLinkKeyPressed();
    message.shift = keys.IsShiftPressed();
    // A drag of files passes through neither branch: its box, identifier and merge setting stay as
    // a new message has them.
    if (const auto* payload = qobject_cast<const DD_QtDragPayload*>(event->mimeData())) {
        message.mergeWrite = payload->GetOffered().GetWriteMode() == DD_DropMode::eMergeDrawings;
        for (int i = 0; i < 6; ++i)
            message.box[i] = payload->GetPreviewBox()[std::size_t(i)];
        message.id = payload->GetGUID();
    } else if (m_foreign) {
        message.mergeWrite = m_foreign->offered.GetWriteMode() == DD_DropMode::eMergeDrawings;
        for (int i = 0; i < 6; ++i)
            message.box[i] = m_foreign->box[std::size_t(i)];
        message.id = m_foreign->id;
    }
    return message;
}

Qt::DropActions DD_QtDropReceiver::SourceActions(const QDropEvent* event) const
{
    if (DD_QtDragPayload::FromMimeData(event->mimeData()))
        return event->possibleActions();
    // Another process's drag allows what its source offered.
    if (m_foreign) {
        Qt::DropActions offered;
        if (m_foreign->offered.IsCopy())
            offered |= Qt::CopyAction;
        if (m_foreign->offered.IsMove())
            offered |= Qt::MoveAction;
        if (m_foreign->offered.IsLink())
            offered |= Qt::LinkAction;
        // If the source flagged only copy while Qt reports copy and move, copy alone remains.
        return event->possibleActions() & offered;
    }
    // Files of no kind the program takes allow nothing.
    if (!m_files || m_files->GetPaths().empty())
        return {};
    return event->possibleActions();
}

void DD_QtDropReceiver::Answer(QDropEvent* event, const DD_DropMode& answer, const DD_DragMessage& message)
{
    // Stored before the action is chosen, so a refusal replaces an earlier consent and a later
    // drop cannot act on the old one.
    m_answer = answer;
    const Qt::DropAction action = ChooseAction(answer, SourceActions(event), message);
    if (action == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    // The action is set explicitly because the chosen one may differ from the one Qt proposed.
    event->setDropAction(action);
    event->accept();
}

void DD_QtDropReceiver::OnDragEnter(QDragEnterEvent* event)
{
    const QMimeData* data = event->mimeData();
    if (!OffersOurFormats(data)) {
        event->ignore();
        return;
    }
    // What an earlier drag left behind must go first, or Descriptor and SourceActions could answer
    // from it.
    m_files.reset();
    m_foreign.reset();
    const QByteArray foreign = ForeignPayload(data);
    if (!foreign.isEmpty()) {
        // Bytes this program cannot read are no drag of ours.
        try {
            m_foreign = std::make_unique<DD_DragPayload::Header>(
                DD_DragPayload::ReadHeader(foreign.constData(), std::size_t(foreign.size())));
        } catch (const DB_Exception&) {
            m_foreign.reset();
            event->ignore();
            return;
        }
    } else if (!DD_QtDragPayload::FromMimeData(data)) {
        // An empty payload of ours counts as a drag of files.
        std::vector<UT_String> paths = FileListPaths(data->data(QLatin1String(kFileListFormat)));
        if (paths.empty()) {
            event->ignore();
            return;
        }
        m_files = std::make_unique<DD_DragExternalFileDescriptor>(std::move(paths), false);
    }
    const DD_DragObjectDescriptor* descriptor = Descriptor(event);
    // This verdict is taken once per entry; moves, the leave and the drop reuse it without asking
    // again.
    m_canRender = descriptor ? m_receiver.CanRenderWith(*descriptor) : 0;
    if (m_canRender == 0) {
        event->ignore();
        return;
    }
    // Set whatever the receiver answers next: having been told of the entry, it must also hear of
    // the moves and the leave, even after refusing.
    m_inside = true;
    const DD_DragMessage message = MessageOf(event);
    Answer(event, m_receiver.DragEnter(message, *descriptor), message);
    // Move events keep coming, each answered afresh, even over a refusal.
    if (!event->isAccepted()) {
        event->setDropAction(Qt::IgnoreAction);
        event->accept();
    }
}

void DD_QtDropReceiver::OnDragMove(QDragMoveEvent* event)
{
    const DD_DragObjectDescriptor* descriptor = Descriptor(event);
    if (!descriptor || !m_inside || m_canRender == 0) {
        event->ignore();
        return;
    }
    const DD_DragMessage message = MessageOf(event);
    Answer(event, m_receiver.DragOver(message, *descriptor), message);
}

void DD_QtDropReceiver::OnDragLeave(QDragLeaveEvent* event)
{
    event->accept();
    // A leave that follows a drop or a refused first entry stops here, so the receiver is not told
    // of the end of a drag it does not have.
    if (!m_inside)
        return;
    m_inside = false;
    m_answer = DD_DropReceiver::Nothing();
    if (m_canRender != 0)
        m_receiver.DragLeave();
}

void DD_QtDropReceiver::OnDrop(QDropEvent* event)
{
    const DD_DragObjectDescriptor* descriptor = Descriptor(event);
    const bool inside = m_inside;
    // Cleared ahead of every exit, so a leave arriving after the drop finds the drag already over.
    m_inside = false;
    if (!descriptor || !inside || m_canRender == 0) {
        event->ignore();
        m_files.reset();
        return;
    }
    const DD_DragMessage message = MessageOf(event);
    // The last answer is combined with the keys held at release: if it allows copy and move and
    // the source does too, the drop moves, or copies when the copy key is down.
    const Qt::DropAction action = ChooseAction(m_answer, SourceActions(event), message);
    if (action == Qt::IgnoreAction) {
        event->ignore();
        m_files.reset();
        // The receiver has seen the drag enter but gets no DropObject call, so the leave tells it
        // that the drag is over.
        m_receiver.DragLeave();
        return;
    }
    // The drop performs the one chosen kind.
    DD_DropMode mode = m_answer;
    // Only the three kind flags are rewritten; the answer's other settings reach DropObject
    // unchanged.
    mode.SetDrop(DD_DropMode::eCopy, action == Qt::CopyAction);
    mode.SetDrop(DD_DropMode::eMove, action == Qt::MoveAction);
    mode.SetDrop(DD_DropMode::eLink, action == Qt::LinkAction);
    m_answer = DD_DropReceiver::Nothing();
    std::unique_ptr<DD_DragObject> made;
    // An object found here belongs to the drag's source and is only borrowed. What is built below
    // is owned by "made" and is destroyed when this handler returns.
    DD_DragObject* object = DD_QtDragPayload::FromMimeData(event->mimeData());
    if (!object && m_foreign) {
        // The data of another process's drag is read only when the receiver
        // asks for it.
        std::unique_ptr<DD_DragPayload::Header> header = std::move(m_foreign);
        // Descriptor and bitmaps are released to the new object, while the image is only lent: the
        // header still owns it and frees it at the end of this block.
        made = std::make_unique<DD_DragObject>(
            std::make_unique<DD_QtDragObject>(event->mimeData(), header->dataVersion), header->descriptor.release(),
            header->bitmaps.release(), header->image.get(), header->dataVersion);
        object = made.get();
    } else if (!object) {
        // Releasing the descriptor hands the file list to the new object and leaves m_files empty
        // for the next drag.
        made = std::make_unique<DD_DragObject>(std::make_unique<DD_QtDragObject>(event->mimeData(), 0),
                                               m_files.release(), nullptr, nullptr, 0);
        object = made.get();
    }
    bool taken = false;
    try {
        taken = m_receiver.DropObject(mode, *object);
    } catch (const DB_Exception&) {
        // Damaged data found while dropping changes nothing more.
        taken = false;
    }
    // Bytes of another process that the receiver asked for and found
    // unreadable were no drop, whatever the receiver answered.
    if (taken && made && made->IsNativeDataUnreadable())
        taken = false;
    // No action is reported for a drop that was not taken, since a source commonly removes its
    // original once a move is reported.
    if (!taken) {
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
    // Returning true ends the event here, so the widget's own drag handlers do not run. Refusal is
    // told through the event's accepted flag, not through this return value.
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
