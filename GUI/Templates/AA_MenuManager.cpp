/*
 * Turns motion template names into one list of matrices and hands it to a single undoable command
 * on the current scene. A menu action and the random pick both end in AutoAnimate, which refreshes
 * the template map, finds the target levels, gathers the matrices and runs the command. The map
 * holds borrowed nodes, so it is rebuilt before use instead of being trusted between calls.
 */
#include "GUI/Templates/AA_MenuManager.h"

#include "GUI/Templates/AA_ImportUtility.h"
#include "Service/Commands/DC_AutoAnimationCommand.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_CompositionOrder.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>
#include <QVariant>

#include <cstdlib>
#include <ctime>

namespace {

// Shared by all managers, because std::rand has one state for the whole process. A seed set
// through SetRandomSeed keeps the clock from replacing it later.
bool s_seeded = false;

} // namespace

void AA_MenuManager::SetRandomSeed(unsigned seed)
{
    std::srand(seed);
    s_seeded = true;
}

AA_MenuManager::AA_MenuManager(QObject* parent)
    : QObject(parent)
{
    Initialise();
}

AA_MenuManager::~AA_MenuManager() = default;

void AA_MenuManager::Initialise()
{
    m_templates.clear();
    AA_ImportUtility::TemplateNodeList list;
    AA_ImportUtility::GetTemplateNodeList(QV_TemplateMgr::eBasicMotionTemplates, list);
    // The map is sorted by catalogue name, so this takes the alphabetically first catalogue and
    // ignores the others.
    if (!list.empty())
        m_templates = list.begin()->second;
}

void AA_MenuManager::AutoAnimate(const std::vector<UT_String>& names)
{
    // The libraries may have been closed or reloaded since the menu was
    // made: the motion templates are looked up again, never kept.
    Initialise();
    if (m_templates.empty())
        return;
    CAnimationSetObj* project = CAnimationSetObj::s_pAS;
    CDopeSheetObj* scene = project ? project->GetCurrentDopeSheet() : nullptr;
    AS_SPCompositionOrder* order = scene ? scene->GetSPCompositionOrder() : nullptr;
    // A null project or scene leaves order null as well, so this one test covers the whole chain
    // before project is used.
    if (!order || !project->GetUndoRedoManager())
        return;
    AS_GlobalCellIteratorObservable& cursor = AS_GlobalCellIteratorObservable::GetInstance();
    GR_Box2d box;
    DopeSheetLevelId foreground = -1;
    AS_COVisIdxCol backgrounds;
    for (int i = 0; i < order->GetSize(); ++i) {
        AS_DopeSheetLevelObj* level = order->GetLevelPtr(unsigned(i));
        if (!level)
            continue;
        const UT_String name = level->GetLevelName();
        // If several levels match, the last one supplies the id.
        if (level->GetLevelType() == eVectorDrawingLevel && name == UT_String("Foreground")) {
            if (auto* drawing = dynamic_cast<AS_DrawingLevelObj*>(level))
                box = drawing->GetBBox(cursor.GetCurrentFrame());
            foreground = level->GetLevelId();
        } else if (name == UT_String("Background")) {
            backgrounds.push_back(order->GetVisIdxFromLevelId(AS_COVisIdx::eGroup3, level->GetLevelId()));
        }
    }
    // Without such a level the cursor's current level is animated, with a default box.
    if (foreground == -1) {
        foreground = cursor.GetCurrentLevelId();
        box = GR_Box2d();
    }
    std::vector<GR_Matrix2x3> matrices;
    for (const UT_String& name : names) {
        const auto it = m_templates.find(name);
        if (it != m_templates.end())
            AA_ImportUtility::GetMatricesFromMotionTemplate(it->second, box, true, project, matrices);
    }
    DC_AutoAnimationCommand command(project, true, scene->GetId(), cursor, foreground, backgrounds, &matrices);
    project->GetUndoRedoManager()->ExecuteBorrowed(command, UT_String(tr("Auto Animate")));
}

void AA_MenuManager::ApplyRandomAutoAnimate()
{
    Initialise();
    const std::size_t count = m_templates.size();
    if (count == 0)
        return;
    if (!s_seeded) {
        std::srand(unsigned(std::time(nullptr)));
        s_seeded = true;
    }
    std::vector<UT_String> names;
    for (int pick = 0; pick < 3; ++pick) {
        auto it = m_templates.begin();
        // The remainder keeps the step inside the map: with 5 templates, a random value of 13
        // gives 3, the fourth name.
        std::advance(it, std::size_t(std::rand()) % count);
        // Names are collected, not nodes, because AutoAnimate clears and refills the map.
        names.push_back(it->first);
    }
    AutoAnimate(names);
}

void AA_MenuManager::OnActionTriggered(QAction* action)
{
    if (action)
        AutoAnimate({UT_String(action->property("TemplateNodeName").toString())});
}

void AA_MenuManager::OnToolButtonDestroyed()
{
    m_toolButton = nullptr;
}

void AA_MenuManager::OnMenuDestroyed()
{
    m_menu = nullptr;
}

void AA_MenuManager::OnMenuAboutToShow()
{
    if (m_toolButton && m_toolButton->menu() && m_menu)
        m_menu->move(m_toolButton->width(), 0);
}

void AA_MenuManager::OnMenuAboutToHide() {}
