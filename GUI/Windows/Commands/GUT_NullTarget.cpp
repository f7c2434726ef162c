/*
 * Routes a command, given as slot text, to the first object on the chain of command that has the
 * slot. FocusSniffer records the focus widget from application events, ChainOfCommandIterator
 * starts there and yields candidates, and FindReceiver tests them with RespondsToSlot before
 * PerformAction or ValidateAction calls the slot by name. The focus widget and the active document
 * are shared static state held in QPointers, so a destroyed object reads as null and the walk
 * starts further along. Until Init has run, routed walks start at the document or the application.
 */
#include "GUI/Windows/Commands/GUT_NullTarget.h"

#include "GUI/Windows/Commands/GUT_CmdUI.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMetaObject>
#include <QWidget>

#include <cctype>
#include <stdexcept>

namespace {
QPointer<QObject>& ActiveDocument()
{
    static QPointer<QObject> document;
    return document;
}

constexpr const char* kGetDelegate = "1GetDelegate(QObject**)";

// The slot's name without the code character and parameters.
QByteArray SlotName(const char* slot)
{
    QByteArray text(slot + 1);
    const int paren = text.indexOf('(');
    if (paren >= 0)
        text.truncate(paren);
    return QMetaObject::normalizedSignature(text.constData());
}

[[noreturn]] void Unrecognised(const QObject* object, const QByteArray& slot)
{
    throw std::invalid_argument(std::string(object->metaObject()->className()) + "::" + slot.toStdString()
                                + " slot not reconized");
}

// The text field of a spin box or an editable combo box, which takes their
// edit commands.
QObject* TextFieldOf(QObject* object)
{
    // QAbstractSpinBox keeps lineEdit() protected, so the field is found as a direct child
    // instead.
    if (qobject_cast<QAbstractSpinBox*>(object))
        return object->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
    if (auto* combo = qobject_cast<QComboBox*>(object))
        return combo->lineEdit();
    return nullptr;
}

bool SameLetters(char a, char b)
{
    return std::tolower(static_cast<unsigned char>(a)) == b;
}
} // namespace

void GUT_NullTarget::Init()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(new FocusSniffer(app));
}

void GUT_NullTarget::SetActiveDocument(QObject* document)
{
    ActiveDocument() = document;
}

QObject* GUT_NullTarget::GetActiveDocument()
{
    return ActiveDocument().data();
}

std::string GUT_NullTarget::GenerateUpdateSlotName(const std::string& slot)
{
    if (slot.empty())
        return std::string();
    std::string result = slot;
    // The argument goes in before the last character, taken to be the closing parenthesis of a
    // slot without arguments: "1paste()" becomes "1paste(GUT_CmdUI*)".
    result.insert(result.size() - 1, "GUT_CmdUI*");
    // True for a capital, a digit or an underscore. With the prefix test below it tells
    // "1onCopy()", which becomes "1onUpdateCopy(GUT_CmdUI*)", from "1once()", which becomes
    // "1updateOnce(GUT_CmdUI*)".
    const auto keepsCase = [&](std::size_t i) {
        const int c = static_cast<unsigned char>(slot[i]);
        return std::toupper(c) == c;
    };
    if (slot.size() >= 5 && keepsCase(3)
        && ((SameLetters(slot[1], 'o') && SameLetters(slot[2], 'n'))
            || (SameLetters(slot[1], 'd') && SameLetters(slot[2], 'o')))) {
        result.insert(3, "Update");
        return result;
    }
    if (slot.size() < 2)
        return result;
    const int first = static_cast<unsigned char>(slot[1]);
    // The old first letter is raised before the prefix goes in, giving "1updatePaste(GUT_CmdUI*)"
    // for "1paste()"; "1Paste()" gives "1UpdatePaste(GUT_CmdUI*)".
    if (std::tolower(first) == first) {
        result[1] = static_cast<char>(std::toupper(first));
        result.insert(1, "update");
    } else {
        result.insert(1, "Update");
    }
    return result;
}

bool GUT_NullTarget::RespondsToSlot(const QObject* object, const char* slot)
{
    if (!object || !slot || slot[0] != '1')
        return false;
    return object->metaObject()->indexOfSlot(slot + 1) != -1;
}

void GUT_NullTarget::PerformSlot(QObject* object, const char* slot)
{
    if (!object || !slot)
        return;
    const QByteArray name = SlotName(slot);
    // With AutoConnection the slot runs before this returns when the object lives in the calling
    // thread, and is queued otherwise.
    if (!QMetaObject::invokeMethod(object, name.constData(), Qt::AutoConnection))
        Unrecognised(object, name);
}

void GUT_NullTarget::PerformSlotWithArg(QObject* object, const char* slot, bool value)
{
    if (!object || !slot)
        return;
    const QByteArray name = SlotName(slot);
    if (!QMetaObject::invokeMethod(object, name.constData(), Qt::AutoConnection, Q_ARG(bool, value)))
        Unrecognised(object, QByteArray(slot + 1));
}

void GUT_NullTarget::PerformSlotWithArg(QObject* object, const char* slot, void* value)
{
    if (!object || !slot)
        return;
    const QByteArray name = SlotName(slot);
    const QByteArray text(slot);
    const int open = text.indexOf('(');
    const int close = open < 0 ? -1 : text.indexOf(')', open);
    // For "1GetDelegate(QObject**)" the parentheses sit at 12 and 22, so mid(13, 9) yields
    // "QObject**". Only this text is matched against the slot, so `value` must really point to
    // what it names.
    const QByteArray type = open < 0 || close < 0 ? QByteArray() : text.mid(open + 1, close - open - 1);
    // The generic argument carries the address of the pointer to pass.
    if (type.isEmpty()
        || !QMetaObject::invokeMethod(object, name.constData(), Qt::AutoConnection,
                                      QGenericArgument(type.constData(), &value)))
        Unrecognised(object, name);
}

