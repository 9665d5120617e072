// Helpers of the staff, bank and phrase form tests: opening a form as the menu does, keys and
// typing sent to the focused widget as the keyboard sends them, fixture rows, the print panel.
#pragma once
#include "core/DataEntryForm.h"
#include "core/SharedState.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/report/PageModel.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

namespace sbptest {

// Opens the single instance of a form without waiting, as the main window's menu does.
template <class T>
T* openForm()
{
    T* f = platform::FormRegistry::instance<T>();
    platform::showForm(f, false);
    if (!QTest::qWaitForWindowActive(f))
        qWarning("the form did not become active");
    return f;
}

inline QWidget* focused()
{
    return QApplication::focusWidget();
}

// A key pressed on the keyboard: it goes to the focused widget (the form when none has it).
inline void press(QWidget* form, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* w = focused();
    QTest::keyClick(w && w->window() == form ? w : form, key, modifiers);
}

// Text typed on the keyboard into the focused widget.
inline void type(const QString& text)
{
    for (QChar c : text) {
        QWidget* w = focused();
        Qt::Key key = c.unicode() < 128 ? Qt::Key(c.toUpper().unicode()) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, w, key, QString(c), Qt::NoModifier);
    }
}

// Clicks into a box (the focus goes there, its text is selected) and types over its text.
inline void typeInto(QWidget* form, const QString& box, const QString& text)
{
    auto* e = testing::child<QLineEdit>(form, box);
    e->setFocus(Qt::MouseFocusReason);
    e->selectAll();
    if (text.isEmpty())
        QTest::keyClick(e, Qt::Key_Delete);
    else
        type(text);
}

inline QString text(QWidget* form, const QString& box)
{
    return testing::child<QLineEdit>(form, box)->text();
}

inline void click(QWidget* form, const QString& name)
{
    QTest::mouseClick(testing::child<QWidget>(form, name), Qt::LeftButton);
}

inline QString lastMessage(const platform::DialogScript& script)
{
    const QStringList all = testing::messageTexts(script);
    return all.isEmpty() ? QString() : all.last();
}

// Inserts a row of the named columns (every other column stays Null).
inline void insertRow(testing::TempDatabase& db, const QString& table, const QVariantMap& values)
{
    QStringList names;
    QVariantList params;
    for (auto it = values.begin(); it != values.end(); ++it) {
        names << u'[' + it.key() + u']';
        params << it.value();
    }
    db.exec(QStringLiteral("INSERT INTO [%1] (%2) VALUES (%3)")
                .arg(table, names.join(u','), QStringList(names.size(), QStringLiteral("?")).join(u',')),
            params);
}

inline void insertCompany(testing::TempDatabase& db, const QString& name = QStringLiteral("測試印刷有限公司"))
{
    insertRow(db, QStringLiteral("公司基本資料"), {{QStringLiteral("公司名稱"), name}});
}

// The print panel: F4, one of the three options ("列印單筆" 0, "列印全部" 1, "列印範圍" 2), the two
// code boxes typed over when the range is chosen, then "預覽列印".
inline void previewRoster(core::DataEntryForm* form, int option, const QString& from = QString(),
                          const QString& to = QString())
{
    press(form, Qt::Key_F4);
    click(form, QStringLiteral("sopt條件設定%1").arg(option));
    if (option == 2) {
        typeInto(form, QStringLiteral("txt列印範圍0"), from);
        typeInto(form, QStringLiteral("txt列印範圍1"), to);
    }
    click(form, QStringLiteral("ssc預覽列印"));
}

// The texts a control printed on every page, in order.
inline QStringList printed(const platform::PageModel& pages, const QString& control)
{
    QStringList all;
    for (int p = 0; p < pages.pageCount(); ++p)
        all << pages.textsOf(p, control);
    return all;
}

inline void resetProgram()
{
    platform::FormRegistry::releaseAll();
    ResetSharedState();
}

} // namespace sbptest
