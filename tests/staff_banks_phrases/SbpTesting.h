// Helpers of the staff, bank and phrase form tests: fixture rows and the print panel, besides the
// shared ways of driving a form.
#pragma once
#include "core/frame/DataEntryForm.h"
#include "core/SharedState.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/report/PageModel.h"
#include "support/FormTesting.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

namespace sbptest {

// Opening a form, keys, typing and clicks as the user does them (support/FormTesting.h).
using testing::click;
using testing::focused;
using testing::insertRow;
using testing::lastMessage;
using testing::openForm;
using testing::press;
using testing::resetProgram;
using testing::text;
using testing::type;
using testing::typeInto;

// A master row by its code and name columns, with further columns as given.
inline void insertCoded(testing::TempDatabase& db, const QString& table, const QString& codeColumn,
                        const QString& code, const QString& nameColumn, const QString& name,
                        const QVariantMap& more = {})
{
    QVariantMap values = more;
    values.insert(codeColumn, code);
    values.insert(nameColumn, name);
    insertRow(db, table, values);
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

} // namespace sbptest