QObject* GUT_NullTarget::FindReceiver(QObject* target, const char* slot)
{
    for (ChainOfCommandIterator chain(target); !chain.AtEnd(); ++chain)
        if (RespondsToSlot(chain.Candidate(), slot))
            return chain.Candidate();
    return nullptr;
}

QObject* GUT_NullTarget::FindReceiverFromFocus(QObject* focus, const char* slot)
{
    for (ChainOfCommandIterator chain = ChainOfCommandIterator::FromFocus(focus); !chain.AtEnd(); ++chain)
        if (RespondsToSlot(chain.Candidate(), slot))
            return chain.Candidate();
    return nullptr;
}

void GUT_NullTarget::ValidateAction(QObject* target, const std::string& slot, const std::string& updateSlot,
                                    GUT_CmdUI& cmdUI)
{
    QObject* receiver = FindReceiver(target, slot.c_str());
    if (!receiver)
        return;
    // Enabling comes first so that a receiver without an update slot leaves the command available,
    // while one that has it can switch the command off again. The update slot is sought on that
    // receiver alone, not further along the chain.
    cmdUI.SetEnabled(true);
    if (RespondsToSlot(receiver, updateSlot.c_str()))
        PerformSlotWithArg(receiver, updateSlot.c_str(), static_cast<void*>(&cmdUI));
}

void GUT_NullTarget::PerformAction(QObject* target, const std::string& slot)
{
    if (QObject* receiver = FindReceiver(target, slot.c_str()))
        PerformSlot(receiver, slot.c_str());
}

ChainOfCommandIterator::ChainOfCommandIterator(QObject* target)
{
    if (target) {
        m_current = target;
        m_fixed = true;
        return;
    }
    StartAt(FocusSniffer::GetFocusWidget());
}

ChainOfCommandIterator ChainOfCommandIterator::FromFocus(QObject* focus)
{
    ChainOfCommandIterator chain;
    chain.StartAt(focus);
    return chain;
}

void ChainOfCommandIterator::StartAt(QObject* focus)
{
    m_current = focus;
    if (!m_current)
        m_current = GUT_NullTarget::GetActiveDocument();
    if (!m_current)
        m_current = QCoreApplication::instance();
}

ChainOfCommandIterator& ChainOfCommandIterator::operator++()
{
    if (!m_current)
        return *this;
    if (m_fixed) {
        m_current = nullptr;
        m_delegate = nullptr;
        return *this;
    }
    // An object is offered first as itself. Only when the caller steps on is its delegate looked
    // up, and the walk stays on the object while Candidate() returns that delegate. Without a
    // delegate the same step moves on.
    if (!m_delegateAsked) {
        m_delegateAsked = true;
        if (GUT_NullTarget::RespondsToSlot(m_current, kGetDelegate))
            GUT_NullTarget::PerformSlotWithArg(m_current, kGetDelegate, static_cast<void*>(&m_delegate));
        else
            m_delegate = TextFieldOf(m_current);
        if (m_delegate)
            return *this;
    }
    m_delegate = nullptr;
    m_delegateAsked = false;
    QObject* const app = QCoreApplication::instance();
    QObject* const document = GUT_NullTarget::GetActiveDocument();
    // The order of these tests matters: the document leads to the application even if it has a
    // parent, and any other parentless object leads to the document. A field directly in a window
    // is thus followed by the window, the document, the application and the end.
    if (m_current == app)
        m_current = nullptr;
    else if (m_current == document)
        m_current = app;
    else if (QObject* parent = m_current->parent())
        m_current = parent;
    else
        m_current = document ? document : app;
    return *this;
}

FocusSniffer::FocusSniffer(QObject* parent)
    : QObject(parent)
{}

void FocusSniffer::Forget()
{
    // Without this a widget tracked earlier would, when destroyed, clear the pointer to its
    // successor.
    if (s_focusWidget)
        disconnect(s_focusWidget.data(), &QObject::destroyed, this, &FocusSniffer::focusWidgetDestroyed);
    s_focusWidget = nullptr;
}

void FocusSniffer::focusWidgetDestroyed(QObject*)
{
    s_focusWidget = nullptr;
}

bool FocusSniffer::eventFilter(QObject* watched, QEvent* event)
{
    // Both exits return false, so the filter only observes and the events still reach their
    // widgets.
    if (!watched || !watched->isWidgetType())
        return false;
    switch (event->type()) {
    case QEvent::Hide:
        if (watched == s_focusWidget)
            Forget();
        break;
    case QEvent::FocusOut:
        // A pop-up taking the focus leaves the widget on record, so a command chosen from a
        // context menu can still go to it.
        if (watched == s_focusWidget && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
            Forget();
        break;
    case QEvent::FocusIn: {
        if (static_cast<QFocusEvent*>(event)->reason() == Qt::PopupFocusReason)
            break;
        // A menu bar taking the focus is passed over likewise; for the widget already on record
        // nothing changes and its destroyed connection stays single.
        if (watched->inherits("QMenuBar") || watched->inherits("Q3PopupMenu") || watched == s_focusWidget)
            break;
        if (static_cast<QWidget*>(watched)->isHidden()) {
            Forget();
            break;
        }
        Forget();
        s_focusWidget = watched;
        connect(watched, &QObject::destroyed, this, &FocusSniffer::focusWidgetDestroyed);
        break;
    }
    default: break;
    }
    return false;
}
