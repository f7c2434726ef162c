/*
 * Keeps a button's size, place, name and enabled state in members and passes changes on to the Qt
 * button while there is one. Building the button applies the stored values, and its clicks go to
 * the visual control's listeners.
 */
#include "GUI/TimelineControls/TL_ButtonQT.h"

void TL_ButtonQT::SetSize(int width, int height)
{
    // An 80 x 20 request gives an 81 x 21 button. The enlarged size is stored, so
    // CreateQTVisualControl must not add one again.
    m_width = width + 1;
    m_height = height + 1;
    if (m_button)
        m_button->resize(m_width, m_height);
}

void TL_ButtonQT::SetPosition(int x, int y)
{
    m_x = x;
    m_y = y;
    if (m_button)
        m_button->move(x, y);
}

void TL_ButtonQT::CreateQTVisualControl(QWidget* parent, int /*index*/)
{
    // The Qt parent owns the button; the QPointer turns null when it is deleted.
    m_button = new QPushButton(parent);
    m_button->setObjectName(QString::fromLatin1(m_name.toLatin1()));
    m_button->move(m_x, m_y);
    m_button->resize(m_width, m_height);
    m_button->setWindowTitle(m_name);
    m_button->setFlat(true);
    Activate(m_active);
    connect(m_button, &QPushButton::clicked, this, &TL_ButtonQT::onClicked);
}

void TL_ButtonQT::SetName(const UT_String& name)
{
    m_name = name.ToQString();
    if (m_button)
        m_button->setWindowTitle(m_name);
}

void TL_ButtonQT::Activate(bool active)
{
    m_active = active;
    if (m_button)
        m_button->setEnabled(active);
}

void TL_ButtonQT::onClicked()
{
    if (TL_VisualControl* control = GetVisualControl())
        control->NotifyListeners(0);
}
