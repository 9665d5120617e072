// The report-criteria form: the small window of a printed list (daily orders, cost analysis,
// purchases, statements, agings, cheque lists, invoice lists ...). A form derives from it, adds its
// criteria rows in its constructor, top to bottom in tab order, and implements print(preview):
//
//   class DailyOrdersForm : public core::ReportCriteriaForm {
//   public:
//       DailyOrdersForm() : ReportCriteriaForm("frm每日訂單明細表", "每日訂單明細表")
//       {
//           m_dates = addDateRange({"日期", "訂單日期:", "「訂單日期」日期輸入錯誤!"});
//           m_numbers = addCodeRange({"單號", "訂單單號:", 9, 9});
//           m_customers = addPartyRange(Party::Customer, &lookups::showModal<lookups::CustomerLookup>);
//       }
//   protected:
//       void print(bool preview) override
//       {
//           PrintDateFrom = m_dates.fromText();
//           PrintDateTo = m_dates.toText(QString(7, u'9'));
//           ...
//           printLayout(std::make_unique<DailyOrdersReport>(), preview);
//       }
//   };
//
// What every such form does, built here once:
// - one panel headed "條件設定" (Label21) with the rows; the buttons ssc列印 "列印", ssc預覽列印
//   "預覽列印" and ssc回前畫面_列印 "離　　開"; Toolbar1 with the key "exit"; StatusBar1 with the date;
// - every opening starts afresh (the instance is released when the form closes); the first
//   activation loads the party list, when the form has a party range, and fills the defaults: the
//   current month in the date and month ranges, the widest upper end in the code ranges, the first
//   and the last party; then fillDefaults() and the focus in the first box, its text selected;
// - Esc, "離　　開" and the toolbar's exit close the form without a question; Enter moves on as Tab;
// - each text box selects its text on entry; date and month boxes take digits only, code and party
//   boxes turn letters to upper case;
// - 列印 and 預覽列印: the date and month ranges are completed with their leading zero and checked
//   (a wrong box gets the message under "錯誤" with the exclamation icon and the focus, and nothing
//   is printed), then checkCriteria(), then the party boxes are resolved against the list (a short
//   name becomes its code, a text that names no party empties box and name), then print(preview);
// - printLayout(): the empty check ("查無任何資料!"), the company name, the preview or the printer,
//   and "印表錯誤" on a failure.
//
// Controls of a range carry the program's names: txt<name>_起 and txt<name>_末 with a "～" label
// between; the party range txt客戶代號0/1 with lbl客戶簡稱0/1 (vendors: txt廠商代號, lbl廠商簡稱);
// option groups sopt<name>0, 1, ...; check boxes schk<name>.
#pragma once
#include "platform/Database.h"
#include "platform/Forms.h"
#include "platform/report/Output.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QButtonGroup;
class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace platform {
class Report;
}

namespace core {

class ReportCriteriaForm : public platform::Form {
    Q_OBJECT
public:
    enum class Party { Customer, Vendor };
    // How the boxes of a date range hold their dates.
    enum class DateKind {
        Day,       // seven-digit ROC date (YYYMMDD); a six-digit entry gets its leading zero on leaving
                   // and before printing; an empty box passes the check
        Month,     // five-digit ROC billing month (YYYMM); completed before printing; checked as its
                   // first day, so an empty box fails
        DashedDay, // ROC date with dashes as stored ("113-03-01"), at most 9 characters; not checked
    };
    // A modal lookup window over the form (it answers in LookupResult), e.g.
    // &lookups::showModal<lookups::CustomerLookup>.
    using Lookup = std::function<void(QWidget* parent)>;

    struct DateRangeSetup {
        QString name;             // "日期": the boxes txt日期_起 and txt日期_末
        QString caption;          // "訂單日期:"
        QString message;          // shown for a box that fails the check ("「訂單日期」日期輸入錯誤!")
        DateKind kind = DateKind::Day;
        bool thisMonth = true;    // default: the current month (first to last day, or the month twice)
    };
    struct CodeRangeSetup {
        QString name;             // "單號": the boxes txt單號_起 and txt單號_末
        QString caption;          // "訂單單號:"
        int maxChars = 10;
        int widestTo = 0;         // default of the upper box: that many "z" (0: empty)
    };
    struct LookupTextSetup {
        QString name;             // "廠商代號": the box txt廠商代號 and the button scmd廠商代號
        QString caption;          // "廠商名稱:"
        int maxChars = 20;
        Lookup lookup;            // the button's lookup; a pick puts element `element` into the box
        int element = 1;
        bool upperCase = true;
        QString buttonTip;        // "廠商視窗"
    };

