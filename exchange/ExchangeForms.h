// The windows of the data exchange: the import menu with its service pass code, the customer and
// vendor import windows (one window configured twice) and the text export window.
#pragma once
#include "exchange/MasterTables.h"
#include "platform/Forms.h"

#include <QString>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace exchange {

// frm資料匯入: chooses customers or vendors and opens their import window modally; its label "."
// asks the service pass code and, when it is right, closes and opens the form registered for
// "scmd資料轉檔" (core/MenuForms.h).
class ExchangeMenuForm : public platform::Form {
    Q_OBJECT
public:
    ExchangeMenuForm();

private:
    void confirmClicked();
    void conversionClicked();
    QRadioButton* m_options[2];
};

// frm通關密碼1. Contract: clear ModalOK, show it modally, read ModalOK (true: the code was right).
class PassCodeDialog : public platform::Form {
    Q_OBJECT
public:
    PassCodeDialog();
    // Compares the typed code with the service pass code (DbPassword): right, ModalOK is set and the
    // dialog closes; wrong, "PS Error！" and the text stays. With no pass code set, no code is right
    // and the message says that it is not set.
    void CheckPassCode();

protected:
    int keyPress(int code, QWidget* target) override;

private:
    QLineEdit* m_code;
};

// frm客戶基本資料_轉檔 / frm廠商基本資料_轉檔: imports the party's masters from a dBase table of the
// older system (DbaseSource.h; a code-less row whose phone or fax is on file is refused), another
// database file of this program or a text file (MasterImport.h) into the database file named in the
// window, and shows the counts and the full names of the rows skipped for their code.
class MasterImportForm : public platform::Form {
    Q_OBJECT
public:
    explicit MasterImportForm(Party party);
    Party party() const { return m_party; }

    // The action of "開始匯入": the import of the chosen format, its messages included.
    void StartImport();

private:
    void chooseSource();
    void chooseTarget();
    void run();
    Party m_party;
    QRadioButton* m_formats[3];  // opt資料0 DBF, 1 MDB, 2 TXT
    QLineEdit* m_source;         // txt舊資料庫路徑
    QLineEdit* m_target;         // txt新資料庫路徑
    QLabel* m_total;             // lbl資料總筆數
    QLabel* m_imported;          // lbl已轉檔筆數
    QLabel* m_refused;           // lbl重複筆數
    QListWidget* m_refusedNames; // lst重複客戶名稱 / lst重複廠商名稱
    QPushButton* m_start;
    QPushButton* m_leave;
};

class CustomerImportForm : public MasterImportForm {
    Q_OBJECT
public:
    CustomerImportForm() : MasterImportForm(Party::Customer) {}
};

class VendorImportForm : public MasterImportForm {
    Q_OBJECT
public:
    VendorImportForm() : MasterImportForm(Party::Vendor) {}
};

// frm資料匯出: writes the customer or vendor table to a text file chosen by the user (TextExport.h).
class ExportForm : public platform::Form {
    Q_OBJECT
public:
    ExportForm();

    // The file chosen in the save dialog, "" when cancelled.
    QString ChooseExportFile();
    // The whole export with its questions and messages.
    void ExportMasterTable();

private:
    QRadioButton* m_options[2];
    QPushButton* m_start;
    QPushButton* m_leave;
};

} // namespace exchange
