/*
 * Keeps the two sides' pointer lists matched. AddListener writes to both, and whichever side is
 * destroyed first takes itself out of the other's. Notifications may nest, so Forget nulls entries
 * instead of erasing them while one runs.
 */
#include "GUI/TimelineControls/TL_Notifier.h"

#include <algorithm>

TL_Listener::~TL_Listener()
{
    // Forget leaves m_notifiers untouched, so this loop's iterators stay valid.
    for (TL_Notifier* notifier : m_notifiers)
        notifier->Forget(this);
}

void TL_Listener::OnNotified(TL_Notifier* sender, int /*code*/)
{
    OnNotified(sender);
}

void TL_Listener::OnNotified(TL_Notifier* /*sender*/) {}

TL_Notifier::~TL_Notifier()
{
    for (TL_Listener* listener : m_listeners)
        if (listener) {
            auto& back = listener->m_notifiers;
            back.erase(std::remove(back.begin(), back.end(), this), back.end());
        }
}

void TL_Notifier::AddListener(TL_Listener& listener)
{
    if (std::find(m_listeners.begin(), m_listeners.end(), &listener) != m_listeners.end())
        return;
    m_listeners.push_back(&listener);
    listener.m_notifiers.push_back(this);
}

void TL_Notifier::NotifyListeners(int code)
{
    // Indexing up to a fixed count survives push_back reallocating the vector when a callback adds
    // a listener.
    const std::size_t count = m_listeners.size();
    ++m_notifying;
    for (std::size_t i = 0; i < count; ++i)
        if (TL_Listener* listener = m_listeners[i])
            listener->OnNotified(this, code);
    // A nested call takes m_notifying to 2; only the return to 0 compacts the list.
    if (--m_notifying == 0 && m_hasGaps) {
        m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), nullptr), m_listeners.end());
        m_hasGaps = false;
    }
}

void TL_Notifier::Forget(TL_Listener* listener)
{
    auto it = std::find(m_listeners.begin(), m_listeners.end(), listener);
    if (it == m_listeners.end())
        return;
    if (m_notifying > 0) {
        *it = nullptr;
        m_hasGaps = true;
    } else {
        m_listeners.erase(it);
    }
}
