/*
 * Fills the panel of a particle effect from the values at the current local frame and turns each
 * change into an undoable command. FinishCreate finds widgets by object name, ties edits to
 * sliders and connects them. Typed values and the fade box commit the whole panel through
 * UpdateData(false), which collects them in validateFields, while the type, preset, block and
 * key-frame buttons run commands of their own and then refill the panel. A flag shared by all
 * instances keeps UpdateData from re-entering itself when a command's notice comes back as a
 * refresh.
 */
#include "GUI/EffectPanels/FXUI_Weather.h"
#include "Service/UtilitiesSrv/UT_Diagnostics.h"

#include "GUI/Resources/RM_GuiResource.h"
#include "GUI/Resources/RM_RenderResource.h"
#include "GUI/Widgets/UI_WidgetFactory.h"
#include "GUI/Windows/Commands/GUT_LineEdit.h"
#include "Service/Commands/DC_EffectCommands.h"
#include "Service/Effects/Commands/FXUI_WeatherCommands.h"
#include "Service/Effects/Particles/FX_WeatherEffect.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_EffectLevel.h"
#include "Service/Scene/CAnimationSetObj.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDebug>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolButton>

#include <cmath>
#include <string>

namespace {

// Stops the refresh that a command's own notice starts while the panel
// commits (shared by every particle panel).
bool g_updating = false;

// The icon is a path without its ending: FinishCreate appends ".png" for the idle picture and
// "_active.png" for the chosen type.
struct TypeButtonRow
{
    const char* button;
    const char* icon;
    int type;
};
const TypeButtonRow kTypeButtons[12] = {
    {"rainButton", "icons/effects/rain", 0},          {"snowButton", "icons/effects/snow", 1},
    {"hailButton", "icons/effects/hail", 2},          {"fogButton", "icons/effects/fog", 3},
    {"cloudButton", "icons/effects/clouds", 4},       {"fountainButton", "icons/effects/volcano", 5},
    {"shatterButton", "icons/effects/shatter", 6},    {"magicButton", "icons/effects/magic", 7},
    {"explosionButton", "icons/effects/explosions", 8}, {"splashButton", "icons/effects/splash", 9},
    {"fireButton", "icons/effects/fire", 10},         {"celestialButton", "icons/effects/celestial", 11},
};

// The bounds limit the slider only; a typed value outside them is still accepted by the edit.
struct BoundEdit
{
    const char* edit;
    const char* slider;
    double low, high;
};
// The value edits with sliders, in the order they are set up.
const BoundEdit kBoundEdits[] = {
    {"intensity", "intensitySlider", 0, 100},
    {"maxNumberOfParticles", "maxNumberSlider", 0, 3000},
    {"particleScaling", "particleScalingSlider", 0.01, 5},
    {"bouncyness", "bouncynessSlider", 0, 1},
    {"minSpeed", "minSpeedSlider", 0, 10},
    {"maxSpeed", "maxSpeedSlider", 0, 10},
    {"regionWidth", "widthSlider", 0, 36},
    {"regionHeight", "heightSlider", 0, 36},
    {"regionDepth", "depthSlider", 0, 36},
    {"windDirectionEW", "ewSlider", -1, 1},
    {"windDirectionNS", "nsSlider", -1, 1},
    {"windDirectionFB", "fbSlider", -1, 1},
    {"floorHeight", "floorSlider", -36, 36},
};

// Icons of the preset buttons, loaded once per name for the program's life.
QIcon getIconSetFor(unsigned colour, const std::string& iconName)
{
    // Held by pointer and not deleted, so no QIcon is destroyed at program exit after the
    // application object has gone. Copies of a cached icon share its cacheKey, by which ShowIcon
    // recognises an unchanged picture.
    static auto* cache = new std::map<std::string, QIcon>;
    auto it = cache->find(iconName);
    if (it == cache->end())
        it = cache->emplace(iconName, RM_GuiResource::RM_LoadFadeWhiteIconSet(UT_String::FromUTF8(iconName), colour))
                 .first;
    return it->second;
}

QString InWeather(const char* text)
{
    // These names are looked up in the context "Weather", whereas tr() in this class searches
    // under the class name; a translation filed under the other context would not be found.
    return QCoreApplication::translate("Weather", text);
}

// The edit's text as a number truncated toward zero, or the fallback, which
// then replaces the text.
int validateInt(QLineEdit* edit, int fallback)
{
    double v = 0.0;
    // "12.9" gives 12 and "-3.7" gives -3. The size test comes before the conversion because
    // turning a double beyond int's range into an int is undefined; "3e9" therefore yields the
    // fallback.
    if (FXUI_EffectPanel::ParseNumber(edit->text(), v) && std::fabs(v) < 2147483647.0)
        return int(std::trunc(v));
    FXUI_EffectPanel::ShowText(edit, QString::number(fallback));
    return fallback;
}

double validateDouble(QLineEdit* edit, double fallback)
{
    double v = 0.0;
    if (FXUI_EffectPanel::ParseNumber(edit->text(), v))
        return v;
    FXUI_EffectPanel::ShowText(edit, FXUI_EffectPanel::Number(fallback));
    return fallback;
}

void Enable(QWidget* widget, bool on)
{
    if (widget)
        widget->setEnabled(on);
}

// A refresh mostly shows what is there already: style sheets and icons are
// only set when they change (setting either lays the button out again).
void ShowIcon(QToolButton* button, const QIcon& icon)
{
    // Copies of one QIcon share a cacheKey, while loading the same picture twice gives two keys.
    // The test therefore saves work only for icons kept in m_typeIcons or in the preset cache.
    if (button->icon().cacheKey() != icon.cacheKey())
        button->setIcon(icon);
}

void ShowStyle(QToolButton* button, const QString& style)
{
    if (button->styleSheet() != style)
        button->setStyleSheet(style);
}

} // namespace

