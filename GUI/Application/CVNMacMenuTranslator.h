#pragma once

// CVNMacMenuTranslator: the program's own wording for the texts that Qt's
// built-in menu entries and wizard buttons ask for. Installed when the user's
// language is not English; every other text goes to the other translators.

#include <QTranslator>

class CVNMacMenuTranslator : public QTranslator
{
    Q_OBJECT

public:
    explicit CVNMacMenuTranslator(QObject* parent = nullptr);

    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override { return false; }
};
