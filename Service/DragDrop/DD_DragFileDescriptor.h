#pragma once

// What a dragged library file is (template, sound, image, movie): made by
// the library node that is dragged, read by the code that drops it.
class DD_DragFileDescriptor
{
public:
    virtual ~DD_DragFileDescriptor() = default;
};

class DD_DragSoundFileDescriptor : public DD_DragFileDescriptor
{};

class DD_DragImageFileDescriptor : public DD_DragFileDescriptor
{};

class DD_DragMovieFileDescriptor : public DD_DragFileDescriptor
{};

class DD_DragTemplateFileDescriptor : public DD_DragFileDescriptor
{};
