/*
 * Builds the bank master form over 銀行資料 and runs its roster. bankSetup starts from the shared
 * master set-up, which keys the form on 銀行代號 and requires 銀行名稱. It then adds seven text fields,
 * four search criteria, the browsing search behaviour and six result columns. The constructor
 * hands the finished set-up to build(), and runReport prints the bank roster.
 */
#include "staff_banks_phrases/BankForm.h"

#include "staff_banks_phrases/MasterSetup.h"
#include "staff_banks_phrases/Rosters.h"

using core::EntryField;

namespace staff_banks_phrases {

namespace {

core::DataEntrySetup bankSetup()
{
    const QString code = QStringLiteral("銀行代號");
    const QString name = QStringLiteral("銀行名稱");

    // masterSetup sets only the key, required columns and focus, so the fields, criteria and
    // result columns below are filled in afterwards on the same set-up.
    core::DataEntrySetup s = masterSetup(QStringLiteral("frm銀行基本資料"), QStringLiteral("銀行基本資料"),
                                         QStringLiteral("銀行資料"), code, name);
    s.fields = {
        EntryField::text(code, QStringLiteral("銀行代號:"), 4).upper(),
        EntryField::text(name, QStringLiteral("銀行名稱:"), 20),
        EntryField::text(QStringLiteral("戶名"), QStringLiteral("戶　　名:"), 20),
        EntryField::text(QStringLiteral("帳號"), QStringLiteral("帳　　號:"), 20),
        EntryField::text(QStringLiteral("聯絡電話"), QStringLiteral("聯絡電話:"), 20),
        EntryField::text(QStringLiteral("傳真號碼"), QStringLiteral("傳真號碼:"), 20),
        EntryField::text(QStringLiteral("通訊地址"), QStringLiteral("通訊地址:"), 100).wideRow(),
    };
    s.keyWhenEmpty = QStringLiteral("0001");
    s.nextKeyErrorTitle = QStringLiteral("取得代號流水號錯誤");

    // The 通訊地址 criterion box takes 50 characters, although the entry field holds 100.
    s.criteria = {
        {QStringLiteral("銀行代號"), QStringLiteral("銀行代號:"), 4, code, {}},
        {QStringLiteral("銀行名稱"), QStringLiteral("銀行名稱:"), 20, name, {}},
        {QStringLiteral("戶　　名"), QStringLiteral("戶　　名:"), 20, QStringLiteral("戶名"), {}},
        {QStringLiteral("通訊地址"), QStringLiteral("通訊地址:"), 50, QStringLiteral("通訊地址"), {}},
    };
    // browsingSearch changes only the search flags, so calling it between the criteria and the
    // result columns overwrites nothing set here.
    browsingSearch(s);
    // The fax number is fetched but not shown.
    s.resultColumns = {
        {code, code, 1200},
        {name, name, 2500},
        {QStringLiteral("戶名"), QStringLiteral("戶名"), 2200},
        {QStringLiteral("帳號"), QStringLiteral("帳號"), 2000},
        {QStringLiteral("聯絡電話"), QStringLiteral("聯絡電話"), 2000},
        {QStringLiteral("傳真號碼"), QStringLiteral("傳真號碼"), 0},
    };

    // The range boxes take five characters as typed; the upper box is proposed as "zzzz".
    s.rangeBoxes = {{QString(), 5, false}, {QStringLiteral("～"), 5, false}};
    return s;
}

} // namespace

BankForm::BankForm()
{
    build(bankSetup());
}

// The report number is ignored: every request prints the bank roster, in preview or after the
// printer dialog.
void BankForm::runReport(int, bool preview)
{
    runRoster(std::make_unique<BankRoster>(), preview, this);
}

} // namespace staff_banks_phrases
