// The forms the main window's menu items (and system maintenance's data-exchange buttons) open.
//
// Each entry maps the objectName of a menu item ("img客戶基本資料1") or button ("scmd資料匯入")
// to a factory that returns the form's single instance, created on first use. An item whose form
// is not registered is shown disabled. A subsystem makes its form available by adding one line to
// the table in InstallMenuForms() (app/MenuForms.cpp, where the program is put together: core knows
// no subsystem), for example
//     registerMenuForm("img客戶基本資料1", singleInstance<CustomerForm>());
#pragma once
#include "platform/Forms.h"

#include <QString>
#include <QStringList>
#include <functional>

using FormFactory = std::function<platform::Form*()>;

// Makes (or, with an empty factory, withdraws) the form of a menu item or button.
void registerMenuForm(const QString& controlName, FormFactory factory);
// The factory of an item, empty when its form does not exist yet.
FormFactory menuForm(const QString& controlName);
// The names of the items and buttons that have a form, in text order.
QStringList menuFormNames();

// The factory that returns the single instance of form T (platform::FormRegistry).
template <class T>
FormFactory singleInstance()
{
    return [] { return static_cast<platform::Form*>(platform::FormRegistry::instance<T>()); };
}

// Registers the forms of every subsystem that exist. Called once at start-up (and by tests).
// Defined in app/MenuForms.cpp.
void InstallMenuForms();