FXUI_Weather::FXUI_Weather(QWidget* parent, const char* name)
    : FXUI_EffectPanel(parent, name)
{}

void FXUI_Weather::RegisterWidget()
{
    UI_WidgetFactory::RegisterCreator(QStringLiteral("FXUI_Weather"), [](QWidget* parent, const QString& name) {
        return new FXUI_Weather(parent, name.toUtf8().constData());
    });
}

// Finds an edit and connects it to the commit of the whole panel. The edits for a block's first
// frame and duration are looked up without it, since they commit through onBlockInfoChanged
// instead. A missing edit comes back as null, which HasWidgets later notices for the required
// ones.
QLineEdit* FXUI_Weather::Edit(const char* name)
{
    auto* edit = findChild<QLineEdit*>(QString::fromLatin1(name));
    if (!edit)
        return nullptr;
    if (auto* line = qobject_cast<GUT_LineEdit*>(edit))
        connect(line, &GUT_LineEdit::lostFocus, this, &GUT_BasePanelDlg::OnLineEditLostFocus);
    connect(edit, &QLineEdit::returnPressed, this, &GUT_BasePanelDlg::OnLineEditLostFocus);
    return edit;
}

QToolButton* FXUI_Weather::initializeToolButton(const char* name, const char* iconName, void (FXUI_Weather::*slot)())
{
    auto* button = findChild<QToolButton*>(QString::fromLatin1(name));
    if (!button)
        return nullptr;
    button->setIcon(ButtonIcon(iconName));
    connect(button, &QToolButton::clicked, this, slot);
    return button;
}

