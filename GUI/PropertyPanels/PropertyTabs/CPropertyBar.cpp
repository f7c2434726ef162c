/*
 * Hosts the property forms in a stacked widget and switches between them as the selection changes.
 * A cursor notice or a storyline selection picks a panel type, DisplayPanel turns the type into a
 * page, and LoadForm builds that page from its form file on first use. m_wanted is the type the
 * last selection asked for and m_displayed the one DisplayPanel last handled; each cuts off
 * repeated work in its own method. The placeholder page stands in when a type has no form or its
 * form could not be made.
 */
#include "GUI/PropertyPanels/PropertyTabs/CPropertyBar.h"

#include "GUI/ProjectDialogs/Storyline/SQ_SceneAndTransitionProperty.h"
#include "GUI/PropertyPanels/PropertyTabs/PT_TabSupport_p.h"
#include "GUI/Resources/RM_CoreResource.h"
#include "GUI/Resources/RM_DeferredIcon.h"
#include "GUI/Resources/RM_RenderResource.h"
#include "GUI/Widgets/UI_WidgetFactory.h"
#include "Service/Effects/FX_Effects.h"
#include "Service/Effects/Particles/FX_WeatherEffect.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/AS_EffectLevel.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "Service/UtilitiesSrv/UT_Diagnostics.h"

#include <QFile>
#include <QIcon>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Null when the current level is not an effect level; PanelOfEffect accepts that and answers
// ePanelNone.
FX_Base* CurrentEffect()
{
    AS_EffectLevel* level = PT::Cursor().GetCurrentEffectLevelPtr();
    return level ? level->GetEffect() : nullptr;
}

// The first matching cast decides, so a class derived from one listed here gets its base's panel.
// An effect that matches none gives ePanelNone and thus the placeholder.
CPropertyBar::PanelType PanelOfEffect(FX_Base* effect)
{
    if (dynamic_cast<FX_DropShadow*>(effect))
        return CPropertyBar::ePanelDropShadow;
    if (dynamic_cast<FX_ColorTransform*>(effect))
        return CPropertyBar::ePanelColorTransform;
    if (dynamic_cast<FX_BlurEffect*>(effect))
        return CPropertyBar::ePanelBlur;
    if (dynamic_cast<FX_ShakeEffect*>(effect))
        return CPropertyBar::ePanelShake;
    if (dynamic_cast<FX_WeatherEffect*>(effect))
        return CPropertyBar::ePanelWeather;
    return CPropertyBar::ePanelNone;
}

void Progress(const char* line)
{
    // The line is passed as an argument, not as the format, so a percent sign in it would print as
    // it is.
    qCDebug(cvnDiagnostics, "%s", line);
}

// Maps each type to its form file, relative to the resources. A new panel type needs a case here,
// a value below kPanelTypes and a place in the list in SetWorkingDoc.
const char* FormFile(CPropertyBar::PanelType type)
{
    using P = CPropertyBar;
    switch (type) {
    case P::ePanelWeather: return "forms/FXUI_Weather.ui";
    case P::ePanelElement: return "forms/ElementTabDlgForm.ui";
    case P::ePanelBone: return "forms/BoneTabDlgForm.ui";
    case P::ePanelCamera: return "forms/CameraTabDlgForm.ui";
    case P::ePanelPeg: return "forms/PegTabDlgForm.ui";
    case P::ePanelSkeleton: return "forms/SkeletonTabDlgForm.ui";
    case P::ePanelMotionPoint: return "forms/SplineTabDlgForm.ui";
    case P::ePanelColorTransform: return "forms/ColorTransformForm.ui";
    case P::ePanelDropShadow: return "forms/FXUI_DropShadow.ui";
    case P::ePanelBlur: return "forms/FXUI_Blur.ui";
    case P::ePanelShake: return "forms/FXUI_Shake.ui";
    case P::ePanelSceneAndTransition: return "forms/SQ_SceneAndTransitionProperty.ui";
    case P::ePanelSound: return "forms/SE_SoundTabDlg.ui";
    default: return nullptr;
    }
}

} // namespace

