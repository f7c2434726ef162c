#pragma once

// What a drag carries besides its records: the preview image of a dragged
// item (a library sound's picture, for one).

#include <cstdint>
#include <vector>

class DD_DragObject
{
public:
    struct TemplateImageBufferStruct
    {
        TemplateImageBufferStruct() = default;
        // Copies the bytes; without bytes the image is empty.
        TemplateImageBufferStruct(int width, int height, int depth, unsigned length, const unsigned char* bytes);

        // Every field set and the bytes present.
        bool IsComplete() const;
        bool operator==(const TemplateImageBufferStruct&) const = default;

        int width = 0;
        int height = 0;
        int depth = 0;
        unsigned length = 0;
        std::vector<unsigned char> bytes;
    };
};