void FXUI_Weather::FinishCreate()
{
    m_weatherType = findChild<QComboBox*>(QStringLiteral("weatherType"));
    if (m_weatherType) {
        for (int i = 0; i < 10; ++i) {
            auto* button = findChild<QToolButton*>(QStringLiteral("setPrecooked_%1").arg(i));
            m_presets[i] = button;
            if (!button)
                continue;
            // Button 0 stands for the type itself and has index -1; buttons 1 to 9 have the
            // presets 0 to 8. UpdateData uses the same shift of one in the other direction.
            m_presetIndex[button] = i - 1;
            button->setToolTip(button->objectName());
            connect(button, &QToolButton::clicked, this, &FXUI_Weather::onPreCookedClicked);
        }
        int found = 0;
        m_weatherType->clear();
        for (const TypeButtonRow& row : kTypeButtons) {
            // The table lists the types in ascending order from 0, so an item's position equals
            // its type, and onTypeChanged can take the activated index as the type.
            m_weatherType->insertItem(row.type, ButtonIcon(FX_WeatherEffect::getIconBaseName(row.type)),
                                      InWeather(FX_WeatherEffect::getTypeName(row.type)));
            auto* button = findChild<QToolButton*>(QString::fromLatin1(row.button));
            if (!button)
                continue;
            ++found;
            const QString base = QString::fromLatin1(row.icon);
            m_typeIcons[row.type] = {ButtonIcon((base + ".png").toUtf8().constData()),
                                     ButtonIcon((base + "_active.png").toUtf8().constData())};
            button->setIcon(m_typeIcons[row.type].first);
            // A picture alone does not say which kind it is.
            button->setText(InWeather(FX_WeatherEffect::getTypeName(row.type)));
            button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            m_typeButtons[row.type] = button;
            const int type = row.type;
            connect(button, &QToolButton::clicked, this, [this, type] { onTypeChanged(type); });
        }
        // With all twelve buttons present the box is only hidden, not dropped: UpdateData still
        // sets it and HasWidgets still asks for it. If even one button is missing, the box stays
        // visible and becomes a way to choose the type.
        if (found == 12)
            m_weatherType->hide();
        else
            connect(m_weatherType, QOverload<int>::of(&QComboBox::activated), this, &FXUI_Weather::onTypeChanged);
    }
    m_background = findChild<QComboBox*>(QStringLiteral("backgroundType"));
    if (m_background) {
        // The position in this box is read and set as the background number, so the items have to
        // stay in the order of those numbers.
        m_background->clear();
        for (int b = 0; b < 3; ++b)
            if (const char* name = FX_WeatherEffect::getBackgroundName(b); name && *name)
                m_background->insertItem(b, InWeather(name));
        connect(m_background, QOverload<int>::of(&QComboBox::activated), this, &FXUI_Weather::onDataChanged);
    }
    m_startFrame = Edit("startFrame");
    // Runs parallel to kBoundEdits: entry i receives the edit named in row i. Adding or moving a
    // row in one list without the other would put an edit into the wrong member.
    QLineEdit** edits[] = {&m_intensity, &m_maxNumber, &m_scale,  &m_bouncyness, &m_minSpeed,
                           &m_maxSpeed,  &m_width,     &m_height, &m_depth,      &m_windEW,
                           &m_windNS,    &m_windFB,    &m_floor};
    for (std::size_t i = 0; i < std::size(kBoundEdits); ++i) {
        const BoundEdit& b = kBoundEdits[i];
        *edits[i] = Edit(b.edit);
        // Bound as not integer, so dragging prints a decimal even for whole-number fields; 45.3 in
        // the intensity edit is cut to 45 when validateInt reads it.
        if (*edits[i])
            m_slidersByName[b.slider] = initSlider(*edits[i], b.slider, b.low, b.high, false);
    }
    m_firstFrame = findChild<QLineEdit*>(QStringLiteral("firstFrame"));
    m_duration = findChild<QLineEdit*>(QStringLiteral("duration"));
    for (QLineEdit* edit : {m_firstFrame, m_duration}) {
        if (!edit)
            continue;
        if (auto* line = qobject_cast<GUT_LineEdit*>(edit))
            connect(line, &GUT_LineEdit::lostFocus, this, &FXUI_Weather::onBlockInfoChanged);
        connect(edit, &QLineEdit::returnPressed, this, &FXUI_Weather::onBlockInfoChanged);
    }
    m_fade = findChild<QCheckBox*>(QStringLiteral("fade"));
    if (m_fade)
        connect(m_fade, &QCheckBox::clicked, this, &FXUI_Weather::onDataChanged);
    m_maxAge = Edit("maxAge");
    // Bound apart from the table because this slider counts in whole numbers, with -1 as its low
    // end.
    if (m_maxAge)
        m_slidersByName["maxAgeSlider"] = initSlider(m_maxAge, "maxAgeSlider", -1, 500, true);

    auto* ew = findChild<QLabel*>(QStringLiteral("ewLabel"));
    auto* ns = findChild<QLabel*>(QStringLiteral("nsLabel"));
    auto* fb = findChild<QLabel*>(QStringLiteral("fbLabel"));
    // The pictures replace the texts only when all three labels exist, so the axes are not shown
    // partly in words and partly in pictures.
    if (ew && ns && fb) {
        const std::pair<QLabel*, const char*> axes[] = {
            {ew, "icons/effects/X_axis.png"}, {ns, "icons/effects/Y_axis.png"}, {fb, "icons/effects/Z_axis.png"}};
        for (const auto& [label, picture] : axes) {
            label->setText(QString());
            label->setPixmap(QPixmap::fromImage(RM_RenderResource::RM_LoadImage(UT_String(picture), false)));
        }
    }
    // This call gives both buttons the icons common to all effect panels; the panel's own icons
    // have to be set after it or they would be replaced.
    SetUpKeyFrameButtons();
    if (AddButton())
        AddButton()->setIcon(ButtonIcon("icons/effects/add.png"));
    if (RemoveButton())
        RemoveButton()->setIcon(ButtonIcon("icons/effects/delete.png"));
    m_addBlock = initializeToolButton("addBlock", "icons/effects/add_fillTimeline.png", &FXUI_Weather::onAddBlock);
    m_removeBlock =
        initializeToolButton("removeBlock", "icons/effects/delete_fillTimeline.png", &FXUI_Weather::onDeleteBlock);
    m_reset = initializeToolButton("resetDefaultSettings", "icons/effects/Reset_Default_Settings.png",
                                   &FXUI_Weather::onResetToDefaults);
}

