// What the library list moves between the libraries and the project:
// entries dragged out, drops into the shown catalogue, files imported into
// it, entries deleted, copied and pasted through the tree, a template's
// scene edited in place and left again, the properties of an entry, and a
// drawing copied into the current cell.

#include "GUI/Templates/QV_RightListCtrl.h"
#include "GUI/Templates/QV_PaneSetup.h"

#include "GUI/Templates/QV_LeftTreeCtrl.h"
#include "GUI/Templates/QV_PropertyDialog.h"
#include "GUI/Templates/QV_TemplateMerge.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "GUI/Windows/Commands/GUT_ConfigGUI.h"
#include "GUI/Windows/GUT_FileDialog.h"
#include "GUI/Windows/QUI_AppServices.h"
#include "Service/Bitmap/BM_System.h"
#include "Service/Color/CM_PaletteList.h"
#include "Service/Commands/DC_DrawingCommands.h"
#include "Service/Commands/DC_DrawingSelection.h"
#include "Service/DragDrop/Cells/DD_CellItrDragAdapter.h"
#include "Service/DragDrop/Cells/DD_DrawingDragAdapter.h"
#include "Service/DragDrop/DD_DragData.h"
#include "Service/DragDrop/DD_DragDescriptor.h"
#include "Service/DragDrop/DD_DragFileDescriptor.h"
#include "Service/DragDrop/DD_DragLevel.h"
#include "Service/DragDrop/DD_DragMessage.h"
#include "Service/DragDrop/DD_DragObject.h"
#include "Service/DragDrop/DD_DragUtil.h"
#include "Service/DragDrop/Qt/DD_DragSource.h"
#include "Service/DragDrop/Qt/DD_QtComponent.h"
#include "Service/DragDrop/Qt/DD_QtDragSource.h"
#include "Service/Media/MMX_Util.h"
#include "Service/Persistence/CDatabaseManager.h"
#include "Service/Persistence/DB_Exception.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_MediaObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Swf/Import/FL_FlashImportCommand.h"
#include "Service/Templates/QV_CatalogRootNode.h"
#include "Service/Templates/QV_NewNodeCommand.h"
#include "Service/Templates/QV_TemplateNodes.h"
#include "Service/Templates/QV_Utilities.h"
#include "Service/UtilitiesSrv/UT_Config.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "Service/UtilitiesSrv/UT_FormatMessage.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <memory>
#include <stdexcept>

namespace {

// Texts are looked up under the fixed context "QObject", so a translation filed under this class's
// own name would not be found.
QString LibTr(const char* text)
{
    return QCoreApplication::translate("QObject", text);
}

bool ListGuiBool(GUT_ConfigGUI::BoolConfig_t key)
{
    return UT_Config<GUT_ConfigGUI>::GetBool(key, true);
}

// Gives the id of the scene now open, or -1 when there is no project or no current scene. The add
// and delete commands take it when they are built, so a scene switch has to happen before that.
AS_DopeSheetId CurrentScene()
{
    CAnimationSetObj* project = CAnimationSetObj::s_pAS;
    CDopeSheetObj* scene = project ? project->GetCurrentDopeSheet() : nullptr;
    return scene ? scene->GetId() : AS_DopeSheetId(-1);
}

// Tells the observers of the project that another scene is current. The callers here use it
// straight after SetCurrentDopeSheet, because the scene announced is read back from the project.
// Without a project, a scene or a proxy it does nothing.
void AnnounceCurrentScene(CAnimationSetObj* project)
{
    CDopeSheetObj* scene = project ? project->GetCurrentDopeSheet() : nullptr;
    if (scene && project->GetDopeSheetNotifProxy())
        project->GetDopeSheetNotifProxy()->NotifyDopeSheet(nullptr, AS_DopeSheetUpdateData::eCurrentSceneChanged,
                                                           *scene);
}

QWidget* MainWindowOf()
{
    QUI_AppServices* services = QUI_AppServices::Get();
    return services ? services->GetMainWindow() : nullptr;
}

// The drop kinds of a mode as one word: the kind performed by a drag.
UT_String DragLabel(const DD_DropMode& done)
{
    // The first match wins, in the order copy, move, link. An empty result means that no drop took
    // place, which dragObject takes as the sign to cancel its undo mark.
    if (done.IsCopy())
        return UT_String(LibTr("Copy"));
    if (done.IsMove())
        return UT_String(LibTr("Move"));
    if (done.IsLink())
        return UT_String(LibTr("Link"));
    return UT_String();
}

// A template's thumbnail picture packed for the drag; all zero without one.
DD_DragObject::TemplateImageBufferStruct ThumbnailBuffer(const QV_TemplateNode& node)
{
    const auto* file = dynamic_cast<const QV_FileNode*>(&node);
    if (!file)
        return {};
    QString path = file->GetOrigFile().GetFilePath().ToQString();
    if (path.isEmpty())
        return {};
    const QFileInfo info(path);
    // The picture is looked for beside the original file, under the same name without its last
    // suffix: "lib/walk.v2.qvx" leads to "lib/walk.v2.png".
    path = info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".png");
    // The size is checked on the disk before QImage decodes anything, so a huge picture costs no
    // load time when a drag starts.
    if (!QFileInfo(path).isFile() || QFileInfo(path).size() > QV_RightListCtrl::kThumbnailFileLimit)
        return {};
    const QImage image(path);
    if (image.isNull())
        return {};
    // The byte count includes the padding with which QImage aligns its rows to 32 bits, so it can
    // be larger than width times height times bytes per pixel. The format goes along because the
    // bytes mean nothing without it.
    return DD_DragObject::TemplateImageBufferStruct(image.width(), image.height(), int(image.format()),
                                                    unsigned(image.sizeInBytes()), image.constBits());
}

} // namespace

