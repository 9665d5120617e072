// Helpers of the material tests: fixture rows of materials and of the document lines that name
// them, besides the shared ways of driving a form.
#pragma once
#include "core/SharedState.h"
#include "materials/MaterialForm.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "support/FormTesting.h"
#include "support/TestSupport.h"

#include <QtTest>

namespace mattest {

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

inline void insertMaterial(testing::TempDatabase& db, const QString& code, const QString& name, const QVariantMap& more = {})
{
    QVariantMap values = more;
    values.insert(QStringLiteral("物料代號"), code);
    values.insert(QStringLiteral("物料名稱"), name);
    insertRow(db, QStringLiteral("物料資料"), values);
}

// One line naming a material in a stock-in, stock-out or purchase document ("入庫", "出庫", "採購").
inline void insertLine(testing::TempDatabase& db, const QString& kind, const QString& number, const QString& code,
                       const QString& name)
{
    const QString table = kind == u"採購" ? QStringLiteral("採購明細") : QStringLiteral("物料%1明細").arg(kind);
    insertRow(db, table,
              {{kind + QStringLiteral("單號"), number}, {QStringLiteral("序"), 1}, {QStringLiteral("物料代號"), code},
               {QStringLiteral("物料名稱"), name}});
}

// "code|name" of every line of the three line tables, stock-in, stock-out, purchase, as inserted.
inline QStringList lines(testing::TempDatabase& db)
{
    QStringList out;
    for (const QString& table : {QStringLiteral("物料入庫明細"), QStringLiteral("物料出庫明細"), QStringLiteral("採購明細")}) {
        const platform::Rows rows = db.select(QStringLiteral("SELECT 物料代號, 物料名稱 FROM %1 ORDER BY rowid").arg(table));
        for (int r = 0; r < rows.recordCount(); ++r)
            out << rows.text(0, r) + u'|' + rows.text(1, r);
    }
    return out;
}

} // namespace mattest
