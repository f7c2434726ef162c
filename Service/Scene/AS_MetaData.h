#pragma once

// AS_MetaData: the metadata of a project or a scene, an XML text kept and
// stored unchanged and never parsed here.

#include "Service/UtilitiesSrv/UT_String.h"

#include <memory>

class CPersistentStore;
class AS_MetaDataImpl;

class AS_MetaData
{
public:
    // The text of new projects and scenes.
    static const char* const kInitialText;

    AS_MetaData();
    AS_MetaData(const AS_MetaData& other);
    AS_MetaData& operator=(const AS_MetaData& other);
    ~AS_MetaData();

    const UT_String& GetText() const;
    void SetText(const UT_String& text);

    void save(CPersistentStore& store) const;
    // Stores before version 75 hold none and keep the text as it is.
    void load(CPersistentStore& store);

private:
    std::unique_ptr<AS_MetaDataImpl> m_impl;
};
