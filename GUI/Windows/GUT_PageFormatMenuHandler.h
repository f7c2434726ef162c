#pragma once

// GUT_PageFormatMenuHandler: fills the "Page format" submenu (drop-down
// type 7) with every offered format in portrait and landscape and the
// custom format, checks the one in the preferences, and stores the user's
// choice. The custom format first asks for the page's width and height in
// millimetres (1 to 690) in the dialog "forms/customPageFormat.ui", read on
// first use: the menus make a handler each time they are built, and most
// never show the dialog. While a modal dialog is open the submenu is neither
// filled nor acted upon.

#include "GUI/Windows/Commands/GUT_DropDownButtonHandler.h"
#include "Service/UtilitiesSrv/UT_PageFormat.h"

#include <QObject>
#include <QPointer>

#include <map>
#include <memory>

class PR_Preferences;
class QDialog;
class QLineEdit;

class GUT_PageFormatMenuHandler : public QObject, public GUT_DropDownButtonHandler
{
    Q_OBJECT

public:
    // The orientation of the custom format.
    static constexpr UT_PageFormat::eOrientation kNoOrientation = UT_PageFormat::eOrientation(2);
    static constexpr int kLargestCustomSize = 690;

    explicit GUT_PageFormatMenuHandler(QObject* parent);
    ~GUT_PageFormatMenuHandler() override;

    void PopulateDropDownMenu(eDropDownType type, QMenu* menu) override;
    void OnDropDownMenuActivated(eDropDownType type, int id) override;

    // The custom format's dialog and its fields, read on the first call;
    // null when the form or a field is missing.
    QDialog* CustomDialog();
    QLineEdit* WidthField();
    QLineEdit* HeightField();

public slots:
    void OnWidthChanged();
    void OnHeightChanged();

private:
    void CheckSize(QLineEdit* field, int& stored);
    void LoadCustomDialog();

    std::map<unsigned long, UT_PageFormat> m_entries;
    PR_Preferences* m_preferences;
    QPointer<QLineEdit> m_width;
    QPointer<QLineEdit> m_height;
    std::unique_ptr<QDialog> m_customDialog;
    bool m_customDialogRead = false;
};
