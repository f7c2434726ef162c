/*
 * Ownership of a window's implementation: replacing it deletes the old one, and a basic window
 * also hands itself to the new one.
 */
#include "GUI/TimelineControls/TL_Window.h"

#include <cassert>

TL_Window::~TL_Window()
{
    delete m_implementation;
}

void TL_Window::SetImplementation(TL_WindowImplementation* implementation)
{
    if (implementation == m_implementation)
        return;
    delete m_implementation;
    m_implementation = implementation;
}

void TL_BasicWindow::SetImplementation(TL_WindowImplementation* implementation)
{
    // Compared before the base call, which makes both pointers equal and would hide the change.
    const bool changed = implementation != GetImplementation();
    TL_Window::SetImplementation(implementation);
    if (changed && implementation) {
        auto* basic = dynamic_cast<TL_BasicWindowImplementation*>(implementation);
        assert(basic && "a basic window takes a basic-window implementation");
        if (basic)
            basic->SetBasicWindow(this);
    }
}
