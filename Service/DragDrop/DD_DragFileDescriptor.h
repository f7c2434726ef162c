#pragma once

// What a dragged library file is (template, sound, image, movie, or a
// whole catalogue): made by the library node that is dragged, read by the
// code that drops it. And files dragged in from outside the program, by
// path. Both are drag
// descriptors, so drop receivers test them as they test dragged levels.

#include "Service/DragDrop/DD_DragDescriptor.h"
#include "Service/DragDrop/DD_DragObjectType.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <cstddef>
#include <string>
#include <vector>

class DD_DragFileDescriptor : public DD_DragObjectDescriptor
{
public:
    static constexpr unsigned short kTypeId = 69;
    static const DD_DragObjectType* const s_pObjectType;

    std::string GetClassName() const override { return "DD_DragFileDescriptor"; }
    bool IsCompatibleWith(const std::string& className) const override
    {
        return className == "DD_DragFileDescriptor" || DD_DragObjectDescriptor::IsCompatibleWith(className);
    }
    virtual std::string GetDragCompareInfo() const { return "MML"; }

    // The descriptor of a file of this extension (no dot, any letter case):
    // template, image, movie (SWF always) or sound, asked in that order of
    // the installed file kinds; null for none. The caller owns it.
    static DD_DragFileDescriptor* CreateFileDescriptor(const UT_String& extension);
};

#define CVN_DRAG_FILE_DESCRIPTOR(Class, TypeId, Code)                                                                  \
    class Class : public DD_DragFileDescriptor                                                                         \
    {                                                                                                                  \
    public:                                                                                                            \
        static constexpr unsigned short kTypeId = TypeId;                                                             \
        static const DD_DragObjectType* const s_pObjectType;                                                          \
        std::string GetClassName() const override { return #Class; }                                                  \
        bool IsCompatibleWith(const std::string& className) const override                                            \
        {                                                                                                              \
            return className == #Class || DD_DragFileDescriptor::IsCompatibleWith(className);                         \
        }                                                                                                              \
        std::string GetDragCompareInfo() const override { return Code; }                                              \
    };

CVN_DRAG_FILE_DESCRIPTOR(DD_DragTemplateFileDescriptor, 57, "QVX")
CVN_DRAG_FILE_DESCRIPTOR(DD_DragSoundFileDescriptor, 58, "SND")
CVN_DRAG_FILE_DESCRIPTOR(DD_DragImageFileDescriptor, 59, "BMP")
CVN_DRAG_FILE_DESCRIPTOR(DD_DragMovieFileDescriptor, 60, "MOV")
// A catalogue of the library, dragged whole.
CVN_DRAG_FILE_DESCRIPTOR(DD_DragCatalogFileDescriptor, 74, "CAT")

#undef CVN_DRAG_FILE_DESCRIPTOR

// Files from the desktop. Only the paths of files of a kind the program
// takes (pictures it reads, sounds, movies and templates, as the installed
// file kinds say) are kept, in drag order; the paths are not stored: the
// descriptor lives within one process.
class DD_DragExternalFileDescriptor : public DD_DragObjectDescriptor
{
public:
    static constexpr unsigned short kTypeId = 76;
    static const DD_DragObjectType* const s_pObjectType;

    DD_DragExternalFileDescriptor() = default;
    // With clean, each path is one line of a dropped URI list (its line end
    // included) and becomes a local path first.
    DD_DragExternalFileDescriptor(std::vector<UT_String> paths, bool clean);

    std::string GetClassName() const override { return "DD_DragExternalFileDescriptor"; }
    bool IsCompatibleWith(const std::string& className) const override
    {
        return className == "DD_DragExternalFileDescriptor" || DD_DragObjectDescriptor::IsCompatibleWith(className);
    }
    std::string GetDragCompareInfo() const { return "EFL"; }

    const std::vector<UT_String>& GetPaths() const { return m_paths; }
    // Dropped files of no kind the program knows, for the drop to name.
    const std::vector<UT_String>& GetUnknownPaths() const { return m_unknown; }
    // Both, for a drop that builds its descriptor again later.
    std::vector<UT_String> GetDroppedPaths() const;

private:
    std::vector<UT_String> m_paths;
    std::vector<UT_String> m_unknown;
};

// One line of a dropped URI list, its line end included, rewritten in place
// as the local path it names ("file:///tmp/a%20b.png\r" becomes
// "/tmp/a b.png"). A line of any other scheme, a comment or an unreadable
// one becomes empty.
struct DD_CleanExtFilePath
{
    void operator()(UT_String& path) const;
    // The same for a line given as its bytes (UTF-8, as the list is sent).
    static UT_String Path(const char* line, std::size_t size);
};
