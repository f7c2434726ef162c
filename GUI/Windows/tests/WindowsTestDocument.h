/*
 * Stands in for a document with plain members: the getters lend out pointers that the document
 * keeps owning, and the file operations do nothing or return fixed answers. Tests may set the
 * public members directly, as settings starts null and nothing here fills it.
 */
#pragma once

// A working document for the windows' tests: it holds a project (when
// asked to) with one scene, and optionally scene-planning settings.

#include "GUI/ScenePlanning/SPO_SettingsMgr.h"
#include "Service/Persistence/QUI_DocumentInterface.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"

#include <memory>

struct WindowsTestDocument : QUI_DocumentInterface
{
    // With false, project and scene both stay null, so GetAnimationSet returns null.
    explicit WindowsTestDocument(bool withProject = true)
        : QUI_DocumentInterface(nullptr)
    {
        if (withProject) {
            project = std::make_unique<CAnimationSetObj>();
            scene = project->AddDopeSheet(UT_String("Scene-1"));
        }
    }
    void InitDocument() override {}
    void InitDocument(const PL_FileSpec&, bool) override {}
    void InitConverterNewProject(CAnimationSetObj*) override {}
    CAnimationSetObj* GetAnimationSet() override { return project.get(); }
    const CAnimationSetObj* GetAnimationSet() const override { return project.get(); }
    SPO_SettingsMgr* GetSPOSettingMgr() override { return settings.get(); }
    // Reports failure whatever the flags, so a caller that saves first sees a save that didn't
    // happen.
    bool DoFileSave(bool, bool, bool) override { return false; }
    UT_String CloneWorkingDir() override { return {}; }
    bool CanCloseDocument(bool) override { return true; }
    bool IsDocumentDirty() const override { return false; }
    PL_FileSpec GetWorkingFolder() override { return {}; }

    std::unique_ptr<CAnimationSetObj> project;
    // A borrowed pointer to the scene added to the project; it must not be deleted here.
    CDopeSheetObj* scene = nullptr;
    std::unique_ptr<SPO_SettingsMgr> settings;
};
