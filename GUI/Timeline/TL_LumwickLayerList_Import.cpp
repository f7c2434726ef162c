// The timeline's File Import: files of every importable kind chosen at
// once, sorted by kind, their options asked once, and all brought in at the
// global cell as one "Insert Files" step; layered documents keep their
// layers as elements unless the user says otherwise.

#include "GUI/Timeline/TL_LumwickLayerList.h"

#include "GUI/Windows/GUT_FileDialog.h"
#include "GUI/Windows/GUT_MessageHandler.h"
#include "GUI/Windows/GUT_ProgressWnd.h"
#include "Service/Commands/DC_AbstractFileImporter.h"
#include "Service/Commands/DC_InsertFileCommand.h"
#include "GUI/MediaDialogs/MMX_ImportOptionDlg.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"

#include <QCoreApplication>
#include <QWidget>

#include <memory>

namespace {

// Turns a multi-file choice into a single import at the position of the global cell iterator. The
// chosen paths are sorted into drawings, layered documents and the rest, and the same pass builds
// a bit mask that decides whether the option dialog appears. Both dialogs run before the undo mark
// is opened, so a cancel returns with nothing to unwind. After that the three lists go in one
// after the other under one progress window, and the mark is closed on the one way out that
// remains.
UT_String FileImportTr(const char* text)
{
    return UT_String(QCoreApplication::translate("QObject", text));
}

} // namespace

// Returns true once one of the two importer calls or the insert command reports success. A missing
// animation set, importer or dope sheet, a cancel in either dialog and an import that inserts
// nothing give false.
bool TL_LumwickLayerList::FileImport()
{
    CAnimationSetObj* set = CAnimationSetObj::s_pAS;
    DC_AbstractFileImporter* importer = DC_AbstractFileImporter::_instance;
    AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    if (!set || !importer || !global.GetDopeSheet())
        return false;
    UT_String filter;
    importer->GetAllFilterForImport(filter, DC_AbstractFileImporter::eSWF | DC_AbstractFileImporter::eImage |
                                                DC_AbstractFileImporter::eSound |
                                                DC_AbstractFileImporter::eDrawing | DC_AbstractFileImporter::eMovie);
    QWidget* main = GUT_MessageHandler::GetMainWindow();
    PL_FileSpec documents;
    documents.IFileSpec(PL_FileSpec::DocumentsFolder);
    // The main window is disabled while the file dialog is up. It must be enabled again before the
    // empty choice is tested, or a cancel would leave the application locked.
    if (main)
        main->setEnabled(false);
    const std::vector<PL_FileSpec> chosen =
        GUT_FileDialog::GetOpenFileName(true, documents, filter, nullptr, "LastImport", FileImportTr("Import Files"));
    if (main)
        main->setEnabled(true);
    if (chosen.empty())
        return false;

    std::vector<PL_FileSpec> drawings;
    std::vector<PL_FileSpec> layered;
    std::vector<PL_FileSpec> general;
    int options = 0;
    for (const PL_FileSpec& file : chosen) {
        const UT_String extension = file.GetExtension();
        // The order of the tests sets the priority: an extension supported both as a drawing and
        // as a layered format goes to the drawings, and what fits neither falls through to the
        // general list.
        if (importer->IsFormatSupported(extension, DC_AbstractFileImporter::eDrawing)) {
            drawings.push_back(file);
            options |= UT_ImportOptionDlg::eIllustrator;
        } else if (importer->IsFormatSupported(extension, DC_AbstractFileImporter::eLayered)) {
            layered.push_back(file);
            options |= UT_ImportOptionDlg::ePsd | UT_ImportOptionDlg::eImage;
        } else {
            general.push_back(file);
            if (!(options & UT_ImportOptionDlg::eMovie)) {
                if (importer->IsFormatSupported(extension, DC_AbstractFileImporter::eMovie))
                    options |= UT_ImportOptionDlg::eMovie;
                else if (importer->IsFormatSupported(extension, DC_AbstractFileImporter::eImage))
                    options |= UT_ImportOptionDlg::eImage;
            }
        }
    }
    // These values hold when no option bit was set and the dialog is skipped; otherwise the four
    // getters below replace them.
    float alphaScale = 100.0f;
    bool keepDrawingLayers = false;
    bool keepPsdLayers = true;
    bool scaleImages = false;
    if (options) {
        MMX_ImportOptionDlg dialog(options, main);
        if (!dialog.ExecOverriden())
            return false;
        alphaScale = dialog.GetAlphaScale();
        keepDrawingLayers = dialog.GetIllustratorLayerPreserve();
        keepPsdLayers = dialog.GetPsdLayerPreserve();
        scaleImages = dialog.GetIfImageScaled();
    }

    UT_UndoRedoManager* undo = set->GetUndoRedoManager();
    // No return may be added between here and CloseUndoMark, or the mark would stay open.
    undo->OpenUndoMark();
    GUT_ProgressWnd progress(nullptr, nullptr, true, Qt::WindowFlags());
    bool inserted = false;
    if (!drawings.empty()) {
        progress.setCaption(FileImportTr("Importing File"));
        // This call returns a flag and no command, unlike the insert command below, whose reverse
        // has to be handed to the undo manager here.
        inserted |= importer->AddAndInsertIllustratorFile(DC_AbstractFileImporter::eDrawing, drawings,
                                                          keepDrawingLayers, &progress, true, true, false);
    }
    if (!layered.empty())
        inserted |= importer->AddAndInsertIllustratorFile(DC_AbstractFileImporter::eLayered, layered, keepPsdLayers,
                                                          &progress, false, true, scaleImages);
    if (general.empty()) {
        // The modal progress window would stand over the message.
        progress.Hide();
        importer->ShowError(FileImportTr("Following errors occurred during insertion:"));
    } else {
        progress.Show();
        DC_InsertFileCommand insert(set, true, global, global.GetDopeSheet()->GetId(), general, alphaScale,
                                    scaleImages, &progress);
        // A null reverse command means there is nothing to undo, so the result flag keeps what the
        // earlier calls gave it.
        if (UT_Command* reverse = insert.Execute()) {
            undo->AddUndo(reverse, FileImportTr("Insert Files"));
            inserted = true;
        }
    }
    importer->ClearError();
    // Closed even when nothing was inserted: an element made for a refused
    // file stays, and one undo takes it away (nothing recorded: no step).
    undo->CloseUndoMark(FileImportTr("Insert Files"));
    return inserted;
}
