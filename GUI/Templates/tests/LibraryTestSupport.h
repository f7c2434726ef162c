#pragma once

// What the library panes' tests share: the template services as the
// program installs them, and stand-ins for the user's answers to message
// boxes and file dialogs.

#include "GUI/Windows/GUT_FileDialog.h"
#include "Service/DragDrop/Cells/DD_CellDragServices.h"
#include "Service/DragDrop/Drops/DD_CellDrops.h"
#include "Service/Persistence/DB_FileIO.h"
#include "Service/Templates/QV_TemplateLibrary.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <QString>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace LibraryTests {

// Templates named *.qvx, signed with the shipped identity, with the library
// and the cell drags and drops installed.
inline void InstallTemplateServices()
{
    UT_CoreConfig::_stringConfigs[UT_ConfigCore::eTemplateExtension] = UT_String("qvx");
    DB_FileIO::setIdentityFile(UT_String(CVN_SOURCE_ROOT "/Resources/signing/default_identity.hex"));
    DB_FileIO::setCertificate(DB_FileIO::demoCertificate().c_str());
    QV_InstallTemplateLibrary();
    DD_InstallCellDragServices();
    DD_InstallCellDrops();
}

// Answers every box with the given button (1 the first) and records it.
struct AnsweringHandler : UT_MessageHandler
{
    explicit AnsweringHandler(int answer)
        : answer(answer)
    {}
    int HandleMessage(MessageType, const UT_String&, const UT_String& text, const UT_String&, const UT_String&,
                      const UT_String&) override
    {
        shown.push_back(text.ToQString().toStdString());
        return answer;
    }
    int answer;
    std::vector<std::string> shown;
    UT_MsgHandlerSetter setter{this};
};

// The dialogs answer from a list, one entry per dialog shown; an empty
// entry (or the end of the list) cancels.
struct ScriptedDialogs
{
    explicit ScriptedDialogs(std::vector<QString> answers)
        : answers(std::move(answers))
    {
        GUT_FileDialog::SetDialogScript([this](const GUT_FileDialog::DialogRequest& request) {
            requests.push_back(request);
            std::vector<UT_String> chosen;
            if (next < this->answers.size() && !this->answers[next].isEmpty())
                chosen.emplace_back(this->answers[next]);
            ++next;
            return chosen;
        });
    }
    ~ScriptedDialogs() { GUT_FileDialog::SetDialogScript({}); }
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;
    std::vector<QString> answers;
    std::size_t next = 0;
    std::vector<GUT_FileDialog::DialogRequest> requests;
};

} // namespace LibraryTests
