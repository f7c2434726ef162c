#include "GUI/ColorPanels/Picker/CUI_ColorPickerCtrl.h"

#include "GUI/ColorPanels/Picker/CUI_ColorPickerInterf.h"

#include <QColorDialog>
#include <QPointer>

CUI_ColorPickerCtrl* CUI_ColorPickerCtrl::s_instance = nullptr;

namespace {

// The desktop's colour dialog, kept open beside the windows it serves.
class CUI_ColorPickerQt : public CUI_ColorPickerInterf
{
public:
    explicit CUI_ColorPickerQt(CUI_ColorPickerCtrl* ctrl)
        : m_ctrl(ctrl)
        , m_dialog(new QColorDialog)
    {
        m_dialog->setObjectName(QStringLiteral("CUI_ColorPicker"));
        m_dialog->setOption(QColorDialog::NoButtons);
        m_dialog->setWindowFlag(Qt::Tool);
    }
    ~CUI_ColorPickerQt() override
    {
        delete m_dialog;
        if (CUI_ColorPickerCtrl* ctrl = m_ctrl) {
            ctrl->InterfaceDeleted();
            delete ctrl;
        }
    }
    void ControllerDeleted() override { m_ctrl = nullptr; }
    void Show() override
    {
        if (m_dialog)
            m_dialog->show();
    }
    void Hide() override
    {
        if (m_dialog)
            m_dialog->hide();
    }
    bool IsShown() const override { return m_dialog && m_dialog->isVisible(); }

private:
    CUI_ColorPickerCtrl* m_ctrl;
    QPointer<QColorDialog> m_dialog;
};

CUI_ColorPickerInterf* DesktopPicker(CUI_ColorPickerCtrl* ctrl)
{
    return new CUI_ColorPickerQt(ctrl);
}

CUI_ColorPickerInterf::Maker s_maker = &DesktopPicker;

} // namespace

CUI_ColorPickerInterf* CUI_ColorPickerInterf::CreateUI(CUI_ColorPickerCtrl* ctrl)
{
    return s_maker(ctrl);
}

CUI_ColorPickerInterf::Maker CUI_ColorPickerInterf::SetMaker(Maker maker)
{
    Maker previous = s_maker;
    s_maker = maker ? maker : &DesktopPicker;
    return previous;
}

CUI_ColorPickerCtrl::CUI_ColorPickerCtrl()
{
    s_instance = this;
    m_ui = CUI_ColorPickerInterf::CreateUI(this);
}

CUI_ColorPickerCtrl::~CUI_ColorPickerCtrl()
{
    if (s_instance == this)
        s_instance = nullptr;
    if (CUI_ColorPickerInterf* ui = m_ui) {
        m_ui = nullptr;
        ui->ControllerDeleted();
        delete ui;
    }
}

CUI_ColorPickerCtrl* CUI_ColorPickerCtrl::GetInstance()
{
    if (!s_instance)
        new CUI_ColorPickerCtrl;
    return s_instance;
}

void CUI_ColorPickerCtrl::Destroy()
{
    delete s_instance;
}

void CUI_ColorPickerCtrl::Show()
{
    if (m_ui)
        m_ui->Show();
}

void CUI_ColorPickerCtrl::Hide()
{
    if (m_ui)
        m_ui->Hide();
}

bool CUI_ColorPickerCtrl::IsShown() const
{
    return m_ui && m_ui->IsShown();
}
