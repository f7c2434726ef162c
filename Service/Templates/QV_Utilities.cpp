/*
 * Sorts level descriptors and file extensions into the library's kinds by the run-time class of a
 * descriptor. Both level functions go through one table lookup, so the code and the name of a
 * level come from the same row. A file kind is found by building a descriptor from the extension,
 * testing its class and dropping it again. Nothing is kept between calls.
 */
#include "Service/Templates/QV_Utilities.h"

#include "Service/DragDrop/DD_DragDescriptor.h"
#include "Service/DragDrop/DD_DragFileDescriptor.h"
#include "Service/Templates/QV_CatalogNode.h"

#include <QCoreApplication>

#include <memory>

namespace {

// One row of the table. The name is the untranslated source text; translation waits until a caller
// asks, so the language in force at that moment applies.
struct LevelKind
{
    bool (*is)(const DD_DragLevelDescriptor&);
    int code;
    const char* name;
};

// A dynamic_cast also accepts subclasses. If a listed class derives from another listed one, its
// row has to stand above that of its base, or the base's row takes it.
template <class T>
bool Is(const DD_DragLevelDescriptor& descriptor)
{
    return dynamic_cast<const T*>(&descriptor) != nullptr;
}

// Tested in this order; the first match wins.
const LevelKind kLevelKinds[] = {
    {&Is<DD_DragVectorLevelDescriptor>, 59414, QT_TRANSLATE_NOOP("QV_Utilities", "Drawing")},
    {&Is<DD_DragBitmapLevelDescriptor>, 59415, QT_TRANSLATE_NOOP("QV_Utilities", "Image")},
    {&Is<DD_DragMediaLinkLevelDescriptor>, 59425, QT_TRANSLATE_NOOP("QV_Utilities", "Media link level")},
    {&Is<DD_DragSoundLevelDescriptor>, 59420, QT_TRANSLATE_NOOP("QV_Utilities", "Sound")},
    {&Is<DD_DragCameraLevelDescriptor>, 59421, QT_TRANSLATE_NOOP("QV_Utilities", "Camera")},
    {&Is<DD_DragPegLevelDescriptor>, 59422, QT_TRANSLATE_NOOP("QV_Utilities", "Peg")},
    {&Is<DD_DragSkeletonLevelDescriptor>, 59450, QT_TRANSLATE_NOOP("QV_Utilities", "Skeleton")},
    {&Is<DD_DragBoneLevelDescriptor>, 59451, QT_TRANSLATE_NOOP("QV_Utilities", "Bone")},
    {&Is<DD_DragEffectLevelDescriptor>, 59440, QT_TRANSLATE_NOOP("QV_Utilities", "Effect")},
    {&Is<DD_DragParamGroupLevelDescriptor>, 59441, QT_TRANSLATE_NOOP("QV_Utilities", "Parameter")},
};

const LevelKind* KindOf(const DD_DragLevelDescriptor* descriptor)
{
    if (!descriptor)
        return nullptr;
    for (const LevelKind& kind : kLevelKinds)
        if (kind.is(*descriptor))
            return &kind;
    return nullptr;
}

} // namespace

int QV_Utilities::GetLevelType(const DD_DragLevelDescriptor* descriptor)
{
    const LevelKind* kind = KindOf(descriptor);
    return kind ? kind->code : 0;
}

UT_String QV_Utilities::GetLevelTypeAsString(const DD_DragLevelDescriptor* descriptor)
{
    const LevelKind* kind = KindOf(descriptor);
    // The context string has to equal the one in the table's QT_TRANSLATE_NOOP entries; otherwise
    // translate finds no entry and returns the source text.
    return kind ? UT_String(QCoreApplication::translate("QV_Utilities", kind->name)) : UT_String();
}

int QV_Utilities::GetFileFormat(const UT_String& extension)
{
    // The descriptor made here is owned and freed on return. Casting a null pointer gives null, so
    // a null descriptor passes all four tests and ends at 0.
    const std::unique_ptr<DD_DragFileDescriptor> descriptor(DD_DragFileDescriptor::CreateFileDescriptor(extension));
    if (dynamic_cast<DD_DragTemplateFileDescriptor*>(descriptor.get()))
        return QV_CatalogNode::eTemplateFile;
    if (dynamic_cast<DD_DragImageFileDescriptor*>(descriptor.get()))
        return QV_CatalogNode::eImageFile;
    if (dynamic_cast<DD_DragSoundFileDescriptor*>(descriptor.get()))
        return QV_CatalogNode::eSoundFile;
    if (dynamic_cast<DD_DragMovieFileDescriptor*>(descriptor.get()))
        return QV_CatalogNode::eMovieFile;
    return 0;
}