QToolButton* FXUI_Weather::TypeButton(int type) const
{
    const auto it = m_typeButtons.find(type);
    return it == m_typeButtons.end() ? nullptr : it->second;
}

bool FXUI_Weather::ShowsActiveIcon(int type) const
{
    QToolButton* button = TypeButton(type);
    const auto icons = m_typeIcons.find(type);
    // Compares the icon on the button with the stored active one by cacheKey, which works because
    // UpdateData sets copies of the stored icons and does not load them anew.
    return button && icons != m_typeIcons.end() && button->icon().cacheKey() == icons->second.second.cacheKey();
}

FX_WeatherEffect* FXUI_Weather::Weather() const
{
    return Effect<FX_WeatherEffect>();
}

QString FXUI_Weather::Label(const char* weather, const char* blockbuster) const
{
    FX_WeatherEffect* effect = Weather();
    // Weather and blockbuster effects share the commands but differ in the undo text. The category
    // is read at the call, so in onTypeChanged the label is settled before the command changes the
    // type.
    return tr(effect && effect->category() == FX_WeatherEffect::eBlockbuster ? blockbuster : weather);
}

// UpdateData and validateFields use these widgets without testing them, so one missing widget
// keeps the panel from filling or committing. The floor edit, the background box, the reset button
// and the preset buttons are not in the list; each use of those has its own null test.
bool FXUI_Weather::HasWidgets() const
{
    const auto slider = m_slidersByName.find("maxAgeSlider");
    return m_weatherType && m_startFrame && m_intensity && m_maxNumber && m_scale && m_bouncyness && m_minSpeed
        && m_maxSpeed && m_width && m_height && m_depth && m_windEW && m_windNS && m_windFB && m_addBlock
        && AddButton() && m_removeBlock && RemoveButton() && m_maxAge && slider != m_slidersByName.end()
        && slider->second && m_fade && m_firstFrame && m_duration;
}

void FXUI_Weather::Refresh()
{
    if (!TakeCurrentLevel())
        return;
    if (Weather())
        UpdateData(true);
}

void FXUI_Weather::RefreshForFrameChange()
{
    // Inside the effect the panel's fields follow the refreshes the frame
    // notices bring; at the level's first frame it fills itself.
    AS_EffectLevel* level = Level();
    // Without a level UpdateData finds no effect and returns at once, so calling it then does no
    // harm.
    if (!level || CurrentFrame() == level->GetStartFrame())
        UpdateData(true);
}