// Tries to read the levels and discards them again. A node of another kind passes at once, since
// it has no levels to read; a template passes when both its levels and their descriptors came out.
bool QV_RightListCtrl::IsReadableTemplate(const QV_Node& node)
{
    const auto* content = dynamic_cast<const QV_QuorvaneTemplate*>(&node);
    if (!content)
        return true;
    QV_TemplateMerge::TemplateLevels read;
    return QV_TemplateMerge::ReadTemplateLevels(*content, read) && read.levels && read.descriptors;
}

// Can be called again: the helper for dropped drawing objects is created once, while the viewport
// is connected and watched on each call. The helper's target is the shown catalogue wherever the
// pointer is.
void QV_RightListCtrl::ConnectDropReceiver()
{
    ConnectTo(DD_QtComponent(viewport()));
    if (!m_drawingObjectsDrop)
        m_drawingObjectsDrop = new QV_PaneSetup::DrawingObjectsDrop(
            this, [this](const QPoint&) { return static_cast<QV_Node*>(GetShownCatalog()); },
            [this](QV_Node* catalog, DB_MemFile& record) {
                // The new template is made by the tree, so such a drop reports failure when the
                // left pane is missing or is some other kind of pane.
                auto* tree = dynamic_cast<QV_LeftTreeCtrl*>(m_leftPane);
                return tree && tree->NewTemplateOfDrawingObjects(catalog, &record, 0);
            });
    m_drawingObjectsDrop->Watch(viewport());
}

// --- dragging out -----------------------------------------------------------------------------

void QV_RightListCtrl::startDrag(Qt::DropActions)
{
    // The actions offered by Qt are ignored, because dragObject works out its own from the entry
    // and runs the drag to its end before it returns.
    dragObject();
}

// Wraps a drawing for a drag or for a direct copy into the scene. The result is null unless level,
// drawing, scene and a drawing id are all there. The caller owns it, and both callers put it into
// a unique_ptr.
DD_DragObject* QV_RightListCtrl::CreateDrawingDragObject(const QV_ItemElem& element)
{
    AS_DrawingLevelObj* level = element.GetDrawingLevel();
    AS_DopeSheetDrawingObj* drawing = element.GetDrawingObj();
    CDopeSheetObj* scene = element.GetDopeSheet();
    if (!level || !drawing || !scene || element.GetDrawingId() == -1)
        return nullptr;
    return new DD_DrawingDragAdapter(scene, level, drawing);
}

// Builds the object for the selected entry, runs the whole drag and records what it did as one
// undo step. The return value is null on every path, so there is no mime data for a caller to use.
QMimeData* QV_RightListCtrl::dragObject()
{
    DD_DropMode options = DD_DropMode::DrawingTimingOnly();
    QV_RightListCtrlItem* entry = SelectedEntry();
    if (!entry)
        return nullptr;
    const QV_ItemElem& element = m_itemCol.At(entry->GetItemId());
    std::unique_ptr<DD_DragObject> object;
    QV_Node* node = nullptr;
    // An entry without a node is a drawing, which can be copied but not moved or linked. With a
    // drawing id of -1 no object is made, and the drag below is skipped.
    if (!element.GetNode()) {
        if (element.GetDrawingId() != -1) {
            options.SetDrop(DD_DropMode::eCopy, true);
            options.SetDrop(DD_DropMode::eMove, false);
            options.SetDrop(DD_DropMode::eLink, false);
            object.reset(CreateDrawingDragObject(element));
        }
    } else if ((node = NodeOf(entry))) {
        options.SetDrop(DD_DropMode::eCopy, true);
        // Moving would take the node out of its catalogue, so a locked node offers copy and link
        // only.
        options.SetDrop(DD_DropMode::eMove, !node->IsLocked());
        options.SetDrop(DD_DropMode::eLink, true);
        options.SetNameConflictMode(0);
        // Remembered for the length of the drag, so that DropObject can name the source node when
        // the drop lands on this same list.
        m_dragItemId = entry->GetItemId();
        if (auto* templateNode = dynamic_cast<QV_TemplateNode*>(node)) {
            // A template travels as its library file, which every receiver
            // finds again in the project; a template that cannot be read
            // is not dragged.
            try {
                // A trial read: the levels, descriptors and bitmaps are freed at the end of this
                // block. What counts is whether the read throws or leaves levels or descriptors
                // null, since both end in the handlers below.
                if (auto* content = dynamic_cast<QV_QuorvaneTemplate*>(templateNode)) {
                    std::unique_ptr<DD_DragLevelList> levels;
                    std::unique_ptr<DD_DragLevelDescriptorList> descriptors;
                    std::unique_ptr<DD_DragBmpList> bitmaps;
                    int version = 0;
                    content->GetDragLevelList(levels, descriptors, bitmaps, version);
                    if (!levels || !descriptors)
                        throw std::runtime_error("no levels");
                }
                std::unique_ptr<DD_DragFile> file = templateNode->ConvertToDragFile();
                if (!file)
                    throw std::runtime_error("no file");
                DD_DragObject::TemplateImageBufferStruct image;
                const bool withImage = ListGuiBool(GUT_ConfigGUI::eBool50);
                if (withImage)
                    image = ThumbnailBuffer(*templateNode);
                // release() hands the file over to the drag object, so it must not be touched here
                // afterwards.
                object = std::make_unique<DD_DragObject>(file.release(), templateNode->CreateDragFileDescriptor(),
                                                         nullptr, withImage ? &image : nullptr, 0);
            } catch (const DB_Exception& error) {
                UT_MessageBox(UT_MessageHandler::eWarning, UT_String(LibTr("Error")), error.GetMessage());
                // With the object gone the drag is skipped, but control still reaches the end of
                // the method, where the drag state is cleared.
                object.reset();
            } catch (const std::exception&) {
                UT_MessageBox(
                    UT_MessageHandler::eWarning, UT_String(LibTr("Error")),
                    UT_FormatMessage(UT_String(LibTr("The file %S is corrupted.\n[E1162]")), templateNode->GetName()));
                object.reset();
            }
        } else {
            object = node->ConvertToDragObject();
        }
    }
    if (object) {
        DD_DragSource source;
        source.SetNativeDragSource(DD_QtDragSource::ForWidget(source, this));
        // The node's id travels with the native drag only for templates; a catalogue or a drawing
        // is dragged without one.
        if (dynamic_cast<QV_TemplateNode*>(node) && source.GetNativeDragSource())
            source.GetNativeDragSource()->SetGUID(node->GetId());
        // A library file dropped on the desktop is copied there.
        if (auto* fileNode = dynamic_cast<QV_FileNode*>(node); fileNode && source.GetNativeDragSource()) {
            const PL_FileSpec file = fileNode->GetFileName();
            // The path is offered only when the file exists on the disk, since another program
            // could not open it otherwise.
            if (file.IsValid() && QFileInfo(file.GetFilePath().ToQString()).isFile())
                source.GetNativeDragSource()->SetFilePaths({file.GetFilePath()});
        }
        if (auto* content = dynamic_cast<QV_QuorvaneTemplate*>(node); content && object->GetDragBmpList()) {
            // The bitmaps are extracted before the drag starts, so that they are there when a
            // receiver asks. A database error here is passed over and the drag goes on.
            try {
                content->ExtractBitmapsFromTemplate();
            } catch (const DB_Exception&) {}
        }
        UT_UndoRedoManager* undo = m_animationSet ? m_animationSet->GetUndoRedoManager() : nullptr;
        // The mark is opened before the drag because the receiver makes its changes while
        // DoDragAndDrop runs. Everything it does then falls into one step, whose label is known
        // only once the drag is over.
        if (undo)
            undo->OpenUndoMark();
        // DragOver and DropObject read this flag to recognise a drag that began in this list. It
        // has to be set before the drag runs and reset after it, or later drags from elsewhere
        // would be treated as the list's own.
        m_isDragging = true;
        const DD_DropMode done = source.DoDragAndDrop(options, *object);
        if (undo) {
            const UT_String label = DragLabel(done);
            // A drag that was dropped nowhere or refused leaves no step in the undo list.
            if (label.empty())
                undo->CancelUndoMark();
            else
                undo->CloseUndoMark(label);
        }
    }
    m_dragItemId = 0;
    m_isDragging = false;
    return nullptr;
}

