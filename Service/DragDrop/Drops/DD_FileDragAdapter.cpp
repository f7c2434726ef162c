#include "Service/DragDrop/Drops/DD_FileDragAdapter.h"

#include "Service/Commands/DC_AbstractFileImporter.h"
#include "Service/Commands/DC_InsertFileCommand.h"
#include "Service/DragDrop/DD_DragData.h"
#include "Service/DragDrop/DD_DragFileDescriptor.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "Service/UtilitiesSrv/UT_ComplexCommand.h"
#include "Service/UtilitiesSrv/UT_ImportOptionDlg.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"

#include <QCoreApplication>

#include <memory>
#include <vector>

const char* const DD_FileDragAdapter::kNoImporter =
    "The files cannot be imported: no file importer is available in this version.";
const char* const DD_FileDragAdapter::kNothingImportable =
    "None of these files can be imported in this version.";
const char* const DD_FileDragAdapter::kLibraryFilesNotDropped =
    "Files of the library cannot be dropped here in this version.";

namespace {

UT_String FileDropText(const char* text)
{
    return UT_String(QCoreApplication::translate("DD_FileDragAdapter", text));
}

} // namespace

DD_FileDragAdapter::DD_FileDragAdapter(DD_DragFile* file, DD_DragFileDescriptor* descriptor, DD_DragBmpList* bitmaps,
                                       UT_ImportOptionDlg* options, UT_Progress* progress)
    : DD_DragObject(file, descriptor, bitmaps, nullptr, kDefaultDataVersion)
    , m_options(options)
    , m_progress(progress)
{}

DD_FileDragAdapter::DD_FileDragAdapter(DD_DragObjectDataList* data, DD_DragExternalFileDescriptor* descriptor,
                                       UT_ImportOptionDlg* options, UT_Progress* progress)
    : DD_DragObject(data, descriptor, nullptr, nullptr, 0)
    , m_options(options)
    , m_progress(progress)
{}

DD_DropMode DD_FileDragAdapter::CanDrop(const DD_DropMode& mode, const std::string& source, const std::string& target,
                                        AS_COVisIdx column)
{
    DD_DropMode refused = mode;
    for (int kind : {DD_DropMode::eCopy, DD_DropMode::eMove, DD_DropMode::eLink})
        refused.SetDrop(kind, false);
    const long p = 3L * column.index;
    if (target.size() < 3 || p < 0 || std::size_t(p) + 3 > target.size())
        return refused;
    const std::string code = target.substr(std::size_t(p), 3);
    if (code == "MML" && source.size() == 3) {
        DD_DropMode link = refused;
        link.SetDrop(DD_DropMode::eLink, true);
        return link;
    }
    if (mode.IsLink())
        return refused;
    // Desktop files land on image and sound elements; which of them each
    // element takes is decided at the drop.
    if (((code == "BMP" || code == "SND") && source == "EFL")
        || target.compare(std::size_t(p), source.size(), source) == 0)
        return mode;
    return refused;
}

UT_Command* DD_FileDragAdapter::DropToDopsheetObject(CDopeSheetObj& scene, AS_SPCompositionOrder& order,
                                                     const DD_DropMode& mode, bool newLevels, AS_COVisIdx column,
                                                     int frame, bool asChild, CAnimationSetObj* set,
                                                     bool record) const
{
    if (dynamic_cast<const DD_DragExternalFileDescriptor*>(GetDragObjectDescriptor()))
        return DropExtFile(scene, order, mode, newLevels, column, frame, asChild, set, record);
    // Library files reach scenes through the library's own drop.
    UT_WarningMessage(FileDropText(kLibraryFilesNotDropped));
    return nullptr;
}

UT_Command* DD_FileDragAdapter::DropExtFile(CDopeSheetObj& scene, AS_SPCompositionOrder& order, const DD_DropMode&,
                                            bool newLevels, AS_COVisIdx column, int frame, bool asChild,
                                            CAnimationSetObj* set, bool record) const
{
    const auto* descriptor = dynamic_cast<const DD_DragExternalFileDescriptor*>(GetDragObjectDescriptor());
    if (!descriptor || descriptor->GetPaths().empty())
        return nullptr;
    DC_AbstractFileImporter* importer = DC_AbstractFileImporter::_instance;
    if (!importer) {
        UT_WarningMessage(FileDropText(kNoImporter));
        return nullptr;
    }
    // Pictures and sounds the importer takes, in drag order; other files
    // are skipped without a word of their own.
    std::vector<PL_FileSpec> files;
    std::vector<PL_FileSpec> images;
    std::vector<PL_FileSpec> sounds;
    for (const UT_String& path : descriptor->GetPaths()) {
        const PL_FileSpec file(path);
        const UT_String extension = file.GetExtension();
        if (importer->IsFormatSupported(extension, DC_AbstractFileImporter::eImage)) {
            images.push_back(file);
            files.push_back(file);
        } else if (importer->IsFormatSupported(extension, DC_AbstractFileImporter::eSound)) {
            sounds.push_back(file);
            files.push_back(file);
        }
    }

    // Nothing the importer takes: no options to ask, and the user is told.
    if (files.empty()) {
        importer->ShowError(FileDropText("Following errors occurred during insertion:"));
        importer->ClearError();
        UT_WarningMessage(FileDropText(kNothingImportable));
        return nullptr;
    }

    float alphaScale = 100.f;
    bool imageScaling = false;
    if (m_options && newLevels && !images.empty()) {
        m_options->SetEnabled(UT_ImportOptionDlg::eImage);
        if (!m_options->ExecOverriden())
            return nullptr;
        alphaScale = m_options->GetAlphaScale();
        imageScaling = m_options->GetIfImageScaled();
    }

    // The target cell; a column outside the group stands for its last one.
    AS_CellIterator cell;
    cell.Initialize(&scene, &order);
    bool columnValid = true;
    const int columns = order.GetVisibleSize(column.group);
    if (column.index < 0 || column.index >= columns) {
        column.index = columns - 1;
        asChild = false;
        columnValid = false;
    }
    cell.SetCurrentPos(frame, column);

    auto complex = std::make_unique<UT_ComplexCommand>();
    bool done = false;
    if (newLevels) {
        DC_InsertFileCommand insert(set, record, cell, scene.GetId(), files, columnValid, asChild, alphaScale,
                                    imageScaling, m_progress);
        if (UT_Command* reverse = insert.Execute()) {
            complex->AddCommand(reverse);
            done = true;
        }
    } else {
        // Into the cells of the element under the drop: pictures into an
        // image element, sounds into a sound element.
        const AS_DopeSheetLevelObj* level = order.GetLevelVisiblePtr(column);
        const int kind = level ? int(level->GetLevelType()) : -1;
        if (kind == eBitmapLevel && !images.empty())
            done = importer->ImportImageFile(images, cell, complex.get(), record, m_progress, imageScaling);
        else if (kind == eSoundLevel && !sounds.empty())
            done = importer->ImportSoundFile(sounds, cell, complex.get(), record, m_progress);
    }
    importer->ClearError();
    if (!done || complex->IsEmpty())
        return nullptr;
    return complex.release();
}
