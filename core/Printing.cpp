/*
 * Loads the company heading data into the shared variables and runs the program's print procedure,
 * which reloads that data before every layout. It also builds report rows in a rolled-back
 * transaction, so work rows never persist, and gives the running program a key computed once and
 * reused.
 */
#include "core/Printing.h"

#include "core/SharedState.h"
#include "platform/Formats.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QRandomGenerator>
#include <QSysInfo>

using namespace platform;

namespace core {

void LoadCompanyVariables()
{
    // The six targets follow the column order of the select below, so company.text(i, 0) fills
    // each one by position.
    QString* const targets[] = {&CompanyName, &CompanyAddress, &CompanyPhone, &CompanyFax, &CompanyTaxId,
                                &BillingSetting};
    // Clearing first keeps values from an earlier read from surviving when the table or its row is
    // missing.
    for (QString* t : targets)
        t->clear();
    Connection c;
    // sqlite_master is checked first, because selecting from a table that does not exist would
    // throw instead of leaving the values empty.
    const QVariant tables
        = c.scalar(QStringLiteral("select count(*) from sqlite_master where type in ('table', 'view') and name = ?"),
            {QStringLiteral("公司基本資料")});
    if (tables.toInt() == 0)
        return;
    const Rows company = c.select(QStringLiteral(
        "select 公司名稱, 公司地址, 電話, 傳真, 統一編號, 系統設定 from 公司基本資料 order by rowid limit 1"));
    if (company.isEmpty())
        return;
    for (int i = 0; i < 6; ++i)
        *targets[i] = company.text(i, 0);
}

PrintOptions DocumentPrintOptions()
{
    PrintOptions o;
    o.emptyText = QStringLiteral("資料庫中沒有符合條件的資料!");
    o.emptyIcon = MsgIcon::Information;
    return o;
}

PrintResult printReport(std::unique_ptr<Report> layout, ReportOutput output, PrintOptions options, QWidget* parent)
{
    // The caller's beforeRun is moved into the wrapper and runs after the company data is read, so
    // every print shows the current company heading.
    options.beforeRun = [then = std::move(options.beforeRun)] {
        LoadCompanyVariables();
        if (then)
            then();
    };
    return platform::printReport(std::move(layout), output, options, parent);
}

ReportRows PrivateWorkRows(const std::function<void(Connection&)>& fill, const QString& readSql,
    const QVariantList& params)
{
    Connection c;
    Transaction t(c);
    fill(c);
    ReportRows rows = ReportRows::select(c, readSql, params);
    // The rollback discards the rows fill() wrote, so the work table never keeps them; the
    // returned rows are already in memory.
    t.rollback();
    return rows;
}

QString ProcessKey()
{
    // The static is computed on the first call only, so every later call returns the same key for
    // the life of the process.
    static const QString key = QStringLiteral("%1-%2-%3-%4")
                                   .arg(QSysInfo::machineHostName())
                                   .arg(QCoreApplication::applicationPid())
                                   .arg(QDateTime::currentMSecsSinceEpoch())
                                   .arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'));
    return key;
}

} // namespace core
