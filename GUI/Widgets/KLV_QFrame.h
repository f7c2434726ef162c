#pragma once

// The thin widget classes that the container elements make: a frame, a
// group box whose buttons form one button group, and a list box.

#include <QFrame>
#include <QGroupBox>
#include <QListWidget>

class QAbstractButton;
class QButtonGroup;

class KLV_QFrame : public QFrame
{
public:
    KLV_QFrame(QWidget* parent, const char* name, Qt::WindowFlags flags);
};

class KLV_QButtonGroup : public QGroupBox
{
public:
    KLV_QButtonGroup(QWidget* parent, const char* name);

    // "Exclusive" lets only one checkable button of the group be on.
    void setExclusive(bool exclusive);
    bool isExclusive() const;
    QButtonGroup* group() const { return _group; }
    // Adds the buttons that are direct children, as they are the group's.
    void insertChildButtons();

private:
    QButtonGroup* _group;
};

class KLV_QListBox : public QListWidget
{
public:
    KLV_QListBox(QWidget* parent, const char* name, Qt::WindowFlags flags);
};
