/*
 * Runs a SWF import from reading the movie to a command that takes the result out again. Execute
 * turns down unreadable and protected movies before BuildLevels is called, then builds with a
 * collecting message handler installed. The levels, new palettes and added colours listed on the
 * way feed an FL_UndoImport, which is run at once after a failed or empty import and otherwise
 * returned. FL_UndoImport wraps removal commands and hands back their reverse in the same wrapper,
 * so undo and redo can alternate.
 */
#include "Service/Swf/Import/FL_FlashImportCommand.h"

#include "Service/Color/CM_Palette.h"
#include "Service/Color/CM_PaletteList.h"
#include "Service/Color/Commands/CUI_ColorCommands.h"
#include "Service/Commands/DC_Level.h"
#include "Service/Commands/DC_LevelCommands.h"
#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Swf/Import/FL_FlashImport.h"
#include "Service/Swf/Model/FL_Movie.h"
#include "Service/UtilitiesSrv/UT_ComplexCommand.h"
#include "Service/UtilitiesSrv/UT_FormatMessage.h"

#include <QCoreApplication>
#include <QtGlobal>

#include <algorithm>
#include <exception>

namespace {

UT_String CommandTr(const char* text)
{
    return UT_String(QCoreApplication::translate("QObject", text));
}

const char kTooLarge[] = "The Flash movie %S is too large to import: at most 64 MB can be read.\n[E1217]";
} // namespace

// The bytes are not copied, so the buffer has to outlive Execute. A negative length becomes 0
// because Execute casts it to unsigned, where -1 would turn into 4294967295.
FL_FlashImportCommand::FL_FlashImportCommand(const char* buffer, int length, const UT_String& name,
                                             CDopeSheetObj& scene, CAnimationSetObj& project, UT_Progress& progress)
    : m_name(name)
    , m_progress(progress)
    , m_project(project)
    , m_scene(scene)
    , m_buffer(buffer)
    , m_length(length < 0 ? 0 : length)
    , m_showErrors(true)
{
}

FL_FlashImportCommand::FL_FlashImportCommand(const PL_FileSpec& file, const UT_String& name, CDopeSheetObj& scene,
                                             CAnimationSetObj& project, UT_Progress& progress, bool showErrors)
    : m_name(name)
    , m_progress(progress)
    , m_project(project)
    , m_scene(scene)
    , m_file(file)
    , m_showErrors(showErrors)
{
}

// A null return with GetRefusal() at eNone means the movie was read and built but gave no levels;
// the other null returns set a refusal first.
UT_Command* FL_FlashImportCommand::Execute()
{
    FL_FlashImport importer(m_name, m_scene, &m_progress);
    m_refusal = Refusal::eNone;
    std::unique_ptr<flaMovie> movie = importer.ReadMovie(m_file, m_buffer, unsigned(m_length));
    // Declared after movie, so it is destroyed first, on each way out of Execute, and takes the
    // movie while the pointer still holds it. BuildLevels can therefore use *movie throughout.
    struct DeleteLater
    {
        std::unique_ptr<flaMovie>& movie;
        ~DeleteLater() { FL_FlashImport::DeleteInBackground(std::move(movie)); }
    } later{movie};
    if (!movie) {
        m_refusal = importer.WasTooLarge()  ? Refusal::eTooLarge
                    : importer.WasCancelled() ? Refusal::eCancelled
                                              : Refusal::eInvalid;
        if (m_showErrors && m_refusal == Refusal::eTooLarge)
            UT_ErrorMessage(UT_FormatMessage(CommandTr(QT_TRANSLATE_NOOP("QObject", kTooLarge)), m_name));
        else if (m_showErrors && m_refusal == Refusal::eInvalid)
            UT_ErrorMessage(CommandTr(QT_TRANSLATE_NOOP("QObject", "Invalid flash movie.\n[E1182]")));
        return nullptr;
    }
    if (importer.IsProtected(*movie)) {
        m_refusal = Refusal::eProtected;
        if (m_showErrors)
            UT_ErrorMessage(CommandTr(QT_TRANSLATE_NOOP("QObject", "Protected Flash movies cannot be imported.\n[E1183]")));
        return nullptr;
    }
    // Kept outside the try, so that what was listed before an exception is still there for the
    // rollback.
    std::vector<DopeSheetLevelId> levels;
    std::vector<CM_ColorId_t> newPalettes, addedColours;
    UT_Command* result = nullptr;
    bool failed = false;
    {
        // Created before the setter and so destroyed after it: the gathered texts are shown when
        // the collector is no longer the installed handler.
        FLImport_MessageHandler collector;
        {
            UT_MsgHandlerSetter install(&collector);
            UT_String warnings;
            bool cancelled = false;
            try {
                importer.BuildLevels(*movie, levels, newPalettes, addedColours, warnings);
            } catch (const FL_FlashImport::Cancelled&) {
                // Stopped by the user: undone without a word.
                cancelled = failed = true;
            } catch (const std::exception& e) {
                qDebug("SWF import failed: %s", e.what());
                failed = true;
            } catch (...) {
                failed = true;
            }
            if (failed) {
                m_refusal = cancelled ? Refusal::eCancelled : Refusal::eFailed;
                // What the import made before it failed goes again, and the
                // scene stays as it was.
                FL_UndoImport removal(&m_project, m_scene.GetId(), levels, *m_scene.GetPalList(), newPalettes,
                                      addedColours);
                // Execute returns a command that would bring the half-made import back; nobody
                // gets it, so it is deleted here, and deleting null does nothing.
                delete removal.Execute();
            } else if (!levels.empty()) {
                std::vector<AS_CommonLevelId> commons;
                DC_Level::DC_BuildCommonLevelIds(m_scene, levels, commons);
                m_project.GetDopeSheetNotifProxy()->NotifyLevelList(
                    nullptr, AS_DopeSheetUpdateData::eLevelsAdded, m_scene,
                    std::vector<std::int32_t>(levels.begin(), levels.end()),
                    std::vector<std::int32_t>(commons.begin(), commons.end()));
                if (!warnings.empty())
                    UT_WarningMessage(warnings);
                result = new FL_UndoImport(&m_project, m_scene.GetId(), levels, *m_scene.GetPalList(), newPalettes,
                                           addedColours);
            } else {
                // Nothing to undo: palettes made for no level go too.
                FL_UndoImport removal(&m_project, m_scene.GetId(), {}, *m_scene.GetPalList(), newPalettes,
                                      addedColours);
                delete removal.Execute();
                if (!warnings.empty())
                    UT_WarningMessage(warnings);
            }
        }
    }
    // The collector has shown its texts by now, so this message comes after them. m_showErrors is
    // not asked: it covers the refusals before the build.
    if (failed && m_refusal != Refusal::eCancelled)
        UT_ErrorMessage(CommandTr(QT_TRANSLATE_NOOP("QObject",
                                             "The Flash movie could not be imported; the scene was left as it was.")));
    return result;
}

