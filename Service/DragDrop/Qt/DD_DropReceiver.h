#pragma once

// The base of a widget that takes drops. Connected to a widget, the drags of
// the program and files dragged from the desktop (an external-file
// descriptor over an empty data list) arrive at DragEnter, DragOver,
// DragLeave and DropObject; the answered drop modes say which kinds of drop
// (copy, move, link) may happen there. CanRenderWith decides first whether
// the receiver hears of a drag at all: by default, when some of what it
// carries is of the kinds added with AddSupportedObject.

#include "Service/DragDrop/DD_DropMode.h"

#include <memory>
#include <vector>

class DD_Component;
class DD_DragObject;
class DD_DragObjectDescriptor;
class DD_DragObjectType;
class DD_DropReceiver;
struct DD_DragMessage;

// The platform side of a drop receiver: it binds the receiver to a
// component's view and turns the platform's drag events into the
// receiver's calls. DD_QtDropReceiver is the one this program has.
class DD_NativeDropReceiver
{
public:
    explicit DD_NativeDropReceiver(DD_DropReceiver& receiver)
        : m_receiver(receiver)
    {}
    virtual ~DD_NativeDropReceiver() = default;
    DD_NativeDropReceiver(const DD_NativeDropReceiver&) = delete;
    DD_NativeDropReceiver& operator=(const DD_NativeDropReceiver&) = delete;

    // The component's view takes drops from then on; a second one replaces
    // the first.
    virtual void ConnectTo(const DD_Component& component) = 0;
    DD_DropReceiver& GetReceiver() const { return m_receiver; }

protected:
    DD_DropReceiver& m_receiver;
};

class DD_DropReceiver
{
public:
    DD_DropReceiver();
    virtual ~DD_DropReceiver();
    DD_DropReceiver(const DD_DropReceiver&) = delete;
    DD_DropReceiver& operator=(const DD_DropReceiver&) = delete;

    void AddSupportedObject(const DD_DragObjectType& type);
    // Whether the descriptor is of one of the added kinds.
    bool IsSupported(const DD_DragObjectDescriptor& descriptor) const;
    // Counts what the descriptor carries (the members of a descriptor list
    // too, a plain descriptor or plain list not itself): every descriptor,
    // those of an added kind, and those of no added kind but compatible
    // with one.
    void CountRenderObject(const DD_DragObjectDescriptor& descriptor, int* compatible, int* exact,
                           int* total) const;
    // Binds the receiver to the component's widget, which then takes drops.
    void ConnectTo(const DD_Component& component);
    // The platform side; a view whose drag events pass by it (a graphics
    // view's viewport) hands them to its DD_QtDropReceiver itself.
    DD_NativeDropReceiver* GetNativeImp() const { return m_native.get(); }

    // The default answers allow copy and move, never a link; no drop is
    // taken.
    virtual DD_DropMode DragEnter(const DD_DragMessage& message, const DD_DragObjectDescriptor& descriptor);
    virtual DD_DropMode DragOver(const DD_DragMessage& message, const DD_DragObjectDescriptor& descriptor);
    virtual void DragLeave();
    virtual bool DropObject(const DD_DropMode& mode, DD_DragObject& object);
    // 0: the drag is none of the receiver's business; 1: all of it is of
    // the added kinds; 2: some of it is, or is compatible with one.
    virtual int CanRenderWith(const DD_DragObjectDescriptor& descriptor) const;

    // A drop mode that allows no kind of drop and carries no peg or bone
    // function.
    static DD_DropMode Nothing();

private:
    std::vector<const DD_DragObjectType*> m_supported;
    std::unique_ptr<DD_NativeDropReceiver> m_native;
};
