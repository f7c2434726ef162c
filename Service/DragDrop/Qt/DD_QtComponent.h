#pragma once

// A component a drop receiver connects to: the widget whose drags it takes.

class QWidget;

class DD_Component
{
public:
    virtual ~DD_Component() = default;
    virtual QWidget* GetWidget() const = 0;
};

class DD_QtComponent : public DD_Component
{
public:
    explicit DD_QtComponent(QWidget* widget)
        : m_widget(widget)
    {}
    QWidget* GetWidget() const override { return m_widget; }

private:
    QWidget* m_widget;
};