CPropertyBar::CPropertyBar(QWidget* parent, const char* name)
    : GUT_PropertyPanel(parent, name)
{
    setWindowTitle(tr("Properties"));
    // Copied into both lambdas, which may run after this constructor has returned.
    const UT_String icon = UT_CoreConfig::GetString(UT_ConfigCore::eAppIconSmall);
    setWindowIcon(RM_DeferredIcon::Make([icon] { return QIcon(RM_RenderResource::RM_LoadPixmap(icon)); },
                                        [icon] { return RM_CoreResource::RM_GetResourcePath(icon, false).empty(); }));
    // The panel keeps its colours when its window loses the focus.
    QPalette look = palette();
    // Copies the active brush of each colour role over the inactive one.
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        const auto r = static_cast<QPalette::ColorRole>(role);
        look.setBrush(QPalette::Inactive, r, look.brush(QPalette::Active, r));
    }
    setPalette(look);

    m_stack = new QStackedWidget(this);
    m_placeholder = new QWidget(m_stack);
    m_placeholder->setMinimumSize(128, 200);
    auto* placeholderColumn = new QVBoxLayout(m_placeholder);
    m_note = new QLabel(m_placeholder);
    m_note->setObjectName(QStringLiteral("placeholderNote"));
    m_note->setWordWrap(true);
    m_note->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    placeholderColumn->addWidget(m_note);
    placeholderColumn->addStretch(1);
    // The first widget added becomes the stack's current page, so the placeholder is what shows
    // until DisplayPanel picks another.
    m_stack->addWidget(m_placeholder);
    // The other forms wait until they are first shown: a new project shows
    // one of thirteen.
    LoadForm(ePanelElement);

    auto* column = new QVBoxLayout(this);
    column->addWidget(m_stack);

    // The panel hears of a selection after its forms: a form it then shows
    // refreshes once, as it shows, instead of a second time on the notice.
    AS_GlobalCellIteratorObservable& cursor = PT::Cursor();
    cursor.RemoveObserver(this);
    cursor.AddObserver(this);

    // The displayed type has to differ from the one requested below, or DisplayPanel would return
    // at once and leave the placeholder up.
    m_displayed = ePanelNone;
    m_wanted = ePanelElement;
    DisplayPanel(ePanelElement);
}

// Builds a form at most once and returns the stored result after that. Const because GetForm is;
// the caches it fills are mutable.
GUT_PropertyPanel* CPropertyBar::LoadForm(PanelType type) const
{
    // Guards the array index: types 1 to 13 are valid, while 0 and anything from 14 up give null.
    // For a type already tried it returns the stored form, or null if that attempt failed.
    if (type <= ePanelNone || type >= kPanelTypes || m_tried[type])
        return type > ePanelNone && type < kPanelTypes ? m_forms[type] : nullptr;
    // Marked before the attempt, so a form that fails is not read again on each request and a
    // nested request for the same type cannot start a second build.
    m_tried[type] = true;
    const char* path = FormFile(type);
    if (!path)
        return nullptr;
    const bool scene = type == ePanelSceneAndTransition;
    QFile file(RM_CoreResource::RM_GetResourcePath(UT_String(path), true).ToQString());
    if (scene)
        Progress("Loading scene properties");
    QWidget* built = nullptr;
    if (file.open(QIODevice::ReadOnly)) {
        UI_WidgetFactory factory;
        built = factory.load(&file, m_stack);
        file.close();
    }
    if (scene)
        Progress("Loading scene properties done");
    // Null both when nothing was built and when the form's top widget is not a property panel; in
    // the second case the widget has to be deleted here, as nothing else will use it.
    auto* form = qobject_cast<GUT_PropertyPanel*>(built);
    if (!form) {
        // A missing or broken form shows as the placeholder; the panel goes on.
        delete built;
        qCWarning(cvnDiagnostics).noquote() << QStringLiteral("The property form \"%1\" cannot be made").arg(QString::fromLatin1(path));
        return nullptr;
    }
    if (scene)
        Progress("Finish create");
    // Comes before the form is registered with the cursor or given the document, so its widgets
    // are bound before either can reach it.
    form->FinishCreate();
    if (scene)
        Progress("Finish create done");
    form->hide();
    m_stack->addWidget(form);
    m_forms[type] = form;
    // The panel hears of a selection after its forms: a form it then shows
    // refreshes once, as it shows, instead of a second time on the notice.
    AS_GlobalCellIteratorObservable& cursor = PT::Cursor();
    cursor.RemoveObserver(form);
    cursor.AddObserverBefore(form, const_cast<CPropertyBar*>(this));
    // Without a document yet, the form is left for SetWorkingDoc to initialize, which it can do
    // because m_forms now holds it.
    if (m_document)
        form->Initialize(m_document);
    return form;
}

GUT_PropertyPanel* CPropertyBar::GetForm(PanelType type) const
{
    return LoadForm(type);
}

QWidget* CPropertyBar::GetCurrentPage() const
{
    return m_stack->currentWidget();
}

// Brings up the page for a type; the placeholder remains the choice when no form is found. Updates
// are switched off meanwhile so that the change paints once, and each path out has to switch them
// on again.
void CPropertyBar::DisplayPanel(PanelType type)
{
    qCDebug(cvnDiagnostics, "Display panel: %d", int(type));
    if (type == m_displayed)
        return;
    m_stack->setUpdatesEnabled(false);
    QWidget* page = m_placeholder;
    if (type == ePanelColorTransform || type == ePanelDropShadow) {
        // With no current level there is no effect to check, so the type is recorded and the stack
        // keeps the page it has.
        if (!PT::Cursor().GetCurrentLevelPtr()) {
            m_displayed = type;
            m_stack->setUpdatesEnabled(true);
            return;
        }
        // These two forms are shown just when the current effect is of their kind; otherwise the
        // placeholder comes up.
        if (PanelOfEffect(CurrentEffect()) == type)
            if (GUT_PropertyPanel* form = GetForm(type))
                page = form;
    } else if (GUT_PropertyPanel* form = GetForm(type)) {
        page = form;
    }
    // Must be read before the switch, since afterwards the current widget equals the page either
    // way.
    const bool changed = m_stack->currentWidget() != page;
    m_stack->setCurrentWidget(page);
    m_displayed = type;
    m_stack->setUpdatesEnabled(true);
    // A page comes in at its top: scrolled as far as the last, taller one,
    // a short page would sit above what the window shows and read as empty.
    if (changed)
        for (QWidget* up = parentWidget(); up; up = up->parentWidget())
            if (auto* area = qobject_cast<QScrollArea*>(up)) {
                // Only the nearest enclosing scroll area is reset; the loop stops there.
                area->verticalScrollBar()->setValue(area->verticalScrollBar()->minimum());
                area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->minimum());
                break;
            }
}