// Reads every field, replacing one that does not parse by the effect's value at the local frame,
// so a single bad entry does not stop the others from being committed. Call it only when
// HasWidgets holds. Without an effect the output is left as it was passed in.
void FXUI_Weather::validateFields(FX_WeatherEffectData& out)
{
    FX_WeatherEffect* effect = Weather();
    if (!effect)
        return;
    const int f = LocalFrame();
    out.startFrame = validateInt(m_startFrame, effect->startFrame(f));
    out.base.intensity = validateInt(m_intensity, effect->intensity(f));
    out.maxNumberOfParticles = validateInt(m_maxNumber, effect->maxNumberOfParticles(f));
    out.base.bouncyness = validateDouble(m_bouncyness, effect->bouncyness(f));
    out.base.minSpeed = validateDouble(m_minSpeed, effect->minSpeed(f));
    out.base.maxSpeed = validateDouble(m_maxSpeed, effect->maxSpeed(f));
    const VS_Vector region = effect->regionSize(f);
    out.regionSize = VS_Vector(float(validateDouble(m_width, region.x)), float(validateDouble(m_height, region.y)),
                               float(validateDouble(m_depth, region.z)));
    const VS_Vector wind = effect->windDirection(f);
    out.base.windDirection = VS_Vector(float(validateDouble(m_windEW, wind.x)),
                                       float(validateDouble(m_windNS, wind.y)),
                                       float(validateDouble(m_windFB, wind.z)));
    out.base.particleScale = validateDouble(m_scale, effect->particleScale(f));
    out.floorHeight = m_floor ? validateDouble(m_floor, effect->floorHeight(f)) : effect->floorHeight(f);
    // Rounded down rather than toward zero: "-0.5" becomes -1 here, where validateInt would make
    // it 0.
    out.maxAge = int(std::floor(validateDouble(m_maxAge, double(effect->maxAge(f)))));
    out.fadeWithAge = m_fade->isChecked();
    out.background = m_background ? m_background->currentIndex() : effect->background(f);
    // The sub type has no field to read, so the current one is carried along and a commit leaves
    // it as it is.
    out.weatherSubType = effect->weatherSubType(f);
}

void FXUI_Weather::ShowBlockTexts()
{
    FX_WeatherEffect* effect = Weather();
    AS_EffectLevel* level = Level();
    if (!effect || !level)
        return;
    const int f = LocalFrame();
    int s = f;
    // The call takes the frame by reference and leaves in it the local frame at which the block
    // begins. With a level starting at 10 and a block at local frame 4, the edit shows 15, since
    // the numbers shown to the user start at 1.
    effect->implForFrame(s, false);
    ShowText(m_firstFrame, QString::number(level->GetStartFrame() + s + 1));
    ShowText(m_duration, QString::number(effect->blockLengthForFrame(f)));
}

