/*
 * Links subjects and observers from both ends: the subject's list and each observer's back pointer
 * change together in AddObserver and RemoveObserver. Both destructors use these links to detach,
 * and a cancellation walks the list.
 */
#include "Service/UtilitiesSrv/UT_CancellerSubject.h"

#include <algorithm>

UT_CancellerSubject::~UT_CancellerSubject()
{
    for (UT_CancelObserver* observer : m_observers)
        observer->m_subject = nullptr;
}

void UT_CancellerSubject::UpdateObserverForCancel()
{
    // A callback may unregister observers (itself included); work on a copy
    // and skip those gone meanwhile.
    const std::vector<UT_CancelObserver*> snapshot = m_observers;
    // The search compares pointers only, so an observer destroyed by an earlier callback is never
    // dereferenced. One added during the round waits for the next call.
    for (UT_CancelObserver* observer : snapshot)
        if (std::find(m_observers.begin(), m_observers.end(), observer) != m_observers.end())
            observer->CancelCallBack();
}

void UT_CancellerSubject::AddObserver(UT_CancelObserver* observer)
{
    // Refusing duplicates lets RemoveObserver erase a single entry.
    if (!observer || std::find(m_observers.begin(), m_observers.end(), observer) != m_observers.end())
        return;
    // An observer follows one subject at a time.
    if (observer->m_subject && observer->m_subject != this)
        observer->m_subject->RemoveObserver(observer);
    observer->m_subject = this;
    m_observers.push_back(observer);
}

void UT_CancellerSubject::RemoveObserver(UT_CancelObserver* observer)
{
    auto it = std::find(m_observers.begin(), m_observers.end(), observer);
    if (it == m_observers.end())
        return;
    m_observers.erase(it);
    if (observer->m_subject == this)
        observer->m_subject = nullptr;
}

UT_CancelObserver::UT_CancelObserver(UT_CancellerSubject* subject)
    : m_subject(nullptr)
{
    if (subject)
        subject->AddObserver(this);
}

UT_CancelObserver::~UT_CancelObserver()
{
    if (m_subject)
        m_subject->RemoveObserver(this);
}
