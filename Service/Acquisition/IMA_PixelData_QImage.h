#pragma once

// IMA_PixelData_QImage: the program's frame buffer, its pixels in a QImage
// so that a delivered frame is shown and stored without a copy. The format
// is the first of the session's list that it can hold (ARGB32, RGB32 or a
// handed-over image object); with none, it holds no pixels.

#include "Service/Acquisition/Interface/IMA_PixelData.h"

#include <QImage>
#include <QRecursiveMutex>

class IMA_SessionInterface;

class IMA_PixelData_QImage : public IMA_PixelData
{
public:
    explicit IMA_PixelData_QImage(IMA_SessionInterface* session);
    ~IMA_PixelData_QImage() override;
    IMA_PixelData_QImage(const IMA_PixelData_QImage&) = delete;
    IMA_PixelData_QImage& operator=(const IMA_PixelData_QImage&) = delete;

    void incRef() override;
    void decRef() override;
    IMA_PixelData* createCompatible() const override;
    IMA_PixelData* clone() const override;
    void lock() override;
    void unlock() override;
    unsigned long long pixelFormat() const override { return m_format; }
    void* pixels(unsigned int row) override;
    unsigned long long width() const override;
    unsigned long long height() const override;
    unsigned long long bytesPerPixel() const override;
    unsigned long long bytesPerLine() const override;
    void setSize(unsigned long long width, unsigned long long height) override;
    void* getObject() const override { return m_image; }
    void setObject(void* object) override;

    bool createImage(unsigned long long format, unsigned long long width, unsigned long long height);
    // Shares the pixels; a later write through pixels() leaves it the old frame.
    QImage image() const;
    // The format a session's list agrees on.
    static unsigned long long AgreedFormat(IMA_SessionInterface* session);
    // Live buffers, for tests that check every reference is given back.
    static int LiveCount();

private:
    explicit IMA_PixelData_QImage(unsigned long long format);

    unsigned long long m_format = kIMA_FormatNone;
    QImage* m_image = nullptr;
    mutable QRecursiveMutex m_lock;
    int m_refCount = 0;
};
