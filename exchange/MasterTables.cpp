#include "exchange/MasterTables.h"

#include "platform/Decimal.h"
#include "platform/Formats.h"

namespace exchange {

const PartyWords& wordsOf(Party party)
{
    static const PartyWords customer{QStringLiteral("客戶"), QStringLiteral("客戶資料"), QStringLiteral("客戶代號"),
                                     QStringLiteral("客戶簡稱"), QStringLiteral("客戶全銜"), QStringLiteral("收款方式")};
    static const PartyWords vendor{QStringLiteral("廠商"), QStringLiteral("廠商資料"), QStringLiteral("廠商代號"),
                                   QStringLiteral("廠商簡稱"), QStringLiteral("廠商全銜"), QStringLiteral("付款方式")};
    return party == Party::Customer ? customer : vendor;
}

QStringList masterColumns(Party party)
{
    const PartyWords& w = wordsOf(party);
    return {w.codeColumn,           w.shortColumn,           w.fullColumn,           QStringLiteral("建檔日期"),
            w.termsColumn,          QStringLiteral("負責人"),   QStringLiteral("聯絡人"),   QStringLiteral("發票稅率"),
            QStringLiteral("電話1"),   QStringLiteral("電話2"),    QStringLiteral("結帳日"),   QStringLiteral("行動電話"),
            QStringLiteral("傳真號碼"), QStringLiteral("統一編號"), QStringLiteral("通訊地址"), QStringLiteral("送貨地址1"),
            QStringLiteral("送貨地址2"), QStringLiteral("送貨地址3"), QStringLiteral("EMAIL"),   QStringLiteral("備註")};
}

const std::array<int, kMasterColumns>& masterColumnLimits()
{
    // The import window's lengths, where the master forms take less, the forms' entry limits.
    static const std::array<int, kMasterColumns> limits{10, 15, 50, 7,  15, 20, 20, 0,  19, 19,
                                                        2,  15, 19, 14, 80, 80, 80, 80, 80, 80};
    return limits;
}

QString valueText(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return QString();
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        return platform::Decimal::fromDouble(value.toDouble()).normalized().toString();
    const QString text = value.toString();
    return platform::nonNull(text);
}

QString ExchangeError::text() const
{
    if (m_headline.isEmpty())
        return m_detail;
    if (m_detail.isEmpty())
        return m_headline;
    return m_headline + QStringLiteral("\n\n") + m_detail;
}

} // namespace exchange
