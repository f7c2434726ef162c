#pragma once

// UT_TWAINListener: what a scanner acquisition tells its client: it
// starts, hands over each image it delivers (the listener owns it), and
// ends. The listener may ask for grey images of 8 bits.

class BM_UncompressedBitmap;

class UT_TWAINListener
{
public:
    virtual ~UT_TWAINListener() = default;
    virtual void Start() = 0;
    virtual void AddImage(BM_UncompressedBitmap* image) = 0;
    virtual void End() = 0;
    virtual bool Wants8bitGrayScale() const { return false; }
};