// --- drops into the shown catalogue ----------------------------------------------------------

DD_DropMode QV_RightListCtrl::DragEnter(const DD_DragMessage& message, const DD_DragObjectDescriptor& descriptor)
{
    // Entering and moving get the same answer, so the cursor does not change between the first
    // event and the next.
    return DragOver(message, descriptor);
}

// Says whether a drop at this point would be taken. Each test that fails returns the empty answer,
// and the one kind ever offered is copy.
DD_DropMode QV_RightListCtrl::DragOver(const DD_DragMessage& message, const DD_DragObjectDescriptor& descriptor)
{
    DD_DropMode answer = DD_DropReceiver::Nothing();
    // A drag that began in this list needs the copy key, because dropping an entry into the
    // catalogue it already sits in would otherwise change nothing.
    if (!m_leftPane || (m_isDragging && !message.copyKey) || !ListGuiBool(GUT_ConfigGUI::eBool45))
        return answer;
    // The key comes from the left pane but is looked up in this list's m_itemCol, so both panes
    // have to use the same item ids.
    const QV_ItemId key = m_leftPane->GetSelectedItemId();
    if (!key)
        return answer;
    QV_Node* node = m_itemCol.At(key).GetNode();
    if (!node || !FindNodeKey(node->GetId()))
        return answer;
    // Without the copy key only a drag that carries levels is taken. Library nodes and other
    // content need the key held down.
    const bool levels = dynamic_cast<const DD_DragLevelDescriptorList*>(&descriptor) != nullptr;
    if (!message.copyKey && !levels)
        return answer;
    // The pointer must be over empty space. Over an entry the drop is refused, as it is for a
    // locked target.
    if (itemAt(QPoint(message.x, message.y)) || node->IsLocked())
        return answer;
    answer.SetDrop(DD_DropMode::eCopy, true);
    return answer;
}

int QV_RightListCtrl::CanRenderWith(const DD_DragObjectDescriptor& descriptor) const
{
    // Any answer of the base class other than 1 is turned into 0, so callers see just these two
    // values.
    return DD_DropReceiver::CanRenderWith(descriptor) == 1 ? 1 : 0;
}

