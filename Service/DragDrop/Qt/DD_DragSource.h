#pragma once

// A drag started by the program: the platform source runs it to its end (a
// nested event loop) offering the kinds of drop the offered mode flags, and
// the answer names the kind performed as its one drop-kind flag (none when
// the drag was cancelled or refused).

#include "Service/DragDrop/DD_DropMode.h"

#include <memory>

class DD_DragObject;

class DD_NativeDragSource
{
public:
    virtual ~DD_NativeDragSource() = default;
    // Qt's actions for the offered kinds are the source's; the answer is
    // the performed action as a drop mode.
    virtual DD_DropMode Run(const DD_DropMode& offered, DD_DragObject& object) = 0;
};

class DD_DragSource
{
public:
    DD_DragSource();
    ~DD_DragSource();
    DD_DragSource(const DD_DragSource&) = delete;
    DD_DragSource& operator=(const DD_DragSource&) = delete;

    // Takes ownership of the platform source.
    void SetNativeDragSource(DD_NativeDragSource* source);
    DD_NativeDragSource* GetNativeDragSource() const { return m_native.get(); }

    // Without a platform source nothing is performed.
    DD_DropMode DoDragAndDrop(const DD_DropMode& offered, const DD_DragObject& object);

    // The performed kind as a drop mode: at most one kind, and only one the
    // offer allows.
    static DD_DropMode Performed(const DD_DropMode& offered, int kind);

private:
    std::unique_ptr<DD_NativeDragSource> m_native;
};