void FXUI_Weather::UpdateData(bool toWidgets)
{
    FX_WeatherEffect* effect = Weather();
    if (!effect || !HasWidgets())
        return;
    const int f = LocalFrame();
    // Set ahead of the re-entry test, so the box follows the maximum age even in a refresh that is
    // otherwise turned away. An age of 0 or -1 disables it.
    m_fade->setEnabled(effect->maxAge(f) > 0);
    if (g_updating)
        return;
    // Clears the flag on every way out, including the early return after a commit. It has to be
    // made after the test above: a nested call that had its own guard would clear the flag while
    // the outer call still needs it.
    struct Guard
    {
        Guard() { g_updating = true; }
        ~Guard() { g_updating = false; }
    } guard;

    if (!toWidgets) {
        FX_WeatherEffectData data;
        validateFields(data);
        FXUI_ChangeWeatherDataCommand command(Project(), Settings(), LevelId(), f, SceneId(), data);
        if (command.isValid())
            Run(command, Label("Change Weather Parameters", "Change Blockbuster Parameters"));
        return;
    }

    const int type = effect->weatherType(f);
    // One bit per group of fields says what this type and sub type can use. A value of 12, for
    // instance, has bits 2 and 3 set, so the particle limit and the age could be edited while the
    // region, floor and start frame could not.
    const int caps = FX_WeatherEffect::getParamFor(type, effect->weatherSubType(f));
    qCDebug(cvnDiagnostics, "CAPABILITIES: %d", caps);
    // -1 (every bit) for the Nature types.
    auto bit = [caps](int b) { return (caps & (1 << b)) != 0; };
    auto slider = [this](const char* name) -> QWidget* {
        // Uses find so that an unknown name adds no empty entry to the map; Enable accepts the
        // null that results.
        const auto it = m_slidersByName.find(name);
        return it == m_slidersByName.end() ? nullptr : it->second;
    };
    Enable(m_maxNumber, bit(2));
    Enable(slider("maxNumberSlider"), bit(2));
    Enable(m_maxAge, bit(3));
    Enable(slider("maxAgeSlider"), bit(3));
    // Takes back what was set at the top when the type has no ageing, so the fade box needs both
    // this bit and an age above 0.
    if (!bit(3))
        m_fade->setEnabled(false);
    Enable(m_width, bit(4));
    Enable(slider("widthSlider"), bit(4));
    Enable(m_height, bit(5));
    Enable(slider("heightSlider"), bit(5));
    Enable(m_depth, bit(6));
    Enable(slider("depthSlider"), bit(6));
    Enable(m_startFrame, bit(1));
    Enable(m_floor, bit(7));
    Enable(slider("floorSlider"), bit(7));

    const bool key = effect->IsKeyFrame(f);
    const int category = effect->category();
    for (const auto& [i, button] : m_typeButtons) {
        if (!button)
            continue;
        // Types 0 to 5 belong to category 0 and types 6 to 11 to category 1; only the six buttons
        // of the effect's own category are visible.
        const bool shown = int(i > 5) == category;
        button->setVisible(shown);
        const auto& icons = m_typeIcons[i];
        ShowIcon(button, i == type ? icons.second : icons.first);
    }
    {
        const QSignalBlocker blocker(m_weatherType);
        m_weatherType->setCurrentIndex(type);
    }
    ShowText(m_startFrame, QString::number(effect->startFrame(f)));
    ShowText(m_intensity, QString::number(effect->intensity(f)));
    ShowText(m_maxNumber, QString::number(effect->maxNumberOfParticles(f)));
    ShowText(m_scale, Number(effect->particleScale(f)));
    ShowText(m_bouncyness, Number(effect->bouncyness(f)));
    ShowText(m_minSpeed, Number(effect->minSpeed(f)));
    ShowText(m_maxSpeed, Number(effect->maxSpeed(f)));
    const VS_Vector region = effect->regionSize(f);
    ShowText(m_width, Number(region.x));
    ShowText(m_height, Number(region.y));
    ShowText(m_depth, Number(region.z));
    const VS_Vector wind = effect->windDirection(f);
    ShowText(m_windEW, Number(wind.x));
    ShowText(m_windNS, Number(wind.y));
    ShowText(m_windFB, Number(wind.z));
    {
        const QSignalBlocker blocker(m_fade);
        m_fade->setChecked(effect->fadeWithAge(f));
    }
    ShowText(m_maxAge, QString::number(effect->maxAge(f)));
    m_addBlock->setEnabled(effect->canAddBlockAtFrame(f));
    m_removeBlock->setEnabled(effect->hasBlockAtFrame(f));
    // Moved to the beginning of the block by the next call and used further down, where the
    // selected preset is read at the block's first frame rather than at the current one.
    int s = f;
    effect->implForFrame(s, false);
    ShowBlockTexts();
    ShowText(m_floor, Number(effect->floorHeight(f)));
    // Has to follow all the texts above, the floor's included, because the slider positions are
    // computed from what the edits contain.
    updateAllSliders();
    AddButton()->setEnabled(effect->canAddKeyFrame(f));
    RemoveButton()->setEnabled(effect->canDeleteKeyFrame(f));

    // These values can be changed only at a key frame and only if the type has their bit; the
    // fields enabled further up depend on the bit alone. An edit and its slider are listed
    // separately and must carry the same number in both tables.
    const std::pair<QLineEdit*, int> keyed[] = {{m_scale, 9},    {m_windEW, 13},    {m_windNS, 14},
                                                {m_windFB, 15},  {m_intensity, 8},  {m_bouncyness, 10},
                                                {m_minSpeed, 11}, {m_maxSpeed, 12}};
    const std::pair<const char*, int> keyedSliders[] = {
        {"particleScalingSlider", 9}, {"ewSlider", 13},        {"nsSlider", 14},       {"fbSlider", 15},
        {"intensitySlider", 8},       {"bouncynessSlider", 10}, {"minSpeedSlider", 11}, {"maxSpeedSlider", 12}};
    for (const auto& [edit, b] : keyed)
        Enable(edit, key && bit(b));
    for (const auto& [name, b] : keyedSliders)
        Enable(slider(name), key && bit(b));

    if (m_background) {
        const QSignalBlocker blocker(m_background);
        m_background->setCurrentIndex(effect->background(f));
        m_background->setEnabled(bit(0));
    }

    // A sub type of -1 selects button 0, the type itself, and a sub type of 2 selects button 3.
    const int selected = effect->weatherSubType(s) + 1;
    const unsigned colour = palette().color(QPalette::Button).rgb() & 0xFFFFFFu;
    for (int i = 0; i < 10; ++i) {
        QToolButton* button = m_presets[i];
        if (!button)
            continue;
        const int p = i - 1;
        const std::string icon = FX_WeatherEffect::getPrecookedIconName(type, p);
        // An empty name means the type has no such preset. The last button is then hidden, which
        // is why a preset that does exist calls show() again; the other buttons are disabled but
        // keep their place in the row.
        if (!icon.empty()) {
            button->show();
            button->setEnabled(true);
            button->setToolTip(i == 0 ? InWeather(FX_WeatherEffect::getTypeName(type))
                                      : InWeather(FX_WeatherEffect::defaultSettingsName(type, p).c_str()));
            ShowIcon(button, getIconSetFor(colour, icon));
            ShowStyle(button, i == selected ? QStringLiteral("QToolButton{border: 2px solid #808080;}")
                                            : QStringLiteral("QToolButton{border: none;}"));
        } else {
            if (i == 9)
                button->hide();
            button->setToolTip(QString());
            button->setEnabled(false);
        }
    }
}