// Adds the dropped object to the current catalogue as a new node, in one undoable command. False
// means that nothing was added.
bool QV_RightListCtrl::DropObject(const DD_DropMode& options, DD_DragObject& object)
{
    if (!m_leftPane || (m_isDragging && !options.IsCopy()))
        return false;
    // Null for a drag that began outside this list, because m_dragItemId is 0 then. The command
    // receives it as the source in either case.
    QV_Node* source = m_dragItemId ? m_itemCol.At(m_dragItemId).GetNode() : nullptr;
    const QV_ItemElem& target = CurrentElement();
    if (!target.GetNode())
        return false;
    QV_CatalogNode* catalog = target.GetCatalogNode();
    if (!catalog)
        return true;
    if (!options.IsCopy() && !options.IsMove())
        return false;
    bool renamed = false;
    UT_String base;
    const UT_String extension = catalog->DetermineFileName(base, object, options, nullptr, renamed);
    // With base "walk" and extension "qvx" the name is "walk.qvx"; without an extension the base
    // stands alone, with no trailing dot. If GetUniqName returns something else because the name
    // is taken, renamed becomes true.
    const UT_String fileName = extension.empty() ? base : base + UT_String(".") + extension;
    const UT_String name = catalog->GetUniqName(fileName);
    renamed = renamed || name != fileName;
    SmPtr<DB_SaveLog> journal = CDatabaseManager::GetSaveLog();
    // The error log is fetched before the command is built, because problems met in the command's
    // constructor are read from it right afterwards, before anything is executed.
    SmPtr<DB_ErrorLog> errors = CDatabaseManager::GetErrorLog();
    bool made = false;
    try {
        QV_NewNodeCommand command(object, this, m_leftPane, catalog->GetId(), name, CurrentScene(), source);
        if (errors->IsEmpty() && m_animationSet && m_animationSet->GetUndoRedoManager()) {
            // The command is a local object, so the undo manager may use it only during this call
            // and must not keep a pointer to it.
            m_animationSet->GetUndoRedoManager()->ExecuteBorrowed(command, UT_String("Add to catalog"));
            made = true;
        }
    } catch (const std::exception&) {
        made = false;
    }
    if (!made) {
        // Errors left in the log would make the IsEmpty test fail for a later command that is
        // handed the same log.
        errors->Clear();
        UT_MessageBox(UT_MessageHandler::eError, UT_String(LibTr("Error")),
                      UT_String(LibTr("Cannot add to catalog.\n[E1161]")));
        return false;
    }
    // When the entry could not keep its own name, it is selected and opened for renaming in place.
    // The window is activated first, since after a drag from another program the keyboard focus
    // may still be there.
    if (renamed)
        if (UI_MultipleListViewItem* shown = findItem(name.ToQString(), 0, Qt::MatchFlags(2))) {
            setCurrentItem(shown);
            setSelected(shown, true);
            activateWindow();
            shown->rename(0);
        }
    return true;
}

// --- importing files ---------------------------------------------------------------------------

void QV_RightListCtrl::ImportFiles(const std::vector<PL_FileSpec>& files, const UT_String& label)
{
    // Every reason to give up at once is tested here, before the undo mark is opened. After that
    // point the method has to reach the close or cancel at its end.
    QV_CatalogNode* catalog = CurrentElement().GetNode() ? CurrentElement().GetCatalogNode() : nullptr;
    if (!catalog || files.empty() || !m_animationSet || !m_animationSet->GetUndoRedoManager())
        return;
    UT_UndoRedoManager* undo = m_animationSet->GetUndoRedoManager();
    undo->OpenUndoMark();
    bool imported = false;
    bool protectedSwf = false;
    for (const PL_FileSpec& file : files) {
        const UT_String extension = UT_String(QFileInfo(file.GetFilePath().ToQString()).suffix());
        if (FL_FlashUtil::IsFormatSupported(extension) && FL_FlashUtil::isProtected(file)) {
            // Protected files are only noted here and reported once after the loop, so ten of them
            // bring one message and not ten.
            protectedSwf = true;
            continue;
        }
        std::unique_ptr<QV_Node> node =
            catalog->CreateNodeFromFile(file, QV_Utilities::GetFileFormat(extension), UT_String());
        // A file for which the catalogue makes no node is skipped without a message.
        if (!node)
            continue;
        // A file that fails is named and left out; the files before and
        // after it stay in the one step of the import.
        auto refuse = [&] {
            UT_MessageBox(UT_MessageHandler::eError, UT_String(LibTr("Import Error")),
                          UT_FormatMessage(UT_String(LibTr("Cannot import file %S in library.\n[E1163]")),
                                           UT_String(QFileInfo(file.GetFilePath().ToQString()).fileName())));
        };
        // A template file whose levels cannot be read would sit in the
        // library as an entry nothing can use.
        if (!IsReadableTemplate(*node)) {
            refuse();
            continue;
        }
        SmPtr<DB_SaveLog> journal = CDatabaseManager::GetSaveLog();
        SmPtr<DB_ErrorLog> errors = CDatabaseManager::GetErrorLog();
        // The command takes what it needs from the node while it is being built. The node is
        // deleted before the command runs, so the command must not go back to it later.
        QV_NewNodeCommand command(node.get(), this, m_leftPane, catalog->GetId(), node->GetName(), CurrentScene());
        if (!errors->IsEmpty()) {
            errors->Clear();
            refuse();
            continue;
        }
        // Read before the node is freed: after the command has run, the id is the way to find the
        // node that the project now holds.
        const UT_Id id = node->GetId();
        node.reset();
        undo->ExecuteBorrowed(command, label);
        imported = true;
        // The project's node is told which file it came from; ThumbnailBuffer later looks for the
        // picture beside that file. The lookup returns a const node, hence the cast.
        if (auto* made = dynamic_cast<QV_FileNode*>(const_cast<QV_TemplateNode*>(m_animationSet->FindTemplateNode(id))))
            made->SetOrigFile(file);
    }
    // One good file is enough to keep the step. Given a protected SWF, an unreadable template and
    // a good sound, the step holds the sound alone; if all three fail, the mark is cancelled and
    // no empty step remains.
    if (imported)
        undo->CloseUndoMark(label);
    else
        undo->CancelUndoMark();
    if (protectedSwf)
        UT_MessageBox(UT_MessageHandler::eWarning, UT_String(LibTr("Import Error")),
                      UT_String(LibTr("Could not import some protected SWF files.\n[E1164]")));
}

// Shared end of the import commands, which differ only in filter and label. The label names the
// undo step. An empty choice ends in ImportFiles before a mark is opened.
void QV_RightListCtrl::Import(const UT_String& filter, const UT_String& label)
{
    if (!m_leftPane)
        return;
    const PL_FileSpec home{UT_String(QDir::homePath())};
    ImportFiles(GUT_FileDialog::GetOpenFileName(true, home, filter, MainWindowOf(), "LibraryImport", UT_String()),
                label);
}

