#pragma once

// CVNCoreConfig: the product's core configuration. The base fills the
// tables first; Init then sets the product's own entries. It also answers
// the product's name, version, bundle identifier and drag-and-drop type.

#include "Service/UtilitiesSrv/UT_ConfigCore.h"

class CVNCoreConfig : public UT_ConfigCore
{
public:
    ~CVNCoreConfig() override;

    UT_String GetDefaultDrawingLevelName(int index) const override;
    void Init(BoolMap& bools, IntMap& ints, StringMap& strings) override;
    UT_String BuildProductNameText() const override;
    int GetProductNumber() const override;
    int GetProductNumberMac() const override;
    int GetVersionNumber() const override;
    int GetVersionMajor() const override;
    int GetVersionMinor() const override;
    int GetVersionPatch() const override;
    UT_String GetVersionText() const override;
    UT_String GetMacBundleIdentifier() const override;
    UT_String GetMacVersionShortString() const override;
    UT_String Build_DD_MimeType() const override;
    std::list<CPenStyle> GetDefaultPenStyleLst() override;
};
