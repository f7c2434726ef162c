/*
 * Gives the effect panels one way to reach the level they edit, to run commands on it and to tie
 * sliders to number edits. TakeCurrentLevel remembers the level's id; Level looks that id up
 * afresh, and LevelEffect, LocalFrame and WithinEffect all go through it, so a panel takes a level
 * before it asks for the rest. Run passes commands to the project's undo manager. initSlider fills
 * m_sliders, from which onSliderMoved turns positions into text and updateAllSliders turns text
 * back into positions, while onSliderReleased asks the derived panel to commit.
 */
#include "GUI/EffectPanels/FXUI_EffectPanel.h"

#include "GUI/Resources/RM_GuiResource.h"
#include "GUI/Resources/RM_RenderResource.h"
#include "GUI/Windows/QUI_AppServices.h"
#include "Service/Persistence/AS_DopeSheetUpdateData.h"
#include "Service/Persistence/QUI_DocumentInterface.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Scene/AS_EffectLevel.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

#include <cmath>

namespace {

QUI_DocumentInterface* WorkingDoc()
{
    QUI_AppServices* services = QUI_AppServices::Get();
    return services ? services->GetWorkingDoc() : nullptr;
}

} // namespace

FXUI_EffectPanel::FXUI_EffectPanel(QWidget* parent, const char* name)
    : GUT_PropertyPanel(parent, name)
{}

bool FXUI_EffectPanel::ParseNumber(const QString& text, double& value)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

void FXUI_EffectPanel::ShowText(QLineEdit* edit, const QString& text)
{
    // A refresh mostly prints what is there already; setting it again would
    // lay the edit out anew.
    if (!edit || edit->text() == text)
        return;
    const QSignalBlocker blocker(edit);
    edit->setText(text);
}

AS_EffectLevel* FXUI_EffectPanel::TakeCurrentLevel(bool withSettings)
{
    AS_EffectLevel* level = AS_GlobalCellIteratorObservable::GetInstance().GetCurrentEffectLevelPtr();
    if (!level)
        return nullptr;
    QUI_DocumentInterface* doc = WorkingDoc();
    if (!doc)
        return nullptr;
    if (withSettings)
        m_settings = doc->GetSPOSettingMgr();
    m_levelId = level->GetLevelId();
    return level;
}

CAnimationSetObj* FXUI_EffectPanel::Project() const
{
    QUI_DocumentInterface* doc = WorkingDoc();
    return doc ? doc->GetAnimationSet() : nullptr;
}

AS_EffectLevel* FXUI_EffectPanel::Level() const
{
    CAnimationSetObj* project = Project();
    CDopeSheetObj* scene = project ? project->GetCurrentDopeSheet() : nullptr;
    if (!scene || m_levelId == AS_NoLevelId)
        return nullptr;
    // A deleted level stays in the scene until the deletion is final; it
    // has left the composition order at once.
    AS_SPCompositionOrder* order = scene->GetSPCompositionOrder();
    if (!order || order->GetIdxFromLevelId(m_levelId) < 0)
        return nullptr;
    // The id may belong to a level of another kind; the cast makes that null as well, so callers
    // have a single result to test.
    return dynamic_cast<AS_EffectLevel*>(scene->GetLevelPtr(m_levelId));
}

FX_Base* FXUI_EffectPanel::LevelEffect() const
{
    AS_EffectLevel* level = Level();
    return level ? level->GetEffect() : nullptr;
}

AS_DopeSheetId FXUI_EffectPanel::SceneId() const
{
    CAnimationSetObj* project = Project();
    CDopeSheetObj* scene = project ? project->GetCurrentDopeSheet() : nullptr;
    return scene ? scene->GetId() : AS_DopeSheetId();
}

int FXUI_EffectPanel::CurrentFrame() const
{
    return AS_GlobalCellIteratorObservable::GetInstance().GetCurrentFrame();
}

int FXUI_EffectPanel::LocalFrame() const
{
    AS_EffectLevel* level = Level();
    // A level starting at frame 10 gives 4 at frame 14. Without a level nothing is subtracted and
    // the global frame comes back, so callers check the level or its effect before relying on the
    // result.
    return CurrentFrame() - (level ? level->GetStartFrame() : 0);
}

bool FXUI_EffectPanel::WithinEffect() const
{
    AS_EffectLevel* level = Level();
    if (!level)
        return false;
    const int first = level->GetStartFrame();
    // Start 10 and duration 5 cover frames 10 to 14, both ends included. A duration of 0 puts the
    // last frame before the first, so no frame qualifies.
    const int last = first + level->GetFunctionDuration() - 1;
    const int frame = CurrentFrame();
    return first <= frame && frame <= last;
}

void FXUI_EffectPanel::Run(UT_Command& command, const QString& label)
{
    CAnimationSetObj* project = Project();
    // The panels build their commands as local variables, so the command is lent and stays the
    // caller's. Without a project or an undo manager nothing is executed at all, rather than a
    // change being made that could not be undone.
    if (UT_UndoRedoManager* undo = project ? project->GetUndoRedoManager() : nullptr)
        undo->ExecuteBorrowed(command, UT_String(label));
}

void FXUI_EffectPanel::NotifyShown()
{
    CAnimationSetObj* project = Project();
    CDopeSheetObj* scene = project ? project->GetCurrentDopeSheet() : nullptr;
    AS_EffectLevel* level = Level();
    // A scene can only come from a project, so the project needs no test of its own when the
    // notice is sent below.
    if (!scene || !level)
        return;
    AS_DopeSheetUpdateData data;
    data.scene = scene;
    data.sceneId = scene->GetId();
    data.level = level;
    data.subject = AS_DopeSheetUpdateData::eEffectSubject;
    data.kind = AS_DopeSheetUpdateData::eEffectChanged;
    project->GetDopeSheetNotifProxy()->UpdateAllObserver(nullptr, data);
}

