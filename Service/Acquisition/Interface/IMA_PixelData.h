#pragma once

// IMA_PixelData: a reference-counted, lockable frame buffer crossing the
// capture-driver boundary. The last decRef deletes it. A driver that fills a
// buffer the GUI thread may be reading holds lock() (recursive) meanwhile.
// The declaration order is the virtual-table order plug-ins are built with.

// Pixel format codes.
enum : unsigned long long {
    kIMA_FormatNone = 0,
    kIMA_FormatDriverObject = 1,    // the driver's own frame object, through setObject
    kIMA_FormatImageObject = 3,     // an image object, through setObject
    kIMA_FormatARGB32 = 0x200102,   // 0xAARRGGBB words, little-endian
    kIMA_FormatRGB32 = 0x200103,    // the same, alpha ignored
    kIMA_FormatARGB32BE = 0x200202, // 0xAARRGGBB words, big-endian
    kIMA_FormatRGB32BE = 0x200203,
};

class IMA_PixelData
{
public:
    virtual ~IMA_PixelData() {}
    virtual void incRef() = 0;
    virtual void decRef() = 0;
    // Neither copy takes a reference.
    virtual IMA_PixelData* createCompatible() const = 0;
    virtual IMA_PixelData* clone() const = 0;
    virtual void lock() = 0;
    virtual void unlock() = 0;
    virtual unsigned long long pixelFormat() const = 0;
    // The row's start, or null without pixels; row < height().
    virtual void* pixels(unsigned int row) = 0;
    virtual unsigned long long width() const = 0;
    virtual unsigned long long height() const = 0;
    virtual unsigned long long bytesPerPixel() const = 0;
    virtual unsigned long long bytesPerLine() const = 0;
    virtual void setSize(unsigned long long width, unsigned long long height) = 0;
    virtual void* getObject() const = 0;
    // Takes ownership of the object.
    virtual void setObject(void* object) = 0;
};

// Holds one reference of a frame buffer: every copy takes its own, letting
// go gives it back.
class IMA_PixelDataPtr
{
public:
    IMA_PixelDataPtr() = default;
    explicit IMA_PixelDataPtr(IMA_PixelData* data)
        : p(data)
    {
        if (p)
            p->incRef();
    }
    IMA_PixelDataPtr(const IMA_PixelDataPtr& other)
        : IMA_PixelDataPtr(other.p)
    {}
    IMA_PixelDataPtr& operator=(const IMA_PixelDataPtr& other)
    {
        if (other.p)
            other.p->incRef();
        release();
        p = other.p;
        return *this;
    }
    ~IMA_PixelDataPtr() { release(); }
    void release()
    {
        if (p)
            p->decRef();
        p = nullptr;
    }

    IMA_PixelData* p = nullptr;
};
