#pragma once

// The undoable SWF import. Executing the command imports a file (or bytes
// held in memory) into its scene, announces the new levels, shows the
// warnings once, and returns an FL_UndoImport that takes out what the
// import added: its levels, the palettes it made and the colours it added
// to palettes that were there. Messages the model raises while the levels
// are built are gathered by FLImport_MessageHandler and shown together.

#include "Service/Color/CM_ColorId_t.h"
#include "Service/Persistence/AS_DopeSheetId.h"
#include "Service/Persistence/GUT_CommandContext.h"
#include "Service/Scene/AS_DopeSheetLevelType.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "Service/UtilitiesSrv/UT_Command.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class CAnimationSetObj;
class CDopeSheetObj;
class CM_PaletteList;
class UT_Progress;

class FL_FlashImportCommand : public UT_Command
{
public:
    // Bytes in memory (not owned); read failures are always told.
    FL_FlashImportCommand(const char* buffer, int length, const UT_String& name, CDopeSheetObj& scene,
                          CAnimationSetObj& project, UT_Progress& progress);
    FL_FlashImportCommand(const PL_FileSpec& file, const UT_String& name, CDopeSheetObj& scene,
                          CAnimationSetObj& project, UT_Progress& progress, bool showErrors);

    // The reverse (owned by the caller), or null when nothing was imported.
    UT_Command* Execute() override;
    // Why the last Execute imported nothing.
    enum class Refusal { eNone, eInvalid, eProtected, eTooLarge, eCancelled, eFailed };
    Refusal GetRefusal() const { return m_refusal; }
    int GetSize() override { return 0; }

private:
    UT_String m_name;
    UT_Progress& m_progress;
    CAnimationSetObj& m_project;
    CDopeSheetObj& m_scene;
    PL_FileSpec m_file;
    const char* m_buffer = nullptr;
    int m_length = 0;
    bool m_showErrors = true;
    Refusal m_refusal = Refusal::eNone;
};

class FL_UndoImport : public UT_Command
{
public:
    // Removes the levels, the new palettes and the added colours.
    FL_UndoImport(CAnimationSetObj* project, const AS_DopeSheetId& scene, const std::vector<DopeSheetLevelId>& levels,
                  CM_PaletteList& palettes, const std::vector<CM_ColorId_t>& newPalettes,
                  const std::vector<CM_ColorId_t>& addedColours);
    ~FL_UndoImport() override;

    UT_Command* Execute() override;
    int GetSize() override;
    void RestoreContext() override { m_context.Restore(); }

private:
    FL_UndoImport(UT_Command* wrapped, const AS_DopeSheetId& scene);

    std::unique_ptr<UT_Command> m_wrapped;
    GUT_CommandContext m_context;
};

// Gathers the plain messages of one import, each text once; questions are
// answered 0 and not kept. The destructor shows what it gathered in one
// warning (through the handler that is current then).
class FLImport_MessageHandler : public UT_MessageHandler
{
public:
    ~FLImport_MessageHandler() override;
    int HandleMessage(MessageType type, const UT_String& title, const UT_String& text, const UT_String& button1,
                      const UT_String& button2, const UT_String& button3) override;
    // Appends every text and a line break; whether out is then not empty.
    bool GetMessages(UT_String& out) const;

private:
    std::vector<UT_String> m_messages;
};

namespace FL_FlashUtil {

// Exactly "swf" (the file import's own test of extensions).
bool IsFormatSupported(const UT_String& extension);
// True when the file cannot be imported as a SWF: another extension (any
// case of "swf" is taken), unreadable, or protected.
bool isProtected(const PL_FileSpec& file);
bool GetFlashFilter(std::map<std::string, std::set<std::string>>& filters);

} // namespace FL_FlashUtil
