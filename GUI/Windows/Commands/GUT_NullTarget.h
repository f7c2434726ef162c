#pragma once

// GUT_NullTarget: the command router. Commands are Qt slots called by name
// ("1" followed by the normalised signature, as Qt's SLOT macro writes it).
// A command without an explicit receiver travels the chain of command: the
// widget that last had the keyboard focus and its delegate, then each of
// its ancestors and their delegates, then the active document and its
// delegate, then the application and its delegate. An object's delegate is
// what its GetDelegate(QObject**) slot answers; a spin box or an editable
// combo box without that slot delegates to its text field, so the edit
// commands reach the text the user is typing in. The first object whose
// meta-object has the slot receives the command; its update slot (the same
// name with "Update" worked in, taking a GUT_CmdUI*) fills the command's
// state. Nothing is cached, so the current focus is always honoured.
//
// FocusSniffer: the application-wide event filter that remembers the focus
// widget; opening a menu or a pop-up does not move it.

#include <QObject>
#include <QPointer>

#include <string>

class GUT_CmdUI;

class GUT_NullTarget
{
public:
    GUT_NullTarget() = delete;

    // Installs the focus tracking on the application; once, at start-up.
    static void Init();
    static void SetActiveDocument(QObject* document);
    static QObject* GetActiveDocument();

    static std::string GenerateUpdateSlotName(const std::string& slot);
    // Whether the object's meta-object has the slot, written as given (no
    // normalisation: blanks inside never match).
    static bool RespondsToSlot(const QObject* object, const char* slot);

    // Call a slot by its text. A slot the object cannot be called with
    // throws std::invalid_argument naming the class and the slot.
    static void PerformSlot(QObject* object, const char* slot);
    static void PerformSlotWithArg(QObject* object, const char* slot, bool value);
    static void PerformSlotWithArg(QObject* object, const char* slot, void* value);

    // Enables the state when a receiver is found and lets the receiver's
    // update slot fill it; without a receiver the state is left as given.
    static void ValidateAction(QObject* target, const std::string& slot, const std::string& updateSlot,
                               GUT_CmdUI& cmdUI);
    // Runs the command on its receiver; nothing without one.
    static void PerformAction(QObject* target, const std::string& slot);
    // The object that would receive the slot now, or null.
    static QObject* FindReceiver(QObject* target, const char* slot);
    // The object that would receive a routed slot while `focus` held the
    // keyboard focus (null: while no widget does), or null.
    static QObject* FindReceiverFromFocus(QObject* focus, const char* slot);
};

// One walk along the chain of command. Started on an explicit receiver, the
// chain holds that receiver alone.
class ChainOfCommandIterator
{
public:
    explicit ChainOfCommandIterator(QObject* target);
    // The routed chain as it runs while `focus` holds the keyboard focus.
    static ChainOfCommandIterator FromFocus(QObject* focus);

    // The delegate of the current object once asked for, else the object.
    QObject* Candidate() const { return m_delegate ? m_delegate : m_current; }
    bool AtEnd() const { return m_current == nullptr; }
    ChainOfCommandIterator& operator++();

private:
    ChainOfCommandIterator() = default;
    void StartAt(QObject* focus);

    QObject* m_current = nullptr;
    QObject* m_delegate = nullptr;
    bool m_delegateAsked = false;
    bool m_fixed = false;
};

class FocusSniffer : public QObject
{
    Q_OBJECT

public:
    explicit FocusSniffer(QObject* parent);
    bool eventFilter(QObject* watched, QEvent* event) override;

    static QObject* GetFocusWidget() { return s_focusWidget.data(); }

private slots:
    void focusWidgetDestroyed(QObject*);

private:
    void Forget();
    static inline QPointer<QObject> s_focusWidget;
};
