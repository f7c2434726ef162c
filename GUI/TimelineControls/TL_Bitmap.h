#pragma once

// The timeline's icons: a reference-counted handle on one predefined
// picture, which the window's platform layer loads once for the whole run.

#include "Service/UtilitiesSrv/UT_ShareBase.h"

class TL_BitmapImplementation : public UT_ShareBase
{
public:
    // The number of a predefined icon, 0 to 63; the names say what shows it.
    enum Predefined : int {
        eImageElement = 0,
        eBitmapElement = 2,
        ePegElement = 3,
        eSkeletonElement = 4,
        eBoneElement = 5,
        eBoneGroupElement = 6,
        eSkinGroupElement = 7,
        eEffectGroupElement = 8,
        eCameraElement = 10,
        eEye = 12,
        eMagnifier = 14,
        eSeparateView = 16,
        eEyeRight = 18,
        eSoundElement = 20,
        eCellAnnotation = 22,
        eVectorElement = 26,
        eVectorNoteElement = 27,
        eMediaElement = 28,
        eRadioDown = 30,
        eRadioUp = 32,
        eAdd = 34,
        eDelete = 36,
        eAddPeg = 38,
        eRadioSemiDown = 40,
        eContext = 42,
        eSoloOff = 44,
        eSoloOn = 46,
        eScene = 48,
        eSoloOffDisabled = 50,
        eDeleteDisabled = 51,
        eEffectElement = 53,
        eAddEffect = 56,
        eAddPegReparent = 58,
        eAddDrawing = 60,
    };
    static constexpr int kPredefinedCount = 64;

    ~TL_BitmapImplementation() override = default;
    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;
};

// Copies share the implementation; the last one to let go deletes it.
class TL_Bitmap
{
public:
    TL_Bitmap() = default;
    explicit TL_Bitmap(TL_BitmapImplementation* implementation);
    TL_Bitmap(const TL_Bitmap& other);
    TL_Bitmap& operator=(const TL_Bitmap& other);
    virtual ~TL_Bitmap();

    virtual TL_BitmapImplementation* GetImplementation() const { return m_implementation; }
    virtual void SetImplementation(TL_BitmapImplementation* implementation);

    int GetWidth() const { return m_implementation->GetWidth(); }
    int GetHeight() const { return m_implementation->GetHeight(); }

private:
    TL_BitmapImplementation* m_implementation = nullptr;
};