    // The two boxes of a range; the upper end may be widened when it is empty.
    struct Range {
        QLineEdit* from = nullptr;
        QLineEdit* to = nullptr;
        QLabel* between = nullptr; // the "～"
        QString fromText() const;  // trimmed
        QString toText(const QString& whenEmpty = QString()) const; // trimmed, or whenEmpty
    };
    struct PartyRange : Range {
        QLabel* fromName = nullptr;
        QLabel* toName = nullptr;
    };

    ~ReportCriteriaForm() override;

    // The parties of the party range (code, short name) in code order, as loaded at the first
    // activation.
    const platform::Rows& partyList() const { return m_partyList; }

    bool keyDown(QKeyEvent* event, QWidget* target) override;

protected:
    ReportCriteriaForm(const QString& name, const QString& caption);

    // The captions of the closing button ssc回前畫面_列印 and of the toolbar's exit key, for a form
    // whose own differ from "離　　開" and "離開".
    void setCloseCaptions(const QString& button, const QString& toolbarExit);

    // ---- rows, top to bottom ----
    Range addDateRange(const DateRangeSetup& setup);
    Range addCodeRange(const CodeRangeSetup& setup);
    // The party range of the form (at most one): caption "客　　戶:" or "廠　　商:", boxes of at most
    // 10 characters. Enter in a box resolves it against the list, else through the lookup.
    PartyRange addPartyRange(Party party, Lookup lookup);
    // A text box with a lookup button beside it (a party, staff member or bank text to match).
    QLineEdit* addLookupText(const LookupTextSetup& setup);
    // A group of options sopt<name>0, 1, ... after a caption; `chosen` is selected.
    QButtonGroup* addOptions(const QString& name, const QString& caption, const QStringList& options, int chosen);
    // The index of the chosen option of a group.
    int chosenOption(const QString& name) const;
    // A check box schk<name>.
    QCheckBox* addCheck(const QString& name, const QString& caption, bool on = false);

    // ---- hooks ----
    // The form's own defaults, after the common ones (first activation, party list loaded).
    virtual void fillDefaults() {}
    // Further checks after the ranges' own; false stops the print (the message is the hook's).
    virtual bool checkCriteria() { return true; }
    // Sets the print parameters and prints (preview false) or previews (true), usually through
    // printLayout().
    virtual void print(bool preview) = 0;

    // The common print: the empty check with emptyText, the company variables, the preview window or
    // the printer (with the printer dialog when confirmPrinter), "印表錯誤" on a failure. Says what
    // happened (printed, previewed, cancelled, failed, empty).
    platform::PrintResult printLayout(std::unique_ptr<platform::Report> layout, bool preview, bool confirmPrinter = false,
                     const QString& emptyText = QStringLiteral("查無任何資料!"));

    void activated(bool first) override;

private:
    struct DateRange {
        Range boxes;
        DateRangeSetup setup;
    };
    struct CodeRange {
        Range boxes;
        CodeRangeSetup setup;
    };
    int addRow(const QString& caption);
    QLineEdit* addBox(const QString& name, int maxChars, int row, int column);
    int LoadPartyList();
    void resolvePartyBox(int index, bool withLookup);
    void printClicked(bool preview);
    bool checkRanges();

    QGridLayout* m_grid = nullptr;
    QAction* m_exitKey = nullptr;
    QPushButton* m_closeButton = nullptr;
    int m_rows = 0;
    std::vector<DateRange> m_dates;
    std::vector<CodeRange> m_codes;
    PartyRange m_party;
    Party m_partyKind = Party::Customer;
    Lookup m_partyLookup;
    platform::Rows m_partyList;
    QHash<QString, QButtonGroup*> m_options;
    QLineEdit* m_firstBox = nullptr;
};

} // namespace core
