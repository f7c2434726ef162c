#pragma once

// The base of a widget that takes drops. Connected to a widget, the drags of
// the program over it arrive at DragEnter, DragOver, DragLeave and
// DropObject; the answered drop modes say which kinds of drop (copy, move,
// link) may happen there. Only descriptors of the kinds added with
// AddSupportedObject are offered.

#include "Service/DragDrop/DD_DropMode.h"

#include <memory>
#include <vector>

class DD_Component;
class DD_DragObject;
class DD_DragObjectDescriptor;
class DD_DragObjectType;
class DD_QtDropReceiver;
struct DD_DragMessage;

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
    // Binds the receiver to the component's widget, which then takes drops.
    void ConnectTo(const DD_Component& component);
    DD_QtDropReceiver* GetNativeImp() const { return m_native.get(); }

    // The default answers allow nothing and take no drop.
    virtual DD_DropMode DragEnter(const DD_DragMessage& message, const DD_DragObjectDescriptor& descriptor);
    virtual DD_DropMode DragOver(const DD_DragMessage& message, const DD_DragObjectDescriptor& descriptor);
    virtual void DragLeave();
    virtual bool DropObject(const DD_DropMode& mode, DD_DragObject& object);

    // A drop mode that allows no kind of drop.
    static DD_DropMode Nothing();

private:
    std::vector<const DD_DragObjectType*> m_supported;
    std::unique_ptr<DD_QtDropReceiver> m_native;
};
