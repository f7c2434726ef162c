/*
 * Lets a test run code that expects a full application. The test points TestServices at a
 * TestDocument built over its own animation set, and code that asks the services for the working
 * document reaches that set and its settings. AnsweringMessages records each box it receives and
 * replies with the queued button numbers, so a test fills the queue first, runs the code, then
 * inspects what was shown.
 */
#pragma once

// The export dialogs' test doubles: a working document over a project with
// its scene-planning settings, the application services that hand it out,
// and message boxes answered from a queue of button numbers.

#include "GUI/ScenePlanning/SPO_SettingsMgr.h"
#include "GUI/Windows/QUI_AppServices.h"
#include "Service/Persistence/QUI_DocumentInterface.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"
#include "TestSupport/Utilities/RecordingMessageHandler.h"

#include <QString>

#include <deque>
#include <vector>

namespace ExportTests {

struct TestDocument : QUI_DocumentInterface
{
    // The set is borrowed, since nothing here deletes it, and both project and settings are built
    // from the same pointer.
    explicit TestDocument(CAnimationSetObj* set)
        : QUI_DocumentInterface(nullptr)
        , project(set)
        , settings(set)
    {}
    void InitDocument() override {}
    void InitDocument(const PL_FileSpec&, bool) override {}
    void InitConverterNewProject(CAnimationSetObj*) override {}
    CAnimationSetObj* GetAnimationSet() override { return project; }
    const CAnimationSetObj* GetAnimationSet() const override { return project; }
    SPO_SettingsMgr* GetSPOSettingMgr() override { return &settings; }
    // Saving reports failure, yet the document is clean and may close.
    bool DoFileSave(bool, bool, bool) override { return false; }
    UT_String CloneWorkingDir() override { return {}; }
    bool CanCloseDocument(bool) override { return true; }
    bool IsDocumentDirty() const override { return false; }
    PL_FileSpec GetWorkingFolder() override { return {}; }

    CAnimationSetObj* project;
    SPO_SettingsMgr settings;
};

struct TestServices : QUI_AppServices
{
    UI_Accelerators* GetAccelerators() const override { return nullptr; }
    QUI_DocumentInterface* GetWorkingDoc() const override { return document; }
    QUI_LayoutManagerInterface* GetLayoutManager() const override { return nullptr; }
    // Not owned, and null until the test assigns it; GetWorkingDoc returns it as it stands.
    QUI_DocumentInterface* document = nullptr;
};

// Message boxes answered from a queue of button numbers (1 when empty).
struct AnsweringMessages : UT_MessageHandler
{
    int HandleMessage(MessageType type, const UT_String& title, const UT_String& text, const UT_String& button1,
                      const UT_String&, const UT_String&) override
    {
        // Recorded before the reply is chosen, so boxes answered by the default are listed too.
        shown.push_back({type, title, text, button1});
        if (answers.empty())
            return 1;
        // With 2 and 3 queued, three boxes in turn get 2, 3 and 1.
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    // Searches the body text, not the title, for a fragment such as a bracketed message code.
    bool Saw(const char* code) const
    {
        for (const auto& each : shown)
            if (each.text.ToQString().contains(QLatin1String(code)))
                return true;
        return false;
    }
    std::vector<RecordingMessageHandler::Shown> shown;
    std::deque<int> answers;
    // Kept as the last member, so it is built after the two containers and destroyed before them.
    UT_MsgHandlerSetter setter{this};
};

} // namespace ExportTests
