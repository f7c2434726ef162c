#pragma once

// Cancellation pushed to interested parties: an operation's progress object
// is a UT_CancellerSubject, and UT_CancelObserver objects registered with it
// are called back, in registration order, when the operation is cancelled.
//
// Either side may die first: an observer leaves its subject's list when it
// is destroyed, and a subject that dies first clears its observers' pointers
// to it, so no one is left pointing at freed memory.

#include <vector>

class UT_CancelObserver;

class UT_CancellerSubject
{
public:
    UT_CancellerSubject() = default;
    UT_CancellerSubject(const UT_CancellerSubject&) = delete;
    UT_CancellerSubject& operator=(const UT_CancellerSubject&) = delete;
    // Tells every observer it has no subject any more; calls none of them.
    virtual ~UT_CancellerSubject();

    // Calls CancelCallBack() of every registered observer, in registration
    // order. An observer that a callback unregisters is skipped.
    void UpdateObserverForCancel();

    // Registers an observer once; a second registration changes nothing.
    void AddObserver(UT_CancelObserver* observer);
    void RemoveObserver(UT_CancelObserver* observer);
    const std::vector<UT_CancelObserver*>& GetObservers() const { return m_observers; }

private:
    std::vector<UT_CancelObserver*> m_observers; // not owned
};

class UT_CancelObserver
{
public:
    // Registers with the subject when there is one.
    explicit UT_CancelObserver(UT_CancellerSubject* subject);
    UT_CancelObserver(const UT_CancelObserver&) = delete;
    UT_CancelObserver& operator=(const UT_CancelObserver&) = delete;
    virtual ~UT_CancelObserver();

    virtual void CancelCallBack() = 0;

    // The subject registered with, or null (none given, or it has died).
    UT_CancellerSubject* GetSubject() const { return m_subject; }

private:
    friend class UT_CancellerSubject;
    UT_CancellerSubject* m_subject; // not owned
};
