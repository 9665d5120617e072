// The Excel import windows of the customer and vendor forms (one window configured twice) and their
// layout help windows (likewise).
#pragma once
#include "core/MenuForms.h"
#include "exchange/MasterTables.h"
#include "platform/Forms.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace exchange {

// frm客戶資料匯入Excel / frm廠商資料匯入Excel: imports the masters of the first worksheet of a
// workbook (.xls or .xlsx, ExcelImport.h) into the program's database, in one transaction.
class ExcelImportForm : public platform::Form {
    Q_OBJECT
public:
    explicit ExcelImportForm(Party party);
    Party party() const { return m_party; }

    // The action of "開始匯入": checks the path, runs the import, reports.
    void StartImport();

private:
    void chooseWorkbook();
    void showLayoutHelp();
    void ImportExcelMaster(const QString& path);
    Party m_party;
    QLineEdit* m_path;     // txt存放Excel檔路徑
    QLabel* m_status;      // the first panel of StatusBar1
    QPushButton* m_start;  // scmd開始
    QPushButton* m_leave;  // scmd離開
};

class CustomerExcelImportForm : public ExcelImportForm {
    Q_OBJECT
public:
    CustomerExcelImportForm() : ExcelImportForm(Party::Customer) {}
};

class VendorExcelImportForm : public ExcelImportForm {
    Q_OBJECT
public:
    VendorExcelImportForm() : ExcelImportForm(Party::Vendor) {}
};

// frm客戶資料匯入說明 / frm廠商資料匯入說明: pictures of the worksheet the import expects and its two
// rules; Esc or "離 開" closes it.
class ExcelLayoutHelpForm : public platform::Form {
    Q_OBJECT
public:
    explicit ExcelLayoutHelpForm(Party party);

protected:
    int keyPress(int code, QWidget* target) override;
};

class CustomerExcelHelpForm : public ExcelLayoutHelpForm {
    Q_OBJECT
public:
    CustomerExcelHelpForm() : ExcelLayoutHelpForm(Party::Customer) {}
};

class VendorExcelHelpForm : public ExcelLayoutHelpForm {
    Q_OBJECT
public:
    VendorExcelHelpForm() : ExcelLayoutHelpForm(Party::Vendor) {}
};

// The factory of a window that is built afresh at every opening: an instance closed earlier and still
// waiting for its release is let go first.
template <class T>
FormFactory freshInstance()
{
    return [] {
        if (T* closed = platform::FormRegistry::existing<T>(); closed && !closed->isVisible())
            delete closed;
        return static_cast<platform::Form*>(platform::FormRegistry::instance<T>());
    };
}

} // namespace exchange
