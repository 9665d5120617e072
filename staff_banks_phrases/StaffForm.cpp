/*
 * Builds the staff master form over 業務資料 and runs its roster. staffSetup starts from the shared
 * master set-up, keyed on 業務員代號 with 業務員名稱 required, and adds fifteen fields, five of them dates.
 * On top of that it sets cascades and delete guards against 採購資料, five search criteria and six
 * result columns. browsingSearch is not applied here, so the search panel keeps the frame's
 * defaults. The constructor builds the form and then renames its criteria pop-up.
 */
#include "staff_banks_phrases/StaffForm.h"

#include "staff_banks_phrases/MasterSetup.h"
#include "staff_banks_phrases/Rosters.h"

#include <QFrame>

using core::EntryField;

namespace staff_banks_phrases {

namespace {

core::DataEntrySetup staffSetup()
{
    const QString code = QStringLiteral("業務員代號");
    const QString name = QStringLiteral("業務員名稱");

    core::DataEntrySetup s = masterSetup(QStringLiteral("frm業務管理系統"), QStringLiteral("員工管理系統"),
                                         QStringLiteral("業務資料"), code, name);
    // In the order the save writes them, which is also the tab order.
    s.fields = {
        EntryField::text(code, QStringLiteral("員工代號:"), 10).upper(),
        EntryField::text(name, QStringLiteral("員工姓名:"), 20),
        EntryField::date(QStringLiteral("到職日期"), QStringLiteral("到職日期:")),
        EntryField::text(QStringLiteral("身份證字號"), QStringLiteral("身份證號:"), 20).upper(),
        EntryField::date(QStringLiteral("出生日期"), QStringLiteral("出生日期:")),
        EntryField::date(QStringLiteral("離職日期"), QStringLiteral("離職日期:")),
        EntryField::text(QStringLiteral("聯絡人"), QStringLiteral("聯  絡  人:"), 19),
        EntryField::text(QStringLiteral("電話1"), QStringLiteral("電話 (一) :"), 19),
        EntryField::text(QStringLiteral("電話2"), QStringLiteral("電話 (二) :"), 19),
        EntryField::text(QStringLiteral("行動電話"), QStringLiteral("行動電話:"), 19),
        EntryField::date(QStringLiteral("加保日期"), QStringLiteral("加保日期:")),
        EntryField::date(QStringLiteral("退保日期"), QStringLiteral("退保日期:")),
        EntryField::text(QStringLiteral("通訊地址"), QStringLiteral("通訊地址:"), 80).wideRow(),
        EntryField::text(QStringLiteral("戶籍地址"), QStringLiteral("戶籍地址:"), 80).wideRow(),
        EntryField::text(QStringLiteral("備註"), QStringLiteral("備　　註:"), 80).wideRow(),
    };
    // Dates are checked in this order rather than field order, so 出生日期 is validated before 到職日期
    // even though it comes later in the tab order.
    s.dateCheckOrder = {QStringLiteral("出生日期"), QStringLiteral("到職日期"), QStringLiteral("離職日期"),
                        QStringLiteral("加保日期"), QStringLiteral("退保日期")};
    s.keyListErrorTitle = QStringLiteral("取得所有業務代號錯誤");

    // The purchase orders' copies of the requester and the buyer, on every edit save.
    const QString purchases = QStringLiteral("採購資料");
    // One entry per copied pair on the same table. Each rewrites the code column and its name
    // copy, and both take the new name from 業務員名稱.
    s.cascade = {
        {purchases, QStringLiteral("申購人員代號"), QStringLiteral("申購人員"), name, false},
        {purchases, QStringLiteral("採購人員代號"), QStringLiteral("採購人員"), name, false},
    };
    // Both code columns are guarded, so a staff member referenced as either requester or buyer
    // blocks the delete, and inUseMessage is shown instead.
    s.deleteGuard = {{purchases, QStringLiteral("申購人員代號")}, {purchases, QStringLiteral("採購人員代號")}};
    s.inUseMessage = QStringLiteral("因為此筆業務資料包含相關其它資料紀錄, 故無法刪除紀錄!");

    s.criteria = {
        {QStringLiteral("員工代號"), QStringLiteral("員工代號:"), 10, code, {}},
        {QStringLiteral("員工姓名"), QStringLiteral("員工姓名:"), 20, name, {}},
        {QStringLiteral("電話 (一)"), QStringLiteral("電話(一):"), 19, QStringLiteral("電話1"), {}},
        {QStringLiteral("行動電話"), QStringLiteral("行動電話:"), 19, QStringLiteral("行動電話"), {}},
        {QStringLiteral("身份證號"), QStringLiteral("身份證號:"), 20, QStringLiteral("身份證字號"), {}},
    };
    // Headings reuse the criteria's captions rather than the column names. 出生日期 is shown although
    // it cannot be searched on.
    s.resultColumns = {
        {code, QStringLiteral("員工代號"), 1400},
        {name, QStringLiteral("員工姓名"), 1600},
        {QStringLiteral("電話1"), QStringLiteral("電話一"), 2000},
        {QStringLiteral("行動電話"), QStringLiteral("行動電話"), 2000},
        {QStringLiteral("身份證字號"), QStringLiteral("身份證號"), 1600},
        {QStringLiteral("出生日期"), QStringLiteral("出生日期"), 1300},
    };
    // The print panel: the shown staff member, all staff or a code range (boxes of 10, capitals).
    return s;
}

} // namespace

StaffForm::StaffForm()
{
    // The pop-up exists only after build() has created the frame, so the rename must follow it. If
    // findChild finds nothing, the rename is skipped.
    build(staffSetup());
    // This form's criteria pop-up has a name of its own.
    if (auto* popup = findChild<QFrame*>(QStringLiteral("frame查詢條件")))
        popup->setObjectName(QStringLiteral("span查詢條件"));
}

// The report number is ignored: every request prints the staff roster.
void StaffForm::runReport(int, bool preview)
{
    runRoster(std::make_unique<StaffRoster>(), preview, this);
}

} // namespace staff_banks_phrases
