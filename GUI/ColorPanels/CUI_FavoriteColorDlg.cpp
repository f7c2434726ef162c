/*
 * Assembles the favourite-colour panel from a form and connects its pots and spectrum strip
 * through a CUI_MainColorPickerMgrEx. loader() reads the form, puts it inside a new panel and then
 * calls FinishCreate(), which finds the pots, creates the strip and starts the manager. Later
 * calls, such as loading a project's colours or editing the current one, go straight to that
 * manager and do nothing before it exists.
 */
#include "GUI/ColorPanels/CUI_FavoriteColorDlg.h"

#include "GUI/ColorPanels/CUI_ColorSampling.h"
#include "GUI/ColorPanels/CUI_FavoriteColor.h"
#include "GUI/ColorPanels/CUI_MainColorPickerMgr.h"
#include "GUI/Resources/RM_CoreResource.h"
#include "GUI/Widgets/UI_DialogController.h"
#include "GUI/Widgets/UI_WidgetFactory.h"
#include "GUI/Windows/Commands/GUT_ActionTarget.h"
#include "Service/Persistence/QUI_DocumentInterface.h"
#include "Service/UtilitiesSrv/UT_SkinsManager.h"

#include <QFile>
#include <QFrame>
#include <QVBoxLayout>

namespace {

// Pre-order: a widget before its children, children in their order.
void CollectFavorites(QObject* object, QList<CUI_FavoriteColor*>& found)
{
    // The order matters beyond this file: the manager selects the first pot at start-up, and its
    // Load() gives the nth entry of a file to the nth pot.
    for (QObject* child : object->children()) {
        if (auto* favourite = qobject_cast<CUI_FavoriteColor*>(child))
            found.append(favourite);
        CollectFavorites(child, found);
    }
}

} // namespace

CUI_FavoriteColorDlg::CUI_FavoriteColorDlg(QWidget* parent, const char* name)
    : GUT_PropertyPanel(parent, "CUI_FavoriteColorDlgForm")
{
    Q_UNUSED(name);
    GUT_ActionTargetList::RegisterTarget(this);
}

CUI_FavoriteColorDlg::~CUI_FavoriteColorDlg()
{
    GUT_ActionTargetList::UnregisterTarget(this);
    // The manager goes before the strip it holds.
    delete m_manager;
    m_manager = nullptr;
    // Null when the form had its own place. Otherwise the frame is the strip's parent and takes
    // the strip with it.
    delete m_orphanPlace;
}

CUI_FavoriteColorDlg* CUI_FavoriteColorDlg::loader(QWidget* parent)
{
    const UT_String path = RM_CoreResource::RM_GetResourcePath(UT_String("forms/CUI_FavotieColorDlg.ui"), true);
    QFile file(path.ToQString());
    if (path.empty() || !file.open(QIODevice::ReadOnly))
        return nullptr;
    UI_WidgetFactory factory;
    QWidget* form = factory.load(&file, parent);
    if (!form)
        return nullptr;
    auto* panel = new CUI_FavoriteColorDlg(parent, "");
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    // This makes the form a child of the panel. FinishCreate() searches the panel's children, so
    // it must come after.
    layout->addWidget(form);
    panel->FinishCreate();
    return panel;
}

void CUI_FavoriteColorDlg::FinishCreate()
{
    QList<CUI_FavoriteColor*> favourites;
    CollectFavorites(this, favourites);
    QFrame* place = findChild<QFrame*>(QStringLiteral("colorSampling"));
    if (!place)
        place = m_orphanPlace = new QFrame(nullptr);
    auto* layout = new QVBoxLayout(place);
    layout->setContentsMargins(0, 0, 0, 0);
    m_strip = new CUI_ColorSampling(place, "MainColorSampling");
    const UT_SkinsManager* skins = UT_SkinsManager::GetInstance();
    // The strip gets its pictures before the manager's FinishCreate() asks it where each pot's
    // colour lies.
    m_strip->SetColorSamplingImage(skins->LoadPixmap(QStringLiteral("colorPalette/spectrum.png")).toImage());
    m_strip->SetColorIndicatorImage(
        skins->LoadPixmap(QStringLiteral("colorPalette/ColorPickerSamplingIndicator.png")).toImage());
    layout->addWidget(m_strip);
    m_manager = new CUI_MainColorPickerMgrEx(this, m_strip, nullptr, favourites);
    // Selects the first pot, so building the panel already sets the drawing colour.
    m_manager->FinishCreate();
    UI_DialogController::CorrectCustomFont(this);
}

void CUI_FavoriteColorDlg::SetWorkingDoc(QUI_DocumentInterface* doc)
{
    // Only a project that came as an archive carries a favourites file;
    // without one the pots keep their colours.
    auto* consumer = dynamic_cast<QUI_ConsumerDocument*>(doc);
    UT_String path;
    if (consumer && m_manager && consumer->GetPrjtFile().GetFile(UT_PrjtFile::kColorsId, path))
        m_manager->Load(path);
}

void CUI_FavoriteColorDlg::OnEditCurrentColor()
{
    if (m_manager)
        m_manager->EditSelectedColor();
}