// Chooses the panel from the kind of the current level. For drawings, pegs, skeletons and bones a
// selected path point takes precedence and brings up the motion point form instead. An unlisted
// kind keeps the wanted type, so the panel does not change.
void CPropertyBar::OnUpdateCellIterator(const AS_CellIteratorObserverData& data)
{
    if (data.state != AS_CellIteratorObserverData::eSelectionChanged)
        return;
    const AS_CellIterator& cursor = PT::Cursor();
    const int point = cursor.GetSelectionType();
    const bool pointSelected = point == AS_CellIterator::eSelSplinePoint || point == AS_CellIterator::eSelFramePoint;
    PanelType type = m_wanted;
    switch (cursor.GetCurrentLevelSelectionType()) {
    case 0: type = ePanelNone; break;
    case AS_CellIterator::eSelDrawing: type = pointSelected ? ePanelMotionPoint : ePanelElement; break;
    case AS_CellIterator::eSelPeg: type = pointSelected ? ePanelMotionPoint : ePanelPeg; break;
    case AS_CellIterator::eSelCamera: type = ePanelCamera; break;
    case AS_CellIterator::eSelSound: type = ePanelSound; break;
    case AS_CellIterator::eSelMediaLink: type = ePanelElement; break;
    case AS_CellIterator::eSelEffect: type = PanelOfEffect(CurrentEffect()); break;
    case AS_CellIterator::eSelParamGroup: type = ePanelNone; break;
    case AS_CellIterator::eSelSkeleton: type = pointSelected ? ePanelMotionPoint : ePanelSkeleton; break;
    case AS_CellIterator::eSelBone: type = pointSelected ? ePanelMotionPoint : ePanelBone; break;
    default: break;
    }
    // Done before the early return, because two effects can share ePanelNone and still need
    // different notes: going from a clip effect to another without a form must clear the text.
    UpdatePlaceholderNote();
    if (type == m_wanted)
        return;
    // Set before DisplayPanel, so that a nested notice with the same type stops at the check
    // above.
    m_wanted = type;
    DisplayPanel(type);
}

void CPropertyBar::UpdatePlaceholderNote()
{
    if (m_note)
        m_note->setText(GetPlaceholderNote());
}

QString CPropertyBar::GetPlaceholderNote() const
{
    if (PT::Cursor().GetCurrentLevelSelectionType() != AS_CellIterator::eSelEffect)
        return QString();
    if (dynamic_cast<FX_ClipEffect*>(CurrentEffect()))
        return tr("Clipping has no values to set. It shows the elements under it only where the drawing in its "
                  "Mask group has ink: put the drawing whose shape cuts them under Mask, in the Timeline.");
    return QString();
}

// Displaying comes first and builds the form if needed; the selection is then handed over
// directly. Setting m_wanted lets the next level selection see a different type and switch back.
void CPropertyBar::onStorylineSelectionChanged(const AS_StorylineSelectionData& data)
{
    m_wanted = ePanelSceneAndTransition;
    DisplayPanel(ePanelSceneAndTransition);
    if (auto* scene = dynamic_cast<SQ_SceneAndTransitionProperty*>(GetForm(ePanelSceneAndTransition)))
        scene->onNewStorylineSelection(data);
}

void CPropertyBar::SetWorkingDoc(QUI_DocumentInterface* doc)
{
    // The order the forms have always been handed the document in; the
    // drop-shadow and scene-and-transition forms come last, so that they
    // too follow the project. A form made later joins it as it is made.
    m_document = doc;
    // Reads m_forms instead of calling GetForm, so handing over a document does not build forms
    // that have not been shown.
    for (PanelType type : {ePanelElement, ePanelCamera, ePanelPeg, ePanelMotionPoint, ePanelColorTransform,
                           ePanelSkeleton, ePanelBone, ePanelBlur, ePanelShake, ePanelWeather, ePanelSound,
                           ePanelDropShadow, ePanelSceneAndTransition})
        if (m_forms[type])
            m_forms[type]->Initialize(doc);
    // Closing the document returns the panel to the placeholder, and the next level that has a
    // form counts as a change.
    if (!doc) {
        m_wanted = ePanelNone;
        DisplayPanel(ePanelNone);
    }
}
