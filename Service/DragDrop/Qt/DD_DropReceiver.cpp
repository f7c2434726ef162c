#include "Service/DragDrop/Qt/DD_DropReceiver.h"

#include "Service/DragDrop/DD_DragObjectType.h"
#include "Service/DragDrop/Qt/DD_QtComponent.h"
#include "Service/DragDrop/Qt/DD_QtDropReceiver.h"

#include <algorithm>

DD_DropReceiver::DD_DropReceiver()
    : m_native(std::make_unique<DD_QtDropReceiver>(*this))
{}

DD_DropReceiver::~DD_DropReceiver() = default;

void DD_DropReceiver::AddSupportedObject(const DD_DragObjectType& type)
{
    if (std::find(m_supported.begin(), m_supported.end(), &type) == m_supported.end())
        m_supported.push_back(&type);
}

bool DD_DropReceiver::IsSupported(const DD_DragObjectDescriptor& descriptor) const
{
    return std::any_of(m_supported.begin(), m_supported.end(),
                       [&](const DD_DragObjectType* type) { return type->IsKindOf(descriptor); });
}

void DD_DropReceiver::ConnectTo(const DD_Component& component)
{
    m_native->Connect(component.GetWidget());
}

DD_DropMode DD_DropReceiver::Nothing()
{
    DD_DropMode mode;
    mode.SetDrop(DD_DropMode::eCopy, false);
    mode.SetDrop(DD_DropMode::eMove, false);
    mode.SetDrop(DD_DropMode::eLink, false);
    return mode;
}

DD_DropMode DD_DropReceiver::DragEnter(const DD_DragMessage&, const DD_DragObjectDescriptor&)
{
    return Nothing();
}

DD_DropMode DD_DropReceiver::DragOver(const DD_DragMessage&, const DD_DragObjectDescriptor&)
{
    return Nothing();
}

void DD_DropReceiver::DragLeave() {}

bool DD_DropReceiver::DropObject(const DD_DropMode&, DD_DragObject&)
{
    return false;
}
