/*
 * Keeps the menu's form factories in one map keyed by control name, created on first use;
 * registering an empty factory removes the name, and names come back sorted.
 */
#include "core/MenuForms.h"

#include <QHash>

namespace {

QHash<QString, FormFactory>& factories()
{
    static QHash<QString, FormFactory> map;
    return map;
}

} // namespace

void registerMenuForm(const QString& controlName, FormFactory factory)
{
    if (factory)
        factories().insert(controlName, std::move(factory));
    else
        factories().remove(controlName);
}

FormFactory menuForm(const QString& controlName)
{
    return factories().value(controlName);
}

QStringList menuFormNames()
{
    QStringList names = factories().keys();
    names.sort();
    return names;
}
