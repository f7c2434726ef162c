#pragma once

// The exposure sheet's one-question dialogs: a new element name, a new
// drawing name, an exposure length. Built on the stack, preset, run with
// Exec (1 when accepted), read. They check what was typed and change
// nothing in the scene; their callers issue the commands.

#include "GUI/Widgets/UI_DialogController.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <QPointer>

class CDopeSheetObj;
class QLabel;
class QLineEdit;
class QSpinBox;
class QWidget;

// A new element name, refused when another element of the attached scene
// already has it (letter case aside).
class CRenameDlg : public UI_DialogController
{
    Q_OBJECT

public:
    CRenameDlg(UT_String& title, QWidget* parent);

    void Attach(CDopeSheetObj* scene) { m_scene = scene; }
    // The old name, shown all selected.
    void SetName(const UT_String& name);
    UT_String GetName() const;

public slots:
    void Accept() override;

private:
    CDopeSheetObj* m_scene = nullptr;
    UT_String m_oldName;
    QPointer<QLineEdit> m_nameEdit;
};

// A new name for the drawing of a cell; for images (drawing false) the
// dialog says so. Duplicates are the caller's to find.
class CRenameCellDlg : public UI_DialogController
{
    Q_OBJECT

public:
    CRenameCellDlg(bool drawing, QWidget* parent);

    void SetName(const UT_String& name);
    UT_String GetName() const;

public slots:
    void Accept() override;

private:
    QPointer<QLabel> m_nameLabel;
    QPointer<QLineEdit> m_nameEdit;
};

// An exposure length, 1 to 999 frames.
class CExposureDialog : public UI_DialogController
{
    Q_OBJECT

public:
    explicit CExposureDialog(QWidget* parent);

    void SetFrames(int frames);
    int GetFrames() const;

private:
    QPointer<QSpinBox> m_framesEdit;
};
