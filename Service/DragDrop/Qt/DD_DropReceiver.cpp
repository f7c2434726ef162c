/*
 * Supplies the default behaviour of a drop target: which drags concern it, what it answers while
 * one hovers, and a refusal of the drop itself. The kinds added beforehand feed CountRenderObject,
 * whose three counts CanRenderWith reduces to one verdict, and the platform object made in the
 * constructor asks for that verdict before it passes a drag on. A subclass that overrides only
 * DropObject is therefore still offered copies and moves.
 */
#include "Service/DragDrop/Qt/DD_DropReceiver.h"

#include "Service/DragDrop/DD_DragDescriptor.h"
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
    // Kinds are kept as pointers and compared by address, so a type added here must outlive the
    // receiver. Adding the same one twice changes nothing.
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
    m_native->ConnectTo(component);
}

DD_DropMode DD_DropReceiver::Nothing()
{
    // Receivers build their answers on it, and answers become the options
    // of the drop: cells come without the animation of their elements.
    return DD_DropMode::DrawingTimingOnly();
}

namespace {

// What a receiver that does not decide takes: copy or move, never a link.
DD_DropMode CopyOrMove()
{
    DD_DropMode mode = DD_DropReceiver::Nothing();
    mode.SetDrop(DD_DropMode::eCopy, true);
    mode.SetDrop(DD_DropMode::eMove, true);
    return mode;
}

} // namespace

DD_DropMode DD_DropReceiver::DragEnter(const DD_DragMessage&, const DD_DragObjectDescriptor&)
{
    return CopyOrMove();
}

DD_DropMode DD_DropReceiver::DragOver(const DD_DragMessage&, const DD_DragObjectDescriptor&)
{
    return CopyOrMove();
}

void DD_DropReceiver::DragLeave() {}

bool DD_DropReceiver::DropObject(const DD_DropMode&, DD_DragObject&)
{
    // The platform side turns false into an ignored drop event.
    return false;
}

void DD_DropReceiver::CountRenderObject(const DD_DragObjectDescriptor& descriptor, int* compatible, int* exact,
                                        int* total) const
{
    // The counters are only added to, never cleared, so the caller must zero them first; that is
    // what lets the recursion below sum over nested lists.
    const std::string name = descriptor.GetClassName();
    static const std::string plain = "DD_DragObjectDescriptor";
    static const std::string plainList = "DD_DragObjectDescriptorList";
    if (name != plain && name != plainList) {
        ++*total;
        const bool isExact = std::any_of(m_supported.begin(), m_supported.end(),
                                         [&](const DD_DragObjectType* type) { return name == type->GetClassName(); });
        // An exact match is not tested for compatibility as well, so a descriptor raises at most
        // one of the two counters.
        if (isExact)
            ++*exact;
        else if (std::any_of(m_supported.begin(), m_supported.end(), [&](const DD_DragObjectType* type) {
                     return descriptor.IsCompatibleWith(std::string(type->GetClassName()));
                 }))
            ++*compatible;
    }
    if (const auto* list = dynamic_cast<const DD_DragObjectDescriptorList*>(&descriptor))
        for (unsigned i = 0; i < list->CountObjectDescriptor(); ++i)
            if (const DD_DragObjectDescriptor* member = list->GetObjectDescriptor(i))
                CountRenderObject(*member, compatible, exact, total);
}

int DD_DropReceiver::CanRenderWith(const DD_DragObjectDescriptor& descriptor) const
{
    int compatible = 0;
    int exact = 0;
    int total = 0;
    CountRenderObject(descriptor, &compatible, &exact, &total);
    // An empty plain list leaves every count at zero and has to stop here, because 0 == 0 in the
    // next test would report a full match.
    if (exact == 0 && compatible == 0)
        return 0;
    // A plain list of three members, two of an added kind and one only compatible, counts total 3,
    // exact 2, compatible 1 and gives 2; with all three exact it gives 1.
    return exact == total ? 1 : 2;
}
