/*
 * Builds a project from a text description put together by Make and gives derived fixtures short
 * ways to its scenes and undo stack. SelectionRecorder hooks into the same project's notification
 * proxy, so Make has to run before a recorder is created or Scene and Undo are used.
 */
#pragma once

// A project of named scenes, the shipped forms and preferences, and
// recorders of the storyline selections published to the project.

#include "Service/Persistence/AS_DopeSheetObserverInterface.h"
#include "Service/Persistence/AS_StorylineSelectionData.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "TestSupport/Resources/ShippedFormsTest.h"
#include "TestSupport/Scene/ProjectHarness.h"

#include <memory>
#include <string>
#include <vector>

// Registered for exactly its own lifetime. It keeps a reference to the project, so it must be
// destroyed first; a local in the test body is.
struct SelectionRecorder : AS_DopeSheetObserverInterface
{
    explicit SelectionRecorder(CAnimationSetObj& project)
        : m_project(project)
    {
        project.GetDopeSheetNotifProxy()->AddObserver(this);
    }
    ~SelectionRecorder() override { m_project.GetDopeSheetNotifProxy()->RemoveObserver(this); }
    // Left empty so that seen holds storyline selections only.
    void OnUpdateDopeSheetObj(const AS_DopeSheetUpdateData&) override {}
    void onStorylineSelectionChanged(const AS_StorylineSelectionData& data) override { seen.push_back(data); }
    std::vector<AS_StorylineSelectionData> seen;
    CAnimationSetObj& m_project;
};

class StorylineTest : public ShippedFormsTest
{
protected:
    // Scenes of that many frames, named Scene-1, Scene-2, ...
    void Make(const std::vector<int>& frames, const std::vector<std::string>& names = {})
    {
        std::string description;
        for (std::size_t i = 0; i < frames.size(); ++i) {
            // Make({2}, {"S"}) gives "scene S" and "vector A: A A"; scenes beyond the end of names
            // fall back to their number.
            description += "scene " + (i < names.size() ? names[i] : "Scene-" + std::to_string(i + 1)) + "\n";
            description += "vector A:";
            for (int f = 0; f < frames[i]; ++f)
                description += " A";
            description += "\n";
        }
        project = SceneTests::BuildProject(description);
    }
    CDopeSheetObj* Scene(std::size_t i) const { return project->GetDopeSheetAt(i); }
    UT_UndoRedoManager& Undo() const { return *project->GetUndoRedoManager(); }
    std::string UndoLabel() const { return Undo().GetUndoLabel().ToQString().toStdString(); }

    // Base members outlive derived ones, so windows held by derived fixtures go before it.
    std::unique_ptr<CAnimationSetObj> project;
};
