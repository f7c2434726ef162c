#pragma once

#include <algorithm>
#include <vector>

// A typed observer list: observers of Interface attach and detach themselves,
// and UpdateAllObserver calls Method on each of them with the update data.
// Observers are not owned; one attached twice is called twice.
template <class Interface, class Data, void (Interface::*Method)(Data&)>
class OB_Observable
{
public:
    OB_Observable() = default;
    virtual ~OB_Observable() = default;

    OB_Observable(OB_Observable const&) = delete;
    OB_Observable& operator=(OB_Observable const&) = delete;

    void AddObserver(Interface* observer) { m_observers.push_back(observer); }

    // Attaches `observer` just before `before` (at the end when `before` is
    // not attached), so that it hears of changes first.
    void AddObserverBefore(Interface* observer, Interface* before)
    {
        m_observers.insert(std::find(m_observers.begin(), m_observers.end(), before), observer);
    }

    // Removes the first occurrence; nothing when the observer is not attached.
    void RemoveObserver(Interface* observer)
    {
        auto it = std::find(m_observers.begin(), m_observers.end(), observer);
        if (it != m_observers.end())
            m_observers.erase(it);
    }

    // Calls every observer in attachment order except the sender (the one that
    // caused the change); a null sender skips nobody. The list is copied first
    // so an observer may detach itself while being called.
    virtual void UpdateAllObserver(Interface* sender, Data& data)
    {
        std::vector<Interface*> observers = m_observers;
        for (Interface* o : observers)
            if (o != sender)
                (o->*Method)(data);
    }

    std::vector<Interface*> const& GetObservers() const { return m_observers; }

protected:
    std::vector<Interface*> m_observers;
};
