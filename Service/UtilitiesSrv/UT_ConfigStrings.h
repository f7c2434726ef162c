#pragma once

// UT_ConfigStrings: the table of user-visible configuration texts (menu
// labels, messages, the open-document filter). Every text is handed out
// translated, in a translation context named after the product (entry 13).

#include "Service/UtilitiesSrv/UT_Config.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <map>

class UT_ConfigStrings
{
public:
    // The boolean and integer tables stay empty.
    enum BoolConfig_t {};
    enum IntConfig_t {};
    enum StringConfig_t {
        eRenameLibrary = 0,
        eInsertCell = 1,
        eInsertCellDialog = 2,
        eCopyCell = 3,
        eCutCell = 4,
        ePasteCell = 5,
        eDeleteCell = 6,
        eExporting = 7,
        eExposureSheet = 8,
        eExportTemplate = 9,
        eImportTemplate = 10,
        eStrokes = 11,
        eProductName = 13,
        eMediaLibraryMissing = 14,
        eMediaLibraryNeeded = 15,
        eString16 = 16, // never assigned: reads as empty
        eOpenDocumentFilter = 17,
    };

    using BoolMap = std::map<BoolConfig_t, bool>;
    using IntMap = std::map<IntConfig_t, int>;
    using StringMap = std::map<StringConfig_t, UT_String>;

    virtual ~UT_ConfigStrings() = default;
    virtual void Init(BoolMap& bools, IntMap& ints, StringMap& strings);
    // Entry `key` translated in the context of entry 13 (empty when unset).
    virtual UT_String GetTranslatedConfigString(StringConfig_t key);

    static UT_ConfigStrings* GetInstance() { return UT_Config<UT_ConfigStrings>::GetInstance(); }
    // Entry `key` translated; empty while no table is installed.
    static UT_String Translated(StringConfig_t key)
    {
        UT_ConfigStrings* strings = GetInstance();
        return strings ? strings->GetTranslatedConfigString(key) : UT_String();
    }
};
