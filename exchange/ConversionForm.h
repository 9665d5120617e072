// frm資料轉檔: converts an older database file of this program into the live database
// (exchange/DatabaseConversion.h), showing the progress by table and by row.
#pragma once
#include "platform/Forms.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace exchange {

class ConversionForm : public platform::Form {
    Q_OBJECT
public:
    ConversionForm();

    // "...": the older file chosen in the open-file dialog replaces the path; Cancel keeps it.
    void ChooseSourceFile();
    // "開始轉檔": checks the path and the source, asks when other workstations are logged in, then
    // runs the conversion and closes the window with its closing message. A refused source or a
    // "No" leaves the window open with nothing changed.
    void StartConversion();

private:
    void setBusy(bool busy);
    QLineEdit* m_path;       // txt舊資料庫路徑
    QPushButton* m_choose;   // cmd開啟舊資料庫檔案
    QProgressBar* m_tables;  // ProgressBar1
    QLabel* m_percent;       // lbl總進度
    QPushButton* m_start;    // scmd開始
    QPushButton* m_leave;    // scmd離開
    QLabel* m_panels[3];     // StatusBar1's Panel1 .. Panel3
};

} // namespace exchange