void FXUI_Weather::onTypeChanged(int type)
{
    // The type comes from a button or from the box's index; the bounds match the twelve rows of
    // kTypeButtons.
    if (type < 0 || type > 11 || !Weather())
        return;
    FXUI_ChangeWeatherTypeCommand command(Project(), Settings(), LevelId(), LocalFrame(), SceneId(), type);
    if (!command.isValid())
        return;
    Run(command, Label("Change Weather Type", "Change Blockbuster Type"));
    UpdateData(true);
}

void FXUI_Weather::onBlockInfoChanged()
{
    FX_WeatherEffect* effect = Weather();
    AS_EffectLevel* level = Level();
    CAnimationSetObj* project = Project();
    UT_UndoRedoManager* undo = project ? project->GetUndoRedoManager() : nullptr;
    if (!effect || !level || !undo || !m_firstFrame || !m_duration)
        return;
    bool firstOk = false, lengthOk = false;
    // Unlike the other number fields these take whole numbers only: toInt refuses "3.5" instead of
    // cutting it, and the panel then shows the effect's values again.
    const int first = m_firstFrame->text().trimmed().toInt(&firstOk);
    const int length = m_duration->text().trimmed().toInt(&lengthOk);
    if (!firstOk || !lengthOk || first <= 0 || length <= 0) {
        UpdateData(true);
        ShowBlockTexts();
        return;
    }
    const QString label = Label("Change Weather Timing", "Change Blockbuster Timing");
    // From here on each way out either closes or cancels the mark; a new early return has to do
    // the same. Lengthening the level and changing the block thus form one undo step.
    undo->OpenUndoMark();
    const int start = level->GetStartFrame();
    // The first frame is counted from 1 and the level's start from 0, so this equals the 0-based
    // frame just after the block. First 15 and length 10 give 24; a level starting at 0 with 20
    // frames ends too early and is lengthened to 24.
    const int end = first + length - 1;
    // Taken before anything runs, because a refused change needs the old timing to put the level
    // back.
    DC_GeneralEffectCommand::stCTData_t before;
    before.m_startFrame = start;
    before.m_range = level->Range();
    before.m_functionDuration = level->GetFunctionDuration();
    bool lengthened = false;
    if (start + level->GetFunctionDuration() < end) {
        DC_GeneralEffectCommand::stCTData_t data;
        data.m_startFrame = start;
        data.m_range = end - start;
        data.m_functionDuration = end - start;
        DC_GeneralEffectCommand lengthen(project, level->GetLevelId(), DC_GeneralEffectCommand::eTiming, data,
                                         SceneId());
        undo->ExecuteBorrowed(lengthen, UT_String());
        lengthened = true;
    }
    // Built after the lengthening, so that it meets a level already long enough for the block. The
    // frame is converted back to a local one, the reverse of ShowBlockTexts: first 15 in a level
    // starting at 10 gives 4.
    FXUI_ChangeWeatherBlockInfoCommand change(project, Settings(), LevelId(), LocalFrame(), SceneId(),
                                              first - 1 - start, length, true);
    // The length is read before the command is executed: construction alone decides whether the
    // change is accepted, and 0 or less means it was refused.
    if (change.GetLength() <= 0) {
        // A refused change takes the lengthening back with it (cancelling
        // the mark only forgets it), and the fields show the model again.
        if (lengthened) {
            DC_GeneralEffectCommand restore(project, level->GetLevelId(), DC_GeneralEffectCommand::eTiming, before,
                                            SceneId());
            // Executed directly and not through the undo manager, so it adds no step of its own;
            // the object it returns is not needed and is deleted here.
            delete restore.Execute();
        }
        undo->CancelUndoMark();
        ShowBlockTexts();
        return;
    }
    undo->ExecuteBorrowed(change, UT_String());
    undo->CloseUndoMark(UT_String(label));
}