void QV_RightListCtrl::OnQvContextImportTemplate()
{
    Import(UT_String(LibTr("Quorvane Template (*.qvx);;All Files (*)")),
           UT_String(LibTr("Import Quorvane Template...")));
}

void QV_RightListCtrl::OnQvContextImportSound()
{
    UT_String extension, filter;
    // Both values are filled in, but only the filter goes on to the dialog. The movie and image
    // imports do the same.
    MMX_Util::MFCObtainDefaultExtensionAndFilterForImport(extension, filter);
    Import(filter, UT_String(LibTr("Import Sound...")));
}

void QV_RightListCtrl::OnQvContextImportMovie()
{
    UT_String extension, filter;
    MMX_Util::GetMovieDefaultExtensionAndFilterForImport(extension, filter, true);
    Import(filter, UT_String(LibTr("Import Movie...")));
}

void QV_RightListCtrl::OnQvContextImportImage()
{
    BM_System* bitmaps = BM_System::GetInstance();
    // The filter comes from the bitmap system, so that has to be initialised before it is asked.
    if (!bitmaps || !bitmaps->Initialize())
        return;
    UT_String extension, filter;
    bitmaps->GetExtensionAndFilterForImport(extension, filter);
    Import(filter, UT_String(LibTr("Import Image...")));
}

// Used by all four import entries of the menu. They are enabled when a catalogue is shown and not
// locked; while the list shows the drawings of a scene there is no node, and they are greyed.
void QV_RightListCtrl::OnUpdateImport(GUT_CmdUI* cmdUI)
{
    const QV_ItemElem& shown = m_itemCol.At(m_parentItemId);
    QV_Node* node = shown.GetNode() ? GetShownCatalog() : nullptr;
    cmdUI->SetEnabled(m_leftPane && node && !node->IsLocked());
}

void QV_RightListCtrl::OnUpdateQvContextImportTemplate(GUT_CmdUI* cmdUI)
{
    OnUpdateImport(cmdUI);
}

void QV_RightListCtrl::OnUpdateQvContextImportSound(GUT_CmdUI* cmdUI)
{
    OnUpdateImport(cmdUI);
}

void QV_RightListCtrl::OnUpdateQvContextImportMovie(GUT_CmdUI* cmdUI)
{
    OnUpdateImport(cmdUI);
}

void QV_RightListCtrl::OnUpdateQvContextImportImage(GUT_CmdUI* cmdUI)
{
    OnUpdateImport(cmdUI);
}

// --- deleting, copy and paste --------------------------------------------------------------------

void QV_RightListCtrl::OnClear()
{
    // m_noClear blocks just this command. A direct call of DeleteSelection does not look at it.
    if (!m_noClear)
        DeleteSelection();
}

// Deletes the selected template or drawing with undo and then selects a neighbour. Which of the
// two it is depends on whether the element has a node.
void QV_RightListCtrl::DeleteSelection()
{
    if (!m_leftPane)
        return;
    QV_RightListCtrlItem* entry = SelectedEntry();
    int row = entry ? index(entry) : -1;
    // Worked out before the deletion, while the entry still has its row. Of five entries, deleting
    // row 4 selects row 3; deleting row 2 keeps 2, where the next entry has moved up. The only
    // entry gives -1, and the selection is cleared.
    if (row >= 0 && row == count() - 1)
        --row;
    if (!entry || !entry->GetItemId())
        return;
    // A copy, not a reference, so its ids stay usable if the collection changes during the steps
    // below.
    const QV_ItemElem element = m_itemCol.At(entry->GetItemId());
    UT_UndoRedoManager* undo = m_animationSet ? m_animationSet->GetUndoRedoManager() : nullptr;
    if (element.GetNode()) {
        QV_Node* node = NodeOf(entry);
        if (!node || !undo)
            return;
        // A locked catalogue keeps its templates, whoever asks: the menu
        // is greyed, but a key or a caller reaches here too.
        if (const QV_Node* shown = GetShownCatalog(); shown && shown->IsLocked())
            return;
        if (auto* content = dynamic_cast<QV_QuorvaneTemplate*>(node)) {
            AS_MediaObj* media = content->GetMediaObj(false, false);
            // If the scene of this very template is open for editing, the project goes to its
            // first scene before the template is deleted. Otherwise the current scene would belong
            // to a template that is gone.
            if (media && media->GetDopeSheet() && media->GetDopeSheet() == m_animationSet->GetCurrentDopeSheet()
                && m_animationSet->GetDopeSheetCount() > 0) {
                m_animationSet->SetCurrentDopeSheet(m_animationSet->GetDopeSheetAt(0));
                AnnounceCurrentScene(m_animationSet);
            }
        }
        // Built after the switch above, so CurrentScene() gives the scene the user is left in and
        // not the one being deleted.
        QV_DeleteNodeCommand command(node, this, m_leftPane, CurrentScene());
        // Execute returns the command that reverses the deletion. When it returns null there is
        // nothing to undo and no step is added.
        if (UT_Command* reverse = command.Execute())
            undo->AddUndo(reverse, UT_String(LibTr("&Delete")));
    } else if (element.GetDrawingId() != -1 && undo) {
        DC_DrawingSelection selection;
        selection.BuildSelectionFromDrawing(
            m_animationSet, AS_DrawingKey(element.GetSceneId(), element.GetLevelId(), element.GetDrawingId()));
        bool used = false;
        // A drawing counts as used as soon as one cell shows it. The question is asked only then;
        // an unused drawing goes without one.
        for (auto it = selection.BeginDrawing(); it != selection.EndDrawing(); ++it)
            used = used || !it->GetCells().empty();
        if (used
            && UT_MessageBox(UT_MessageHandler::eInformation, UT_String(),
                             UT_String(LibTr("This drawing is in use. Do you wish to delete it?")),
                             UT_String(LibTr("Yes")), UT_String(LibTr("No")))
                   != 1)
            return;
        AS_GlobalCellIteratorObservable& cursor = AS_GlobalCellIteratorObservable::GetInstance();
        // The command needs a scene even when the cell cursor stands in none; the scene that owns
        // the drawing is used in that case.
        const AS_DopeSheetId scene = cursor.GetDopeSheet() ? cursor.GetDopeSheet()->GetId() : element.GetSceneId();
        DC_RemoveDrawingCommand command(m_animationSet, selection, true, cursor, scene);
        undo->ExecuteBorrowed(command, UT_String(LibTr("&Delete")));
    } else {
        return;
    }
    // The row is tested again because the list may have changed by more than one entry during the
    // deletion.
    if (row >= 0 && row < count()) {
        UI_MultipleListViewItem* next = itemAt(row);
        setCurrentItem(next);
        setSelected(next, true);
    } else {
        clearSelection();
    }
}

