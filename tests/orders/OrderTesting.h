// Fixtures of the order tests: customers, stored orders, and the tables of later parts of the
// program that name an order, made as their owners define them.
#pragma once
#include "orders/OrderForm.h"
#include "platform/SpreadGrid.h"
#include "support/FormTesting.h"
#include "support/TestSupport.h"

#include <QStringList>
#include <QtTest>

namespace ordertesting {

inline void addCustomer(testing::TempDatabase& db, const QString& code, const QString& name, const QString& rate,
                        const QString& closingDay)
{
    testing::insertRow(db, QStringLiteral("客戶資料"),
                       {{QStringLiteral("客戶代號"), code},
                        {QStringLiteral("客戶簡稱"), name},
                        {QStringLiteral("發票稅率"), rate},
                        {QStringLiteral("結帳日"), closingDay},
                        {QStringLiteral("電話1"), QStringLiteral("02-2345")},
                        {QStringLiteral("通訊地址"), QStringLiteral("台北市")},
                        {QStringLiteral("送貨地址1"), QStringLiteral("新竹市")}});
}

// An order of customer C1 with lines "item|quantity|price|amount".
inline void addOrder(testing::TempDatabase& db, const QString& no, const QString& date,
                     const QStringList& lines = {}, const QVariantMap& more = {})
{
    QVariantMap row{{QStringLiteral("訂單單號"), no},
                    {QStringLiteral("訂單日期"), date},
                    {QStringLiteral("客戶代號"), QStringLiteral("C1")},
                    {QStringLiteral("已收款"), QStringLiteral("0")},
                    {QStringLiteral("已收金額"), 0}};
    for (auto it = more.begin(); it != more.end(); ++it)
        row.insert(it.key(), it.value());
    testing::insertRow(db, QStringLiteral("訂單作業"), row);
    for (int i = 0; i < lines.size(); ++i) {
        const QStringList cell = lines[i].split(u'|');
        db.exec(QStringLiteral("INSERT INTO 明細作業 (規格, 數量, 單價, 金額, 訂單單號, 序) VALUES (?, ?, ?, ?, ?, ?)"),
                {cell.value(0), cell.value(1), cell.value(2), cell.value(3), no, i + 1});
    }
}

// The tables of receipts, payments, quotations and invoices, as far as they name orders.
inline void addLinkTables(testing::TempDatabase& db)
{
    db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS 收款銷帳明細 (銷帳單號 TEXT, 序 INTEGER, 訂單單號 TEXT)"));
    db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS 付款銷帳明細 (付款年月 TEXT, 來源 TEXT, 幣別 TEXT, 序 INTEGER, 付款單號 TEXT)"));
    db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS 報價作業 (報價單號 TEXT, 訂單單號 TEXT)"));
    db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS 發票列印作業 (發票號碼 TEXT, 訂單單號 TEXT, 作廢 TEXT)"));
}

inline QStringList column(testing::TempDatabase& db, const QString& sql, const QVariantList& params = {})
{
    return testing::rowTexts(db.select(sql, params));
}

// Types the cells of a line into the grid from its active cell on, Enter after each.
inline void typeCells(const QStringList& cells)
{
    for (const QString& c : cells) {
        if (!c.isEmpty())
            testing::type(c);
        QTest::keyClick(testing::focused(), Qt::Key_Return);
    }
}

} // namespace ordertesting
