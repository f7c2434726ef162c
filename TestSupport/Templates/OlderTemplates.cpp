/*
 * Builds a template file in memory, at an older store version, from live columns of a scene. The
 * columns are packed as a drag, OlderLevels rebuilds the drag's levels with each drawing loaded
 * and stored again, and the writer puts those levels with the drag's own descriptors and bitmaps
 * into a memory file. The version string decides the store version, which is set on each drawing's
 * store as well as on the outer one.
 */
#include "TestSupport/Templates/OlderTemplates.h"

#include "Service/DragDrop/Cells/DD_CellItrDragAdapter.h"
#include "Service/DragDrop/DD_DragData.h"
#include "Service/DragDrop/DD_DragLevel.h"
#include "Service/DragDrop/DD_DragUtil.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_CopyObject.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Persistence/DB_RegisterObjList.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Templates/QV_QuorvaneTemplateFile.h"

#include <memory>

namespace TemplateTests {

namespace {

// A drag's levels with every frame's drawing read back and written anew at
// the store version, a drawing met before (the same drawing in two cells)
// as a reference to the first, in the order the drop reads them.
class OlderLevels
{
public:
    OlderLevels(const DD_DragLevelList& levels, CDopeSheetObj& scene, int storeVersion)
        : m_levels(levels.GetName(), levels.GetSceneId())
        , m_scene(scene)
        , m_version(storeVersion)
    {
        for (unsigned l = 0; l < levels.CountLevel(); ++l) {
            const DD_DragLevel* level = levels.GetLevel(l);
            auto* older = new DD_DragLevel;
            m_levels.AddLevel(older, true);
            older->SetProperties(level->GetProperties(), false);
            // A sequence of another type than DD_DragSequence is left out of the rebuilt level.
            for (unsigned q = 0; q < level->CountSequences(); ++q)
                if (auto* sequence = dynamic_cast<DD_DragSequence*>(level->GetSequence(q)))
                    older->AddSequence(0, Sequence(*sequence), true);
        }
    }
    const DD_DragLevelList& Levels() const { return m_levels; }

private:
    DD_DragSequence* Sequence(const DD_DragSequence& sequence)
    {
        auto* older = new DD_DragSequence;
        if (sequence.GetOffset()) {
            CPersistentObjBase* offset = nullptr;
            // The offset is copied, so the rebuilt sequence does not share the object with the
            // source drag.
            DB_CopyObject(sequence.GetOffset(), offset, m_scene.GetPalList(), m_scene.GetId());
            older->SetOffset(offset);
        }
        for (int f = 0; f < sequence.GetFrameCount(); ++f) {
            auto* frame = dynamic_cast<DD_DragFrame*>(sequence.GetFrame(f));
            if (!frame) {
                // A missing frame still takes its place, so the later ones keep their index: with
                // frame 1 of three missing, frame 2 stays at 2.
                older->AddFrame(nullptr, true);
                continue;
            }
            // A frame without data is kept with its label, ids and annotation, and the ownership
            // flags follow whether a store was made.
            DD_DragDataStore* data = frame->GetDataFrame() ? Drawing(*frame->GetDataFrame()) : nullptr;
            older->AddFrame(new DD_DragFrame(data, data != nullptr, frame->GetLabel(), frame->GetDrawingId(),
                                             frame->GetTemplateId(), frame->GetTemplateVersionId(),
                                             frame->GetAnnotation()),
                            data != nullptr);
        }
        return older;
    }
    // Loads the drawing through m_read and stores it through m_written. Both registers serve all
    // levels, so a drawing shared by two cells resolves to one object on reading and is recognised
    // again on writing. That makes the order of calls part of the output.
    DD_DragDataStore* Drawing(DD_DragDataStore& current)
    {
        // The store may have been read before, so reading has to start again from its front.
        current.Rewind();
        CPersistentStore& in = current.GetStore();
        in.SetColorContext(m_scene.GetPalList(), m_scene.GetId());
        bool made = false;
        CPersistentObjBase* drawing = m_read.LoadRegisteredObj(in, &made);
        // When made is false the object came from an earlier frame and is already owned by
        // m_drawings; adding it again would delete it twice.
        if (made)
            m_drawings.emplace_back(drawing);
        auto* older = new DD_DragDataStore;
        // The version has to be set before the drawing is stored, since it governs the form of the
        // records.
        older->GetStore().SetFileVersion(m_version);
        older->GetStore().SetColorContext(m_scene.GetPalList(), m_scene.GetId());
        m_written.StoreRegisteredObj(drawing, older->GetStore());
        return older;
    }

    DD_DragLevelList m_levels;
    CDopeSheetObj& m_scene;
    int m_version;
    DB_RegisterObjList m_read;
    DB_RegisterObjList m_written;
    // Keeps the loaded drawings alive for the whole rebuild, because a later reference resolves to
    // the same object.
    std::vector<std::unique_ptr<CPersistentObjBase>> m_drawings;
};

} // namespace

std::vector<unsigned char> OlderTemplateOf(CDopeSheetObj& scene, const std::vector<AS_COVisIdx>& columns, long first,
                                           long last, const std::string& version, const UT_String& copyright,
                                           const UT_String& artist)
{
    const int storeVersion = QV_Version::StoreVersionOf(version);
    DD_CellItrDragAdapter cells(&scene, scene.GetSPCompositionOrder(), columns, int(first), int(last),
                                DD_DragMode(false));
    DD_DragInfo parts = DD_DragUtil::GetDragInfo(cells);
    // A named local, because the writer is given a pointer to its levels.
    const OlderLevels older(*parts.levels, scene, storeVersion);
    DB_MemFile file;
    CPersistentStore store(&file, true);
    store.SetFileVersion(storeVersion);
    store.gatedDragRecords = true;
    QV_QuorvaneTemplateWriter(store, QV_Version::kSignature(), copyright, artist, version, parts.descriptors,
                              &older.Levels(), parts.bitmaps);
    // Copies the bytes out, since the buffer belongs to the local file object.
    return std::vector<unsigned char>(file.GetBuffer(), file.GetBuffer() + file.GetLength());
}

} // namespace TemplateTests