void QV_RightListCtrl::OnUpdateClear(GUT_CmdUI* cmdUI)
{
    cmdUI->SetText(UT_String(LibTr("&Delete")));
    // Greyed first, so each early return below leaves the command disabled, with the plain text
    // set above.
    cmdUI->SetEnabled(false);
    if (!UT_Config<UT_ConfigCore>::GetBool(UT_ConfigCore::BoolConfig_t(50), true))
        return;
    QV_RightListCtrlItem* entry = SelectedEntry();
    if (!entry || !entry->GetItemId())
        return;
    const QV_ItemElem& shown = m_itemCol.At(m_parentItemId);
    // No node for the shown parent means that the list holds drawings. These have no lock to
    // respect, so the command is enabled straight away.
    if (!shown.GetNode()) {
        cmdUI->SetText(UT_String(LibTr("Delete Drawing")));
        cmdUI->SetEnabled(true);
        return;
    }
    QV_Node* node = GetShownCatalog();
    if (!node || node->IsLocked())
        return;
    cmdUI->SetText(UT_String(LibTr("Delete Template")));
    cmdUI->SetEnabled(true);
}

void QV_RightListCtrl::copy()
{
    QV_RightListCtrlItem* entry = SelectedEntry();
    if (m_noCopy || !m_leftPane || !entry || !entry->GetItemId())
        return;
    // The tree keeps the copied element, and paste() asks the same pane to insert it.
    m_leftPane->CopyToClipboard(m_itemCol.At(entry->GetItemId()));
}

void QV_RightListCtrl::updateCopy(GUT_CmdUI* cmdUI)
{
    if (m_noCopy) {
        cmdUI->SetEnabled(false);
        return;
    }
    cmdUI->SetText(UT_String(LibTr("Copy Template")));
    QV_RightListCtrlItem* entry = SelectedEntry();
    if (!entry || !entry->GetItemId())
        return;
    // Only an entry with a node can be copied as a template, so the command is greyed on a
    // drawing.
    cmdUI->SetEnabled(m_itemCol.At(entry->GetItemId()).GetNode() != nullptr);
}

void QV_RightListCtrl::paste()
{
    if (!m_noPaste && m_leftPane)
        m_leftPane->Paste();
}

void QV_RightListCtrl::updatePaste(GUT_CmdUI* cmdUI)
{
    if (m_noPaste) {
        cmdUI->SetEnabled(false);
        return;
    }
    // The tree does the pasting, so it also decides whether the command is enabled.
    if (auto* tree = dynamic_cast<QV_LeftTreeCtrl*>(m_leftPane))
        tree->updatePaste(cmdUI);
}

// --- a template's scene edited in place -------------------------------------------------------------

void QV_RightListCtrl::OnContextEdit()
{
    QV_RightListCtrlItem* entry = SelectedEntry();
    // Kept after this call, because OnQvReturnToScene needs it to find the edited template again.
    // With nothing selected it is 0, so m_itemCol has to give an element without a node for that
    // key.
    m_editedItemId = entry ? entry->GetItemId() : 0;
    EditMediaNode(m_editedItemId);
    // The cached picture is dropped here and again on the return, since the scene may look
    // different after the edit.
    if (QV_Node* node = m_itemCol.At(m_editedItemId).GetNode(); node && FindNodeKey(node->GetId()) && node->GetRoot())
        RemoveFromPixmapCache(node);
}

void QV_RightListCtrl::OnUpdateContextEdit(GUT_CmdUI* cmdUI)
{
    QV_Node* node = GetNodeSelected();
    cmdUI->SetEnabled(node && !node->IsLocked() && node->GetFileType() == 59429);
}

// Makes a template's own scene the current one. Nothing is changed until the template, its media
// and its scene have all been found.
void QV_RightListCtrl::EditMediaNode(QV_ItemId key)
{
    auto* content = dynamic_cast<QV_QuorvaneTemplate*>(m_itemCol.At(key).GetNode());
    if (!content || !m_animationSet || !FindNodeKey(content->GetId()))
        return;
    AS_MediaObj* media = content->GetMediaObj(true, true);
    CDopeSheetObj* scene = media ? media->GetDopeSheet() : nullptr;
    if (!scene)
        return;
    // The template is marked as changed as soon as it is opened, so it gets a new version id even
    // if nothing is drawn afterwards.
    content->SetModif(true);
    content->UpdateVersionId();
    scene->AddDefaultLevels(m_animationSet->GetCameraWidth(), m_animationSet->GetCameraHeight());
    // A default palette is made only when none is visible, so a template that brings its own keeps
    // it.
    if (CM_PaletteList* palettes = scene->GetPalList(); palettes && palettes->GetNumberOfVisiblePalettes() == 0)
        palettes->CreateTemplateDefaultPalette();
    media->Edit();
    // Recorded before the switch, and only when a real scene is open. Going from scene 3 to
    // template A and from there to template B leaves 3 in place, so the return leads to the scene
    // and not to A.
    if (m_animationSet->IsCurrDSaScene() && m_animationSet->GetCurrentDopeSheet())
        m_returnSceneId = m_animationSet->GetCurrentDopeSheet()->GetId();
    m_animationSet->SetCurrentDopeSheet(scene, CAnimationSetObj::eTemplateScene);
    AnnounceCurrentScene(m_animationSet);
}

