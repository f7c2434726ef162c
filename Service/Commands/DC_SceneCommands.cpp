/*
 * Carries out edits of the project's scene list, with undo built from pairs of commands. Execute
 * looks its scene up afresh, makes the change, announces it through the project's notification
 * proxy and returns a new command that reverses it, or null when there was nothing to act on.
 * Deleting and adding are each other's reverse: the deletion streams the scene into an add command
 * before removing it, and the add command builds a new scene object from that stream. The reverses
 * carry a null origin, so undoing exempts no observer from the news.
 */
#include "Service/Commands/DC_SceneCommands.h"

#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"

#include <memory>

// Adding.

DC_AddSceneCommand::DC_AddSceneCommand(CAnimationSetObj* set, unsigned int position, CDopeSheetObj* scene,
                                       AS_DopeSheetObserverInterface* origin)
    : UT_StreamCommand(scene ? scene->GetId() : AS_NoDopeSheetId, set ? set->GetMainPaletteList() : nullptr)
    , m_animationSet(set)
    , m_position(position)
    , m_origin(origin)
{
    // Without a scene the stream stays empty, which Execute takes as nothing to add.
    if (scene)
        StreamIn(scene);
}

UT_Command* DC_AddSceneCommand::Execute()
{
    if (!m_animationSet || GetMemory().GetLength() == 0)
        return nullptr;
    auto scene = std::make_unique<CDopeSheetObj>();
    // A failed read destroys the half-filled scene here, before the project has been touched.
    if (!StreamOut(scene.get()))
        return nullptr;
    // Root folder and camera size come from the receiving project, and are set before the scene
    // joins the list so that observers meet it complete.
    scene->SetRootDir(m_animationSet->GetRootDirectory());
    scene->AddDefaultCamera(m_animationSet->GetCameraWidth(), m_animationSet->GetCameraHeight());
    CDopeSheetObj* added = scene.release();
    m_animationSet->AddDopeSheet(added, static_cast<int>(m_position));
    m_animationSet->GetDopeSheetNotifProxy()->NotifyDopeSheet(m_origin, AS_DopeSheetUpdateData::eSceneAdded, *added);
    return new DC_DeleteSceneCommand(m_animationSet, added->GetId(), true, nullptr);
}

// Deleting.

DC_DeleteSceneCommand::DC_DeleteSceneCommand(CAnimationSetObj* set, const AS_DopeSheetId& scene, bool deleteFiles,
                                             AS_DopeSheetObserverInterface* origin)
    : UT_StreamCommand(scene, nullptr)
    , m_animationSet(set)
    , m_scene(scene)
    , m_deleteFiles(deleteFiles)
    , m_origin(origin)
{}

UT_Command* DC_DeleteSceneCommand::Execute()
{
    CDopeSheetObj* scene = m_animationSet ? m_animationSet->GetDopeSheet(m_scene) : nullptr;
    // The position has to be read while the scene is still listed, as the reverse puts it back
    // there.
    const std::size_t position = scene ? m_animationSet->GetDopeSheetPos(m_scene) : 0;
    if (!scene || position >= m_animationSet->GetDopeSheetCount())
        return nullptr;
    // Must come before the removal: the constructor streams the whole scene into the reverse.
    auto* reverse = new DC_AddSceneCommand(m_animationSet, static_cast<unsigned>(position), scene, nullptr);
    AS_DopeSheetNotifProxy* proxy = m_animationSet->GetDopeSheetNotifProxy();
    proxy->NotifyDopeSheet(m_origin, AS_DopeSheetUpdateData::eSceneDeleting, *scene);
    m_animationSet->DeleteDopeSheet(m_scene, m_deleteFiles);
    proxy->NotifyDopeSheet(nullptr, AS_DopeSheetUpdateData::eSceneDeleted, *scene);
    return reverse;
}

// Moving.

