#pragma once

// What a drag carries: a descriptor saying what it is, the data itself, the
// bitmap files the data refers to, the version of the stream the data was
// written at, and the preview image of a dragged library item.

#include <cstdint>
#include <memory>
#include <vector>

class CPersistentObjBase;
class DD_DragBmpList;
class DD_DragObjectDescriptor;
class DD_NativeDragObject;

class DD_DragObject
{
public:
    // The version of a new object stream.
    static constexpr int kDefaultDataVersion = 76;

    // A raw picture: format is the toolkit's image format code of the
    // pixels (the Qt numbering), byteCount the number of pixel bytes.
    struct TemplateImageBufferStruct
    {
        TemplateImageBufferStruct() = default;
        // Copies the pixels; without a byte count or pixels the image is empty.
        TemplateImageBufferStruct(int width, int height, int format, unsigned byteCount,
                                  const unsigned char* pixels);

        // Width, height, format and byte count set and the pixels present.
        bool IsValid() const;
        bool operator==(const TemplateImageBufferStruct&) const = default;

        // Bits a pixel of a format; 0 for a code that names no pixel layout.
        static int BitsPerPixel(int format);
        // The format of older pictures, which kept the bits a pixel instead;
        // 0 for a depth that had no picture shown.
        static int FormatOfDepth(int depth);
        // Whether byteCount holds height rows of width pixels, each row
        // packed or padded to 32 bits.
        static bool RowsFit(unsigned width, unsigned height, int format, unsigned byteCount);

        int width = 0;
        int height = 0;
        int format = 0;
        unsigned byteCount = 0;
        std::vector<unsigned char> pixels;
    };

    DD_DragObject();
    // Takes data, descriptor and list; keeps a copy of a valid image.
    DD_DragObject(CPersistentObjBase* data, DD_DragObjectDescriptor* descriptor, DD_DragBmpList* bitmaps,
                  const TemplateImageBufferStruct* image, int dataVersion);
    // A dropped object whose data the platform object reads the first time
    // it is asked for; takes the platform object, descriptor and list.
    DD_DragObject(std::unique_ptr<DD_NativeDragObject> native, DD_DragObjectDescriptor* descriptor,
                  DD_DragBmpList* bitmaps, const TemplateImageBufferStruct* image, int dataVersion);
    virtual ~DD_DragObject();
    DD_DragObject(const DD_DragObject&) = delete;
    DD_DragObject& operator=(const DD_DragObject&) = delete;

    DD_DragObjectDescriptor* GetDragObjectDescriptor() const { return m_descriptor.get(); }
    DD_DragBmpList* GetDragBmpList() const { return m_bitmaps.get(); }
    // Converted from the platform object on the first call.
    CPersistentObjBase* GetDragDataObject() const;
    DD_NativeDragObject* GetNativeObject() const { return m_nativeObject.get(); }
    // The platform part was asked for the data and had none that reads.
    bool IsNativeDataUnreadable() const { return m_nativeUnreadable; }
    const TemplateImageBufferStruct* GetTemplateImage() const { return m_image.get(); }
    int GetDataVersion() const { return m_dataVersion; }

    // Hand the parts to the caller, who owns them from then on.
    CPersistentObjBase* ReleaseDragDataObject();
    DD_DragObjectDescriptor* ReleaseDragObjectDescriptor();
    DD_DragBmpList* ReleaseDragBmpList();
    TemplateImageBufferStruct* ReleaseTemplateImageBufferStruct() { return m_image.release(); }
    // A copy of the picture that goes with a sound template (none when null
    // or empty), for an object rebuilt from another's parts.
    void SetTemplateImage(const TemplateImageBufferStruct* image);

protected:
    void SetParts(CPersistentObjBase* data, DD_DragObjectDescriptor* descriptor, DD_DragBmpList* bitmaps);

private:
    int m_dataVersion = kDefaultDataVersion;
    std::unique_ptr<DD_DragObjectDescriptor> m_descriptor;
    std::unique_ptr<DD_DragBmpList> m_bitmaps;
    // Filled from the platform object when first asked for.
    mutable std::unique_ptr<CPersistentObjBase> m_data;
    std::unique_ptr<TemplateImageBufferStruct> m_image;
    mutable std::unique_ptr<DD_NativeDragObject> m_nativeObject;
    mutable bool m_nativeUnreadable = false;
};