// Gives the scene left for the edit. If that has been deleted meanwhile, the first scene of the
// project takes its place. Both callers still test for null.
CDopeSheetObj* QV_RightListCtrl::ReturnScene() const
{
    if (!m_animationSet)
        return nullptr;
    if (CDopeSheetObj* scene = m_animationSet->GetDopeSheet(m_returnSceneId))
        return scene;
    return m_animationSet->GetDopeSheetAt(0);
}

void QV_RightListCtrl::OnQvReturnToScene()
{
    // The picture is dropped before the tests below, so it is drawn afresh even when no template
    // scene is open any more.
    if (QV_Node* node = m_itemCol.At(m_editedItemId).GetNode(); node && FindNodeKey(node->GetId()) && node->GetRoot())
        RemoveFromPixmapCache(node);
    if (!m_animationSet || !m_animationSet->IsCurrDSaTemplate())
        return;
    CDopeSheetObj* scene = ReturnScene();
    if (!scene)
        return;
    m_animationSet->SetCurrentDopeSheet(scene);
    AnnounceCurrentScene(m_animationSet);
    // Comes last, so the list is rebuilt with the normal scene already current.
    OnRefresh();
}

void QV_RightListCtrl::OnUpdateQvReturnToScene(GUT_CmdUI* cmdUI)
{
    // Asks the same ReturnScene as the command itself, so the name in the menu is the scene the
    // user will land in.
    CDopeSheetObj* scene = m_animationSet && m_animationSet->IsCurrDSaTemplate() ? ReturnScene() : nullptr;
    if (scene) {
        cmdUI->SetText(UT_FormatMessage(UT_String(LibTr("Return to &Scene: %S")), scene->GetName()));
        cmdUI->SetEnabled(true);
    } else {
        cmdUI->SetText(UT_String(LibTr("Return to &Scene")));
        cmdUI->SetEnabled(false);
    }
}

// --- properties ------------------------------------------------------------------------------------

QV_PropertyDialog* QV_RightListCtrl::GetPropertyDialog()
{
    // A hidden window until the context menu asks for it: made then.
    if (!m_propertyDialog && m_withPropertyDialog)
        m_propertyDialog = std::make_unique<QV_PropertyDialog>(this);
    return m_propertyDialog.get();
}

void QV_RightListCtrl::OnQvContextProperties()
{
    QV_PropertyDialog* made = GetPropertyDialog();
    if (!made)
        return;
    QV_PropertyDialog& dialog = *made;
    dialog.Show();
    QV_RightListCtrlItem* entry = SelectedEntry();
    const QV_ItemElem element = entry ? m_itemCol.At(entry->GetItemId()) : QV_ItemElem();
    QV_Node* node = entry ? NodeOf(entry) : nullptr;
    if (node) {
        dialog.SetArtistName(node->GetArtistName().ToQString());
        dialog.SetCopyright(node->GetCopyright().ToQString());
        dialog.SetFilename(node->GetName().ToQString());
        dialog.SetSize(long(node->GetSize()));
        dialog.SetType(node->GetFileTypeAsString().ToQString());
        auto* fileNode = dynamic_cast<QV_FileNode*>(node);
        // -1 stands for "no time known", also for nodes that are not files, and leaves the date
        // field empty.
        const long modified = fileNode ? fileNode->GetModifTime() : -1;
        dialog.SetModified(modified == -1
                               ? QString()
                               : QDateTime::fromSecsSinceEpoch(modified).toString(QStringLiteral("dd/MM/yyyy")));
        auto* content = dynamic_cast<QV_QuorvaneTemplate*>(node);
        dialog.SetVersion(content ? QString::fromStdString(content->GetVersion()) : QString());
        // An id of 0 means that the node was not made as a link. An id whose template the project
        // cannot find is shown as "unknown link".
        UT_Id source(0);
        if (auto* file = dynamic_cast<QV_FileNode*>(node))
            source = file->Fields().linkSrcId;
        else if (auto* catalog = dynamic_cast<QV_CatalogNode*>(node))
            source = catalog->Fields().linkSrcId;
        if (source == UT_Id(0)) {
            dialog.SetSource(QString());
        } else {
            const QV_TemplateNode* found = m_animationSet ? m_animationSet->FindTemplateNode(source) : nullptr;
            dialog.SetSource(found ? found->GetFullDisplayName().ToQString() : QStringLiteral("unknown link"));
        }
        dialog.ClearDetailsTable();
        const int type = node->GetFileType();
        // A sound has neither levels nor a drawn picture, so it gets the fixed icon and the rest
        // is skipped.
        if (type == 59427) {
            dialog.SetPixmap(m_largeSoundIcon);
            return;
        }
        if (type == 59429 && content) {
            QV_TemplateMerge::TemplateLevels read;
            if (!QV_TemplateMerge::ReadTemplateLevels(*content, read))
                read.descriptors.reset();
            DD_DragLevelDescriptorList* descriptors = read.descriptors.get();
            for (unsigned i = 0; descriptors && i < descriptors->CountObjectDescriptor(); ++i) {
                DD_DragLevelDescriptor* level = descriptors->GetLevelDescriptor(i);
                if (!level)
                    continue;
                QString name;
                // Two spaces for each depth beyond the first: depth 1 gets none, depth 3 gets
                // four.
                for (int depth = 1; depth < level->GetDepth(); ++depth)
                    name += QStringLiteral("  ");
                name += QV_Utilities::GetLevelTypeAsString(level).ToQString();
                long frames = 0;
                for (unsigned j = 0; j < level->CountSequences(); ++j) {
                    long start = 0, length = 0;
                    level->GetSequence(j, start, length);
                    // Only the lengths count, so gaps between sequences are left out: lengths of
                    // 12 and 8 give 20 frames wherever they start.
                    frames += length;
                }
                dialog.AddDetailElement(name, int(frames));
            }
        }
        if (type == 59426 || type == 59430 || type == 59429) {
            auto* picture = dynamic_cast<QV_TemplateNode*>(node);
            // The canvas is shared with the drawing picture further down and is drawn over by the
            // next render, so the image is copied before it becomes a pixmap.
            dialog.SetPixmap(picture && RenderTemplateThumbnail(picture, true)
                                 ? QPixmap::fromImage(m_thumbnailCanvas.GetImage()->copy())
                                 : QPixmap());
        }
        return;
    }
    // Without a node these fields are emptied, because the dialog is reused and would go on
    // showing the values of an earlier entry.
    dialog.SetArtistName(QString());
    dialog.SetCopyright(QString());
    dialog.SetFilename(QString());
    dialog.SetType(QString());
    dialog.SetVersion(QString());
    dialog.SetModified(QString());
    dialog.SetSize(0);
    dialog.ClearDetailsTable();
    // With no entry selected the element is a default one, so there is no drawing and the picture
    // is empty.
    AS_DopeSheetDrawingObj* drawing = element.GetDrawingObj();
    dialog.SetPixmap(drawing && RenderDrawingThumbnail(drawing, element.GetDopeSheet(), true)
                         ? QPixmap::fromImage(m_thumbnailCanvas.GetImage()->copy())
                         : QPixmap());
}

