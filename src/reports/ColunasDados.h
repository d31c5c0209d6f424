#pragma once
// Small pieces the data builders of the reports share when they fill their data sets.

#include <initializer_list>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "core/Currency.h"

namespace frota::dados {

// The field names of a data set, from their literals.
inline QStringList colunas(std::initializer_list<const char *> nomes)
{
    QStringList l;
    for (const char *n : nomes)
        l << QString::fromLatin1(n);
    return l;
}

// An amount as a data set holds it: the exact Currency, never a double.
inline QVariant dinheiro(Currency c)
{
    return QVariant::fromValue(c);
}

} // namespace frota::dados
