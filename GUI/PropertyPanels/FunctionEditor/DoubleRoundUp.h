#pragma once

// DoubleRoundUp: the number validator of the function-value fields. Besides
// checking a decimal number as QDoubleValidator does, it cuts a committed
// number down to a fixed count of decimals, toward zero (1.23456 and
// -1.23456 become 1.2345 and -1.2345): despite its name it never rounds up.

#include <QDoubleValidator>

class DoubleRoundUp : public QDoubleValidator
{
public:
    DoubleRoundUp(QObject* parent, int decimals);

    // Rewrites the text as its number cut to the decimals; a text that is
    // not a number becomes 0. With negative decimals the text stays.
    void roundDouble(QString& text) const;

private:
    int m_decimals;
};
