#include "GUI/ProjectDialogs/Wizard/NU_NewProjectWidget.h"

#include "GUI/Resources/PR_Preferences.h"
#include "GUI/Resources/RM_CoreResource.h"
#include "GUI/Widgets/UI_WidgetFactory.h"

#include <QFile>
#include <QLineEdit>
#include <QSpinBox>

namespace {

const char* const kPresetSection = "NewProjectPreset";

// Wide ranges: the validity signal, not the spin box, tells what is allowed.
void PrepareSpinBox(QSpinBox* box)
{
    if (box)
        box->setRange(0, 99999);
}

} // namespace

NU_NewProjectWidget::NU_NewProjectWidget(QWidget* parent)
    : QWidget(parent)
{}

NU_NewProjectWidget* NU_NewProjectWidget::Load(QWidget* parent)
{
    RegisterWidget();
    const UT_String path = RM_CoreResource::RM_GetResourcePath(UT_String("forms/NU_NewProjectWidget.ui"), true);
    if (path.empty())
        return nullptr;
    QFile file(path.ToQString());
    UI_WidgetFactory factory;
    QWidget* built = factory.load(&file, parent);
    auto* widget = qobject_cast<NU_NewProjectWidget*>(built);
    if (built && !widget)
        delete built;
    return widget;
}

void NU_NewProjectWidget::RegisterWidget()
{
    UI_WidgetFactory::RegisterCreator(QStringLiteral("NU_NewProjectWidget"), [](QWidget* parent, const QString& name) {
        auto* widget = new NU_NewProjectWidget(parent);
        widget->setObjectName(name);
        return widget;
    });
}

void NU_NewProjectWidget::FinishCreate(bool, bool)
{
    m_name = findChild<QLineEdit*>(QStringLiteral("m_ProjectName"));
    m_frameRate = findChild<QSpinBox*>(QStringLiteral("m_FrameRate"));
    m_cameraWidth = findChild<QSpinBox*>(QStringLiteral("m_CameraWidth"));
    m_cameraHeight = findChild<QSpinBox*>(QStringLiteral("m_CameraHeight"));
    for (QSpinBox* box : {m_frameRate.data(), m_cameraWidth.data(), m_cameraHeight.data()}) {
        PrepareSpinBox(box);
        if (box) {
            connect(box, QOverload<int>::of(&QSpinBox::valueChanged), this, &NU_NewProjectWidget::OnParametersChanged);
        }
    }
    if (m_name) {
        connect(m_name, &QLineEdit::textChanged, this, &NU_NewProjectWidget::OnParametersChanged);
        connect(m_name, &QLineEdit::returnPressed, this, &NU_NewProjectWidget::KeyEnterPress);
    }
}

void NU_NewProjectWidget::InitializeContents()
{
    PR_Preferences* preferences = PR_Preferences::GetInstance();
    const UT_String section(kPresetSection);
    SetNewProjectParams(UT_String(tr("Untitled")),
                        preferences->LoadUserPref(section, UT_String("FrameRate"), preferences->GetAnimFrameRate()),
                        preferences->LoadUserPref(section, UT_String("CameraWidth"), preferences->GetAnimCameraWidth()),
                        preferences->LoadUserPref(section, UT_String("CameraHeight"), preferences->GetAnimCameraHeight()));
}

void NU_NewProjectWidget::SetNewProjectParams(const UT_String& name, int frameRate, int cameraWidth, int cameraHeight)
{
    if (m_name)
        m_name->setText(name.ToQString());
    if (m_frameRate)
        m_frameRate->setValue(frameRate);
    if (m_cameraWidth)
        m_cameraWidth->setValue(cameraWidth);
    if (m_cameraHeight)
        m_cameraHeight->setValue(cameraHeight);
    OnParametersChanged();
}

void NU_NewProjectWidget::GetNewProjectParams(UT_String& name, int& frameRate, int& cameraWidth,
                                              int& cameraHeight) const
{
    name = UT_String(m_name ? m_name->text().trimmed() : QString());
    frameRate = m_frameRate ? m_frameRate->value() : 0;
    cameraWidth = m_cameraWidth ? m_cameraWidth->value() : 0;
    cameraHeight = m_cameraHeight ? m_cameraHeight->value() : 0;
}

QWidget* NU_NewProjectWidget::GetProjectNameWidget() const
{
    return m_name;
}

bool NU_NewProjectWidget::ParametersValid() const
{
    UT_String name;
    int frameRate = 0, width = 0, height = 0;
    GetNewProjectParams(name, frameRate, width, height);
    return !name.empty() && frameRate >= 1 && frameRate <= 100 && width >= 1 && width <= 2048 && height >= 1
        && height <= 2048;
}

void NU_NewProjectWidget::OnParametersChanged()
{
    emit ValidityOfParameters(ParametersValid());
}

void NU_NewProjectWidget::OnSavePresetSettings()
{
    UT_String name;
    int frameRate = 0, width = 0, height = 0;
    GetNewProjectParams(name, frameRate, width, height);
    PR_Preferences* preferences = PR_Preferences::GetInstance();
    const UT_String section(kPresetSection);
    preferences->StoreUserPref(section, UT_String("FrameRate"), frameRate);
    preferences->StoreUserPref(section, UT_String("CameraWidth"), width);
    preferences->StoreUserPref(section, UT_String("CameraHeight"), height);
}
