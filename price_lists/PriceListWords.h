// The words in which the customer and the vendor price list differ: tables, party columns,
// captions, messages and the layout of the printed list.
#pragma once
#include <QString>

namespace price_lists {

enum class PriceListKind { Customer, Vendor };

struct PriceListWords {
    PriceListKind kind;
    QString party;          // 客戶 / 廠商
    QString keyCaption;     // 品名代號 / 代號: "<key>重複!", "確定修改<key>?"
    QString codeLabel;      // 品名代號: / 代　　號:
    QString nameLabel;      // 品　　名: / 製作項目:
    QString nameWord;       // 品名 / 製作項目 (required message, result heading)
    QString codeOption;     // 品名代號 / 代　　號 (search criterion 0)
    QString nameOption;     // 品　　名 / 製作項目 (search criterion 1)
    QString codeSort;       // 品名代號 / 代　號
    QString partySort;      // 客        戶 / 廠　商
    QString codeHeading;    // the printed list's column headings of code, name and party
    QString nameHeading;
    QString partyHeading;
    QString rangeLabel;     // 品名代號： / 代號： (the printed range)
    int rangeLabelWidth;    // twips; the range fields follow it
    bool isVendor() const { return kind == PriceListKind::Vendor; }

    QString formName() const { return QStringLiteral("frm") + table(); }           // frm客戶牌價資料
    QString table() const { return party + QStringLiteral("牌價資料"); }            // 客戶牌價資料
    QString codeColumn() const { return party + QStringLiteral("代號"); }           // 客戶代號
    QString shortColumn() const { return party + QStringLiteral("簡稱"); }          // 客戶簡稱
    QString partyLabel() const { return party + QStringLiteral("名稱:"); }          // 客戶名稱:
    QString layoutName() const { return QStringLiteral("rpt") + listTitle(); }      // rpt客戶牌價資料表
    QString listTitle() const { return table() + u'表'; }                           // 客戶牌價資料表
    QString exitQuestion() const { return QStringLiteral("確定離開") + table() + QStringLiteral("嗎？"); }
    QString requiredMessage() const
    {
        return u'「' + keyCaption + QStringLiteral("」、「") + nameWord + QStringLiteral("」欄位不可為空白!");
    }
};

const PriceListWords& wordsOf(PriceListKind kind);

// Both lists key their items by this column.
inline const QString kItemCode = QStringLiteral("品名代號");

} // namespace price_lists
