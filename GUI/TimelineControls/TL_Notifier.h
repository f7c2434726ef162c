#pragma once

// The timeline's observer pair. A notifier calls its listeners
// synchronously, in the order they registered; a listener registers once
// however often it is added. Either side may die first: each unregisters
// from the other on destruction, so no listener is called after it is gone.

#include <vector>

class TL_Notifier;

class TL_Listener
{
public:
    TL_Listener() = default;
    TL_Listener(const TL_Listener&) = delete;
    TL_Listener& operator=(const TL_Listener&) = delete;
    virtual ~TL_Listener();

    // The default forwards to the one-argument form.
    virtual void OnNotified(TL_Notifier* sender, int code);
    virtual void OnNotified(TL_Notifier* sender);

private:
    friend class TL_Notifier;
    std::vector<TL_Notifier*> m_notifiers;
};

class TL_Notifier
{
public:
    TL_Notifier() = default;
    TL_Notifier(const TL_Notifier&) = delete;
    TL_Notifier& operator=(const TL_Notifier&) = delete;
    virtual ~TL_Notifier();

    void AddListener(TL_Listener& listener);
    // A listener added while this runs is first called by the next call.
    void NotifyListeners(int code);

private:
    friend class TL_Listener;
    void Forget(TL_Listener* listener);

    // Entries of listeners that die during a notification are cleared, and
    // swept once the outermost notification returns, so that the positions
    // the running loops walk stay put.
    std::vector<TL_Listener*> m_listeners;
    int m_notifying = 0;
    bool m_hasGaps = false;
};
