/*
 * Defines the type tag of each concrete kind of drag descriptor and the test that matches a
 * descriptor against a tag. A tag holds nothing but its class name, so the match rests on the
 * descriptor's own IsCompatibleWith.
 */
#include "Service/DragDrop/DD_DragObjectType.h"

#include "Service/DragDrop/DD_DragDescriptor.h"
#include "Service/DragDrop/DD_DragFileDescriptor.h"

bool DD_DragObjectType::IsKindOf(const DD_DragObjectDescriptor& descriptor) const
{
    // The call is virtual: a file descriptor compares its own name, then asks its base class. The
    // tag of DD_DragFileDescriptor thus accepts a DD_DragSoundFileDescriptor, but not the other
    // way round.
    return descriptor.IsCompatibleWith(std::string(m_className));
}

// One tag per class, constant-initialised so that the tags can be read
// from other static initialisers.
#define CVN_DRAG_OBJECT_TYPE(Class)                                                                                    \
    namespace {                                                                                                        \
    constexpr DD_DragObjectType s_##Class##Type(#Class);                                                               \
    }                                                                                                                  \
    const DD_DragObjectType* const Class::s_pObjectType = &s_##Class##Type;

// The macro turns the class name into the tag's text, which must stay equal to the name the class
// compares in IsCompatibleWith. A class with a declared s_pObjectType needs a line here, or uses
// of it fail to link.
CVN_DRAG_OBJECT_TYPE(DD_DragVectorLevelDescriptor)
CVN_DRAG_OBJECT_TYPE(DD_DragBitmapLevelDescriptor)
CVN_DRAG_OBJECT_TYPE(DD_DragSoundLevelDescriptor)
CVN_DRAG_OBJECT_TYPE(DD_DragPegLevelDescriptor)
CVN_DRAG_OBJECT_TYPE(DD_DragCameraLevelDescriptor)
CVN_DRAG_OBJECT_TYPE(DD_DragMediaLinkLevelDescriptor)
CVN_DRAG_OBJECT_TYPE(DD_DragEffectLevelDescriptor)
CVN_DRAG_OBJECT_TYPE(DD_DragParamGroupLevelDescriptor)
CVN_DRAG_OBJECT_TYPE(DD_DragPageLevelDescriptor)
CVN_DRAG_OBJECT_TYPE(DD_DragSkeletonLevelDescriptor)
CVN_DRAG_OBJECT_TYPE(DD_DragBoneLevelDescriptor)
CVN_DRAG_OBJECT_TYPE(DD_DragObjectDescriptorList)
CVN_DRAG_OBJECT_TYPE(DD_DragLevelDescriptorList)
CVN_DRAG_OBJECT_TYPE(DD_DragFileDescriptor)
CVN_DRAG_OBJECT_TYPE(DD_DragSoundFileDescriptor)
CVN_DRAG_OBJECT_TYPE(DD_DragImageFileDescriptor)
CVN_DRAG_OBJECT_TYPE(DD_DragMovieFileDescriptor)
CVN_DRAG_OBJECT_TYPE(DD_DragTemplateFileDescriptor)
CVN_DRAG_OBJECT_TYPE(DD_DragCatalogFileDescriptor)
CVN_DRAG_OBJECT_TYPE(DD_DragExternalFileDescriptor)

#undef CVN_DRAG_OBJECT_TYPE