QIcon FXUI_EffectPanel::ButtonIcon(const char* path) const
{
    // QRgb carries alpha in its top byte; the mask leaves plain RGB, so an opaque 0xFF808080
    // becomes 0x808080. The palette is read at this moment, and icons made earlier keep their
    // colour when it changes.
    const unsigned colour = palette().color(QPalette::Button).rgb() & 0xFFFFFFu;
    return RM_GuiResource::RM_LoadFadeWhiteIconSet(UT_String(path), colour);
}

// Needs the child widgets to exist, so panels call it from FinishCreate, and only once: lambda
// connections are not unique, and a second call would make each click act twice. The lambdas call
// virtual methods, so a click reaches the derived panel's handler.
void FXUI_EffectPanel::SetUpKeyFrameButtons()
{
    m_addPoint = findChild<QAbstractButton*>(QStringLiteral("addPoint"));
    m_removePoint = findChild<QAbstractButton*>(QStringLiteral("removePoint"));
    if (m_addPoint) {
        m_addPoint->setIcon(ButtonIcon("icons/add.png"));
        connect(m_addPoint, &QAbstractButton::clicked, this, [this] { OnAddKeyFrame(); });
    }
    if (m_removePoint) {
        m_removePoint->setIcon(ButtonIcon("icons/delete.png"));
        connect(m_removePoint, &QAbstractButton::clicked, this, [this] { OnRemoveKeyFrame(); });
    }
}

void FXUI_EffectPanel::ShowNote(const QString& text)
{
    if (auto* note = findChild<QLabel*>(QStringLiteral("keyHint"))) {
        note->setText(text);
        note->setVisible(!text.isEmpty());
    }
}

QString FXUI_EffectPanel::KeyFrameNote(bool atKey) const
{
    // Tested before the key: outside the effect, advice to add a key frame would lead nowhere,
    // since RunKeyFrameCommand refuses such a frame.
    if (!WithinEffect())
        return tr("The current frame lies outside this effect's frames; its values are changed within them.");
    if (atKey)
        return QString();
    return tr("The values are set at key frames. To change them at this frame, add a key frame here with the "
              "+ button or Element > Add Keyframe.");
}

void FXUI_EffectPanel::ShowEffectPicture(const char* path)
{
    if (auto* label = findChild<QLabel*>(QStringLiteral("effectLabel")))
        label->setPixmap(RM_RenderResource::RM_LoadPixmap(UT_String(path)));
}

QAbstractSlider* FXUI_EffectPanel::initSlider(QLineEdit* edit, const char* sliderName, double low, double high,
                                              bool integer)
{
    auto* slider = findChild<QAbstractSlider*>(QString::fromLatin1(sliderName));
    if (!slider)
        return nullptr;
    // The map is keyed by slider, so binding one again replaces its definition, and the unique
    // connections below keep its handlers from running twice.
    m_sliders[slider] = SliderDefinition{slider, edit, low, high, integer};
    connect(slider, &QAbstractSlider::sliderMoved, this, &FXUI_EffectPanel::onSliderMoved, Qt::UniqueConnection);
    connect(slider, &QAbstractSlider::valueChanged, this, &FXUI_EffectPanel::onSliderValueChanged,
            Qt::UniqueConnection);
    connect(slider, &QAbstractSlider::sliderPressed, this, &FXUI_EffectPanel::onSliderPressed, Qt::UniqueConnection);
    connect(slider, &QAbstractSlider::sliderReleased, this, &FXUI_EffectPanel::onSliderReleased,
            Qt::UniqueConnection);
    return slider;
}

void FXUI_EffectPanel::onSliderMoved(int position)
{
    // The slider is known only through sender(), so this works as a slot reached by a signal, not
    // as a plain call.
    auto* sender = qobject_cast<QAbstractSlider*>(QObject::sender());
    const SliderDefinition& d = m_sliders[sender];
    if (!d.slider || !d.edit)
        return;
    const int span = d.slider->maximum() - d.slider->minimum();
    // An empty range has one place: the low end.
    const double t = span == 0 ? 0.0 : double(position - d.slider->minimum()) / double(span);
    double value = (1.0 - t) * d.low + t * d.high;
    // On a slider of 0 to 100, position 50 over 0.01 to 5 gives 2.505, printed as 2.5; as an
    // integer over -1 to 500 it gives 249.5, printed as 249.
    value = d.integer ? std::floor(value) : std::trunc(value * 10.0 + 0.5) / 10.0;
    ShowText(d.edit, Number(value));
}

void FXUI_EffectPanel::updateAllSliders()
{
    for (auto& [slider, d] : m_sliders) {
        if (!d.slider || !d.edit)
            continue;
        double v = 0.0;
        if (!ParseNumber(d.edit->text(), v))
            continue;
        double t = d.high == d.low ? 0.0 : (v - d.low) / (d.high - d.low);
        // The edit may hold more than the slider can show: 150 in a 0 to 100 range puts the slider
        // at its maximum and leaves the text alone. Text that is no number leaves the slider where
        // it was.
        t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
        const QSignalBlocker blocker(d.slider);
        d.slider->setValue(int(std::trunc(d.slider->minimum() * (1.0 - t) + d.slider->maximum() * t)));
    }
}

void FXUI_EffectPanel::onSliderReleased()
{
    UpdateData(false);
}