void QV_RightListCtrl::OnUpdateQvContextProperties(GUT_CmdUI* cmdUI)
{
    cmdUI->SetEnabled(GetNodeSelected() != nullptr);
}

// --- a drawing copied into the current cell --------------------------------------------------------

void QV_RightListCtrl::OnQvCopyDrawingToScene()
{
    QV_RightListCtrlItem* entry = SelectedEntry();
    // This pointer owns the drag object until the method ends. The parts taken from it below are
    // used without being owned, so it has to outlive them.
    std::unique_ptr<DD_DragObject> object(entry ? CreateDrawingDragObject(m_itemCol.At(entry->GetItemId())) : nullptr);
    bool done = false;
    if (object && m_animationSet && m_animationSet->GetUndoRedoManager()) {
        DD_DragInfo parts = DD_DragUtil::GetDragInfo(*object);
        AS_GlobalCellIteratorObservable& cursor = AS_GlobalCellIteratorObservable::GetInstance();
        // The cursor must stand in a scene that has a composition order, since the target cell and
        // the columns around it are worked out from both.
        if (parts.descriptors && parts.levels && cursor.GetDopeSheet() && cursor.GetCompositionOrder()) {
            DD_DropMode mode = DD_DropMode::DrawingTimingOnly();
            mode.SetDrop(DD_DropMode::eCopy, true);
            mode.SetDrop(DD_DropMode::eMove, false);
            mode.SetDrop(DD_DropMode::eLink, false);
            mode.SetWriteMode(DD_DropMode::eOverwrite);
            mode.SetDeleteKind(1);
            const AS_COVisIdx at = cursor.GetLeftIdx();
            AS_COVisIdxCol all;
            // Collects every visible column in the cursor's group. With three of them the list
            // holds indices 0, 1 and 2 of that group, and CanDrop compares the drawing with these.
            for (int i = 0; i < cursor.GetCompositionOrder()->GetVisibleSize(at.group); ++i)
                all.emplace_back(at.group, i);
            const DD_DropMode effective = DD_CellItrDragAdapter::CanDrop(
                mode, parts.descriptors->GetDragCompareInfo(),
                DD_CellItrDragAdapter::CreateCompareInfo(*cursor.GetCompositionOrder(), all), at);
            // CanDrop returns what remains of the wanted mode at this cell. If copy is no longer
            // in it, the types do not fit, and the error below is shown.
            if (effective.IsCopy()) {
                struct Borrowed : DD_CellItrDragAdapter
                {
                    using DD_CellItrDragAdapter::DD_CellItrDragAdapter;
                    // The derived destructor runs before that of the base class, so the adapter
                    // lets go of the three parts in time and the drag object stays their one
                    // owner. Without this they could be freed twice.
                    ~Borrowed() override
                    {
                        ReleaseDragDataObject();
                        ReleaseDragObjectDescriptor();
                        ReleaseDragBmpList();
                    }
                };
                const Borrowed dragged(parts.levels, parts.descriptors, parts.bitmaps);
                // A non-null result is the command that takes the copy back, and it also proves
                // that something was dropped. Null leaves done false.
                if (UT_Command* reverse =
                        dragged.DropToDopsheetObject(m_animationSet, cursor, effective, false, true, false)) {
                    m_animationSet->GetUndoRedoManager()->AddUndo(reverse, UT_String(LibTr("Copy Drawing")));
                    done = true;
                }
            }
        }
    }
    // Every way to fail ends here with the same message, from no selection or no undo manager to a
    // cell that does not accept the drawing.
    if (!done)
        UT_ErrorMessage(
            UT_String(LibTr("Unable to copy the drawing to the current frame. Wrong Element Type.\n[E1155]")));
}

void QV_RightListCtrl::OnUpdateQvCopyDrawingToScene(GUT_CmdUI* cmdUI)
{
    QV_RightListCtrlItem* entry = SelectedEntry();
    // Tests just for a drawing id. Whether the current cell accepts the drawing is found out when
    // the command runs.
    cmdUI->SetEnabled(entry && m_itemCol.At(entry->GetItemId()).GetDrawingId() != -1);
}
