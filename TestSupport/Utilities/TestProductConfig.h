#pragma once

#include "Service/UtilitiesSrv/UT_ConfigCore.h"

#include <list>
#include <stdexcept>

// The product's core configuration as tests install it: the base values of
// every table, with the product's name and version. The pen styles live
// above the utilities; a test that needs them overrides the list.
class TestProductConfig : public UT_ConfigCore
{
public:
    UT_String GetDefaultDrawingLevelName(int) const override { return UT_String("Drawing"); }
    UT_String BuildProductNameText() const override { return UT_String("Celvane"); }
    int GetProductNumber() const override { return 0; }
    int GetProductNumberMac() const override { return 1; }
    int GetVersionNumber() const override { return 80; }
    int GetVersionMajor() const override { return 8; }
    int GetVersionMinor() const override { return 0; }
    int GetVersionPatch() const override { return 0; }
    UT_String GetVersionText() const override { return UT_String("8.0"); }
    UT_String GetMacBundleIdentifier() const override { return UT_String("org.example.celvane"); }
    UT_String GetMacVersionShortString() const override { return UT_String("8.0"); }
    UT_String Build_DD_MimeType() const override { return UT_String("application/cvn.dd"); }
    std::list<CPenStyle> GetDefaultPenStyleLst() override { throw std::logic_error("no pen styles here"); }
};
