// Fixtures of the purchasing tests: vendors, staff, materials and stored purchase orders.
#pragma once
#include "support/TestSupport.h"

#include <QDate>
#include <QString>

namespace purchase_testing {

// Tests fix the clock to this day, so drawn numbers start 09903 and the date box reads 0990315.
inline const QDate kToday(2010, 3, 15); // ROC 099, March: numbers 09903....

// V001 charges a 5% invoice tax and V002 none; M02's stock is empty, which the form counts as 0;
// S01 is the only staff member.
inline void seed(testing::TempDatabase& db)
{
    db.exec(QStringLiteral("INSERT INTO 廠商資料 (廠商代號, 廠商簡稱, 廠商全銜, 電話1, 傳真號碼, 聯絡人, 發票稅率, 結帳日) "
                           "VALUES ('V001', '大華紙業', '大華紙業股份有限公司', '02-1111', '02-1112', '林先生', 5, '25'), "
                           "('V002', '永豐油墨', '', '03-3333', '', '陳小姐', 0, '')"));
    db.exec(QStringLiteral("INSERT INTO 物料資料 (物料代號, 物料名稱, 成本, 單位, 庫存, 廠商代號, 廠商簡稱) "
                           "VALUES ('M01', '銅版紙', '10', '令', '10', 'V001', '大華紙業'), "
                           "('M02', '黑色油墨', '233', '罐', '', 'V002', '永豐油墨')"));
    db.exec(QStringLiteral("INSERT INTO 片語資料 VALUES ('C1', 'C-單位', '令', ''), ('C2', 'C-單位', '罐', '')"));
    testing::insertRow(db, QStringLiteral("業務資料"),
                       {{QStringLiteral("業務員代號"), QStringLiteral("S01")}, {QStringLiteral("業務員名稱"), QStringLiteral("王採購")}});
}

// A stored order of the vendor V001 with lines (code, quantity, price, amount) numbered from 1.
inline void insertOrder(testing::TempDatabase& db, const QString& no, const QString& date, const QString& paid,
                        const QList<std::tuple<QString, QString, QString, QString>>& lines)
{
    // Each order belongs to V001 with purchaser S01, invoice AB123 and remark 急件; its totals are
    // stored as 0, so tests that need totals set them afterwards.
    db.exec(QStringLiteral("INSERT INTO 採購資料 (採購單號, 採購日期, 廠商代號, 聯絡電話, 傳真號碼, 申購人員代號, 申購人員, "
                           "採購人員代號, 採購人員, 發票號碼, 帳款確認, 備註, 合計, 稅額, 總計) "
                           "VALUES (?, ?, 'V001', '02-1111', '', '', '', 'S01', '王採購', 'AB123', ?, '急件', 0, 0, 0)"),
            {no, date, paid});
    int seq = 0;
    for (const auto& [code, quantity, price, amount] : lines)
        db.exec(QStringLiteral("INSERT INTO 採購明細 VALUES (?, ?, ?, '令', ?, ?, '', ?, ?)"),
                {code, code == u"M01" ? QStringLiteral("銅版紙") : QStringLiteral("品名") + code, quantity, price, amount,
                 ++seq, no});
}

inline QString stock(testing::TempDatabase& db, const QString& code)
{
    return db.scalar(QStringLiteral("SELECT 庫存 FROM 物料資料 WHERE 物料代號 = ?"), {code}).toString();
}

} // namespace purchase_testing