void FXUI_Weather::onPreCookedClicked()
{
    QObject* sender = QObject::sender();
    if (!sender || !Weather())
        return;
    // The clicked button is known only through sender(), so this has to be reached by a signal.
    // The index found runs from -1, the type itself, to 8.
    const auto it = m_presetIndex.find(sender);
    if (it == m_presetIndex.end())
        return;
    FXUI_InitPrecookedCommand command(Project(), Settings(), LevelId(), LocalFrame(), SceneId(), it->second);
    if (command.IsValid())
        Run(command, Label("One-click Nature Effect Settings", "One-Click Blockbuster Effect Settings"));
    // Done for a refused command too, so the marked button again agrees with the effect.
    UpdateData(true);
}

void FXUI_Weather::onResetToDefaults()
{
    if (!Weather())
        return;
    FXUI_ResetDefaultCommand command(Project(), Settings(), LevelId(), LocalFrame(), SceneId());
    if (!command.IsValid())
        return;
    Run(command, tr("Reset to default"));
    UpdateData(true);
}

void FXUI_Weather::onAddBlock()
{
    if (!Weather())
        return;
    // The command judges on construction whether a block fits at this frame. If it does not, the
    // handler leaves without an undo step and without refilling the panel.
    FXUI_AddWeatherBlockCommand command(Project(), Settings(), LevelId(), LocalFrame(), SceneId(), {}, -1);
    if (!command.isValid())
        return;
    Run(command, Label("Add Weather Block", "Add Blockbuster Block"));
    UpdateData(true);
}

void FXUI_Weather::onDeleteBlock()
{
    if (!Weather())
        return;
    FXUI_DeleteWeatherBlockCommand command(Project(), Settings(), LevelId(), LocalFrame(), SceneId());
    if (!command.isValid())
        return;
    Run(command, Label("Delete Weather Block", "Delete Blockbuster Block"));
    UpdateData(true);
}

// Does not use RunKeyFrameCommand as the shake panel does: weather keys have their own command,
// whose isValid decides in place of the WithinEffect test. The last argument selects adding (true)
// or removing (false), so OnRemoveKeyFrame differs only in that and in its label.
void FXUI_Weather::OnAddKeyFrame()
{
    if (!Weather())
        return;
    FXUI_AddDeleteKeyFrameCommand command(Project(), Settings(), LevelId(), LocalFrame(), SceneId(), true);
    if (!command.isValid())
        return;
    Run(command, Label("Add Weather Keyframe", "Add Blockbuster Keyframe"));
    UpdateData(true);
}

void FXUI_Weather::OnRemoveKeyFrame()
{
    if (!Weather())
        return;
    FXUI_AddDeleteKeyFrameCommand command(Project(), Settings(), LevelId(), LocalFrame(), SceneId(), false);
    if (!command.isValid())
        return;
    Run(command, Label("Delete Weather Keyframe", "Delete Blockbuster Keyframe"));
    UpdateData(true);
}
