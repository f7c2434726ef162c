#pragma once

// A working document that does nothing: for tests that need "a document is
// open" and nothing of the document itself. CvnNullDocumentOf does the same
// over a document class of the tests' choosing.

#include "Service/Persistence/QUI_DocumentInterface.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"

template <class Document>
class CvnNullDocumentOf : public Document
{
public:
    CvnNullDocumentOf()
        : Document(nullptr)
    {}
    void InitDocument() override {}
    void InitDocument(const PL_FileSpec&, bool) override {}
    void InitConverterNewProject(CAnimationSetObj*) override {}
    CAnimationSetObj* GetAnimationSet() override { return nullptr; }
    const CAnimationSetObj* GetAnimationSet() const override { return nullptr; }
    SPO_SettingsMgr* GetSPOSettingMgr() override { return nullptr; }
    bool DoFileSave(bool, bool, bool) override { return true; }
    UT_String CloneWorkingDir() override { return UT_String(); }
    bool CanCloseDocument(bool) override { return true; }
    bool IsDocumentDirty() const override { return false; }
    PL_FileSpec GetWorkingFolder() override { return PL_FileSpec(); }
};

class CvnNullDocument : public CvnNullDocumentOf<QUI_DocumentInterface>
{
};
