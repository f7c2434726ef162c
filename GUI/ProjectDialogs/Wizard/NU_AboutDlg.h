#pragma once

// NU_AboutDlg: the about box: the product's name with its version and the
// application icon, and a button that closes it.

#include <QDialog>

class NU_AboutDlg : public QDialog
{
    Q_OBJECT

public:
    NU_AboutDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags);

    // The text shown: the product name and version ("Celvane 8.0"), or
    // "Celvane" without a core configuration.
    static QString ProductText();
};