// Nothing is removed yet: the constructor queues the commands and Execute runs them. One new
// palette, three colours added to an older palette and two levels give five commands, 1 + 3 + 1,
// because the levels share one.
FL_UndoImport::FL_UndoImport(CAnimationSetObj* project, const AS_DopeSheetId& scene,
                             const std::vector<DopeSheetLevelId>& levels, CM_PaletteList& palettes,
                             const std::vector<CM_ColorId_t>& newPalettes,
                             const std::vector<CM_ColorId_t>& addedColours)
    : m_context(scene)
{
    auto removal = std::make_unique<UT_ComplexCommand>();
    for (const CM_ColorId_t& palette : newPalettes)
        removal->AddCommand(new CUI_RemovePaletteCommand(&palettes, palette, false, scene));
    for (const CM_ColorId_t& colour : addedColours) {
        CM_Palette* holder = nullptr;
        int position = 0;
        // The remove command needs the palette that holds the colour, so it is looked up now; a
        // colour found in no palette gets no command.
        if (palettes.WhereIsColor(colour, holder, position) && holder)
            removal->AddCommand(
                new CUI_RemoveColorCommand(&palettes, CM_ColorId_t(holder->GetId()), colour, scene, true));
    }
    if (!levels.empty())
        removal->AddCommand(new DC_RemoveLevelCommand(project, true, scene, levels));
    m_wrapped = std::move(removal);
}

FL_UndoImport::FL_UndoImport(UT_Command* wrapped, const AS_DopeSheetId& scene)
    : m_wrapped(wrapped)
    , m_context(scene)
{
}

FL_UndoImport::~FL_UndoImport() = default;

// Running the undo yields a redo, and running that yields an undo again, each bound to the same
// scene. When the wrapped command gives no reverse, null is passed on instead of an empty wrapper.
UT_Command* FL_UndoImport::Execute()
{
    UT_Command* reverse = m_wrapped ? m_wrapped->Execute() : nullptr;
    if (!reverse)
        return nullptr;
    return new FL_UndoImport(reverse, m_context.GetSceneId());
}

int FL_UndoImport::GetSize()
{
    return m_wrapped ? m_wrapped->GetSize() : 0;
}

FLImport_MessageHandler::~FLImport_MessageHandler()
{
    UT_String text;
    if (GetMessages(text))
        UT_WarningMessage(text);
}

int FLImport_MessageHandler::HandleMessage(MessageType, const UT_String&, const UT_String& text,
                                           const UT_String& button1, const UT_String&, const UT_String&)
{
    // A caption for the first button marks a question. Plain texts keep the order of their first
    // arrival: A, B, A leaves A, B.
    if (!button1.empty())
        return 0;
    if (std::find(m_messages.begin(), m_messages.end(), text) == m_messages.end())
        m_messages.push_back(text);
    return 1;
}

bool FLImport_MessageHandler::GetMessages(UT_String& out) const
{
    // The destructor starts with an empty string, so true there means at least one message was
    // kept; even an empty text adds its line break.
    for (const UT_String& text : m_messages) {
        out += text;
        out += UT_String("\n");
    }
    return !out.empty();
}

namespace FL_FlashUtil {

bool IsFormatSupported(const UT_String& extension)
{
    return extension == UT_String("swf");
}

bool isProtected(const PL_FileSpec& file)
{
    if (UT_CompareNoCase(file.GetExtension(), UT_String("swf")) != 0)
        return true;
    flaMovie movie;
    if (!movie.ReadMovieFromFile(file, nullptr))
        return true;
    return movie.m_protect;
}

bool GetFlashFilter(std::map<std::string, std::set<std::string>>& filters)
{
    // What the map held before is lost, so a caller that joins the filters of several formats has
    // to merge them itself.
    filters.clear();
    filters["Flash"].insert("swf");
    return true;
}

} // namespace FL_FlashUtil