DC_ReorderScene::DC_ReorderScene(CAnimationSetObj* set, unsigned int from, unsigned int to,
                                 AS_DopeSheetObserverInterface* origin)
    : m_animationSet(set)
    , m_from(from)
    , m_to(to)
    , m_origin(origin)
{}

UT_Command* DC_ReorderScene::Execute()
{
    // Fetched before the move, because afterwards m_from may name a different scene.
    CDopeSheetObj* scene = m_animationSet ? m_animationSet->GetDopeSheetAt(m_from) : nullptr;
    if (!scene)
        return nullptr;
    m_animationSet->ReorderDopeSheet(m_from, m_to);
    m_animationSet->GetDopeSheetNotifProxy()->NotifyDopeSheet(m_origin, AS_DopeSheetUpdateData::eSceneReordered,
                                                              *scene);
    // The scene went in front of the one at to; these indexes move it back.
    const unsigned from = m_from < m_to ? m_to - 1 : m_to;
    // With scenes A B C D E, moving 1 to 4 gives A C D B E, and the reverse moves 3 to 1. Moving 3
    // to 1 gives A D B C E, and the reverse moves 1 to 4.
    const unsigned to = m_from >= m_to ? m_from + 1 : m_from;
    return new DC_ReorderScene(m_animationSet, from, to, nullptr);
}

// Name and colour.

namespace {
// Red lands in the lowest byte: r 0x10, g 0x20, b 0x30 give 0x302010. Alpha is dropped.
unsigned long PackedColour(const VS_RGBA& colour)
{
    return static_cast<unsigned long>(colour.r) | static_cast<unsigned long>(colour.g) << 8
           | static_cast<unsigned long>(colour.b) << 16;
}
} // namespace

DC_ChangeSceneProperties::DC_ChangeSceneProperties(CAnimationSetObj* set, const AS_DopeSheetId& scene,
                                                   const UT_String& name, const unsigned long& colour)
    : m_animationSet(set)
    , m_scene(scene)
    , m_name(name)
    , m_colour(colour)
{}

UT_Command* DC_ChangeSceneProperties::Execute()
{
    CDopeSheetObj* scene = m_animationSet ? m_animationSet->GetDopeSheet(m_scene) : nullptr;
    if (!scene)
        return nullptr;
    // Captures the old name and colour, so it has to precede both setters.
    auto* reverse =
        new DC_ChangeSceneProperties(m_animationSet, m_scene, scene->GetName(), PackedColour(scene->GetBackgroundColor()));
    scene->Rename(m_name);
    scene->SetBackgroundColor(VS_RGBA(static_cast<uint8_t>(m_colour & 0xff), static_cast<uint8_t>((m_colour >> 8) & 0xff),
                                      static_cast<uint8_t>((m_colour >> 16) & 0xff), 255));
    m_animationSet->GetDopeSheetNotifProxy()->NotifyDopeSheet(nullptr, AS_DopeSheetUpdateData::eScenePropertiesChanged,
                                                              *scene);
    return reverse;
}

// Visibility.

DC_ToggleSceneVisibility::DC_ToggleSceneVisibility(CAnimationSetObj* set, const AS_DopeSheetId& scene)
    : m_animationSet(set)
    , m_scene(scene)
{}

// Flips whatever state the scene has at that moment, so the reverse is simply the same command
// again and needs no saved flag.
UT_Command* DC_ToggleSceneVisibility::Execute()
{
    CDopeSheetObj* scene = m_animationSet ? m_animationSet->GetDopeSheet(m_scene) : nullptr;
    if (!scene)
        return nullptr;
    scene->SetVisible(!scene->IsVisible());
    m_animationSet->GetDopeSheetNotifProxy()->NotifyDopeSheet(nullptr, AS_DopeSheetUpdateData::eSceneVisibilityChanged,
                                                              *scene);
    return new DC_ToggleSceneVisibility(m_animationSet, m_scene);
}
