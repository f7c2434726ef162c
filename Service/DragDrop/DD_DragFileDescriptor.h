#pragma once

// What a dragged library file is (template, sound, image, movie): made by
// the library node that is dragged, read by the code that drops it. And
// files dragged in from outside the program.

#include "Service/DragDrop/DD_DragObjectType.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <vector>

class DD_DragFileDescriptor
{
public:
    virtual ~DD_DragFileDescriptor() = default;
};

class DD_DragSoundFileDescriptor : public DD_DragFileDescriptor
{
public:
    static const DD_DragObjectType* const s_pObjectType;
};

class DD_DragImageFileDescriptor : public DD_DragFileDescriptor
{
public:
    static const DD_DragObjectType* const s_pObjectType;
};

class DD_DragMovieFileDescriptor : public DD_DragFileDescriptor
{
public:
    static const DD_DragObjectType* const s_pObjectType;
};

class DD_DragTemplateFileDescriptor : public DD_DragFileDescriptor
{
public:
    static const DD_DragObjectType* const s_pObjectType;
};

// Files from the desktop, by path.
class DD_DragExternalFileDescriptor
{
public:
    static const DD_DragObjectType* const s_pObjectType;

    DD_DragExternalFileDescriptor(std::vector<UT_String> paths, bool flag)
        : m_paths(std::move(paths))
        , m_flag(flag)
    {}
    const std::vector<UT_String>& GetPaths() const { return m_paths; }
    bool GetFlag() const { return m_flag; }

private:
    std::vector<UT_String> m_paths;
    bool m_flag;
};
