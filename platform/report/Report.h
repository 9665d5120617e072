// Banded report layouts. A layout is a short description of sections (page header and footer,
// nested groups, detail) holding controls (labels, fields, lines, boxes, sub-reports) placed in
// twips, plus event handlers. Rendering it gives a PageModel from which the preview, the printer
// and PDF are drawn (platform/report/Output.h runs it).
//
// Data: a layout either runs its own query (setQuery, values bound, through platform::Connection;
// fields bind to columns by name) or is handed a field-major array (setData; one detail per array
// row; fields bind to columns by position). Without either, the detail is printed once.
//
// Events, each called exactly once per section instance, in this order:
//   onInitialize (once per layout instance), onReportStart (after the rows are read; page setup
//   may still change there),
//   for every section instance: onFormat, then onBeforePrint (the instance's page is then known),
//   onPrintProgress (each finished page), onReportEnd.
// onFormat runs also for a section that is hidden at that moment, so that a handler can hide or
// show each instance; a hidden instance is not printed and gets no onBeforePrint.
// A break asked for before a section is formatted (new page after the previous instance, new page
// before this section) starts the new page, with its page header and repeated group headers, before
// the section's onFormat; a section that turns out not to fit is formatted once and moved.
// The page header is formatted when its page begins but drawn once the page's first detail has been
// formatted, so it may show values that detail set (and fields bound to columns show that row); it
// keeps the height it had when formatted (it does not grow).
// A section instance prints the controls that start above its bottom, at the height it has after
// onFormat (and after growth): a handler that sets a smaller height leaves out the block of controls
// below it, and vertical rules end at the section's bottom.
// Properties changed in a handler (heights, visibility, texts, new-page settings) stay until they
// are changed again, as on a designer's layout; breakPageAfterThis() acts on one instance only.
#pragma once
#include "platform/Database.h"
#include "platform/Decimal.h"
#include "platform/LiteralMemo.h"
#include "platform/report/PageModel.h"
#include "platform/report/ReportRows.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace platform {

class Report;
class ReportSection;
class ReportEngine;

// Where a rendered report goes.
enum class ReportOutput : int { Preview, Print, PrintWithDialog };

// A fault of a layout itself (a column that the data does not have, a missing control).
class ReportError : public std::runtime_error {
public:
    explicit ReportError(const QString& description)
        : std::runtime_error(description.toStdString()),
          m_description(description)
    {
    }
    const QString& description() const { return m_description; }

private:
    QString m_description;
};

// What a summary field adds up and when it starts again from zero.
//   Auto: in a group header or footer, that group; in the page header or footer, the page;
//         in the detail, the whole report so far (a running sum).
//   Group: the field's own group (in the detail or a page band: the innermost group).
enum class SummaryScope : unsigned char { Auto, Report, Group, Page };

class ReportControl {
public:
    enum class Kind : unsigned char { Label, Field, Line, Box, SubReport };

    Kind kind() const { return m_kind; }
    const QString& name() const { return m_name; }
    ReportSection& section() const { return *m_section; }

    // ---- design; each returns the control so that settings chain ----
    ReportControl& font(const QString& name, double size, bool bold = false);
    ReportControl& fontSize(double size);
    ReportControl& bold(bool on = true);
    ReportControl& italic(bool on = true);
    ReportControl& underline(bool on = true);
    ReportControl& align(TextAlign a);
    ReportControl& alignCenter() { return align(TextAlign::Center); }
    ReportControl& alignRight() { return align(TextAlign::Right); }
    ReportControl& valign(TextVAlign v);
    // A number or mask pattern through platform::formatValue ("#,##0", "###/##/##" ...).
    ReportControl& format(const QString& pattern);
    ReportControl& bind(const QString& column);
    ReportControl& bind(int position);
    ReportControl& multiLine(bool on = true);
    // Grows downwards to hold all its lines; controls below it move down and the section grows.
    ReportControl& canGrow(bool on = true);
    // Summary fields: the sum (exact decimals; texts are read as numbers) of a column, or of what
    // another control of the detail shows, or the count of detail rows.
    ReportControl& sum(const QString& column, SummaryScope scope = SummaryScope::Auto);
    ReportControl& sum(int position, SummaryScope scope = SummaryScope::Auto);
    ReportControl& sumOfControl(const QString& control, SummaryScope scope = SummaryScope::Auto);
    ReportControl& count(SummaryScope scope = SummaryScope::Auto);
    // Page numbers: "{page}" becomes the page number, "{pages}" the number of pages.
    ReportControl& pageText(const QString& pattern);
    ReportControl& pageNumber() { return pageText(QStringLiteral("{page}")); }
    ReportControl& pageCount() { return pageText(QStringLiteral("{pages}")); }
    ReportControl& pen(int widthTwips, LineStyle style = LineStyle::Solid);
    ReportControl& hidden(bool on = true);

    // ---- run time ----
    // A label's caption; for a field, a text shown as it is (in place of its column, sum or page
    // number) until the field is bound to its column again or given a value.
    void setText(const QString& text);
    // The text the control shows now.
    QString text() const;
    // A field's value, shown through its format.
    void setValue(const QVariant& value);
    // The value it shows: a summary field's sum (as an exact decimal text) or count, a label's or
    // set text, else the field's value.
    QVariant value() const;
    void setVisible(bool visible) { m_visible = visible; }
    void hide() { m_visible = false; }
    void show() { m_visible = true; }
    bool isVisible() const { return m_visible; }

    int left() const { return m_left; }
    int top() const { return m_top; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    void setGeometry(int left, int top, int width, int height);
    void setLeft(int v) { m_left = v; }
    void setTop(int v) { m_top = v; }
    void setWidth(int v) { m_width = v; }
    void setHeight(int v) { m_height = v; }
    const ReportFont& fontSpec() const { return m_font; }

    // Sub-reports: the layout to run in this control when its section prints (owned by the control;
    // setting a new one releases the previous one). Usually set anew in the section's onFormat.
    // It runs with its own rows (its onInitialize first) as one continuous band as wide as the
    // control (or its print width): groups and detail, not its page header and footer; the control
    // and its section grow when the band is higher than the control.
    void setSubReport(std::unique_ptr<Report> report);
    Report* subReport() const { return m_sub.get(); }

    ReportControl(const ReportControl&) = delete;
    ReportControl& operator=(const ReportControl&) = delete;
    ~ReportControl();

private:
    friend class ReportSection;
    friend class ReportEngine;
    friend class Report;
    enum class Summary : unsigned char { None, Sum, Count };
    ReportControl(ReportSection* section, Kind kind, const QString& name);
    QString displayText(int pageNumber) const;
    void displayTextInto(int pageNumber, QString& out) const; // the same into a text used again
    bool showsNull() const; // a field showing its column's value, which is Null: it shows nothing

    ReportSection* m_section;
    Kind m_kind;
    QString m_name;
    int m_left = 0, m_top = 0, m_width = 0, m_height = 0;
    ReportFont m_font;
    TextAlign m_align = TextAlign::Left;
    TextVAlign m_valign = TextVAlign::Top;
    QString m_format;
    QString m_bindName;
    int m_bindPosition = -1;
    int m_column = -1; // resolved when the report runs
    bool m_multiLine = false;
    bool m_canGrow = false;
    bool m_visible = true;
    bool m_explicitText = false;
    bool m_doubleRule = false;
    QString m_text;
    // A bound field's value is read from its row only when it is asked for (a field whose text a
    // handler sets, or a hidden one, is never read).
    const QVariant& boundValue() const;
    mutable QVariant m_value;
    mutable int m_pendingRow = -1; // the row whose value m_value is still to take
    QString m_pageText;
    int m_penWidth = 15;
    LineStyle m_lineStyle = LineStyle::Solid;
    // summaries
    Summary m_summary = Summary::None;
    SummaryScope m_scope = SummaryScope::Auto;
    QString m_sourceName; // column or control
    int m_sourcePosition = -1;
    bool m_sourceIsControl = false;
    ReportControl* m_sourceControl = nullptr;
    Decimal m_sum;
    long long m_count = 0;
    std::unique_ptr<Report> m_sub;
};

class ReportSection {
public:
    enum class Kind : unsigned char { PageHeader, PageFooter, GroupHeader, GroupFooter, Detail };

    Kind kind() const { return m_kind; }
    const QString& name() const { return m_name; }
    Report& report() const { return *m_report; }
    // The group a group header or footer belongs to (0 = outermost); -1 for the other sections.
    int groupLevel() const { return m_level; }

    // ---- design: controls, positions and sizes in twips from the section's top-left corner ----
    ReportControl& label(const QString& name, const QString& text, int left, int top, int width, int height);
    ReportControl& field(const QString& name, int left, int top, int width, int height);
    ReportControl& hline(int x1, int y, int x2, const QString& name = QString());
    ReportControl& vline(int x, int y1, int y2, const QString& name = QString());
    ReportControl& line(int x1, int y1, int x2, int y2, const QString& name = QString());
    ReportControl& box(int left, int top, int width, int height, const QString& name = QString());
    // Two thin parallel rules, the second 30 twips below the first.
    ReportControl& doubleRule(int x1, int y, int x2, const QString& name = QString());
    ReportControl& subReport(const QString& name, int left, int top, int width, int height);

    // Detail only: the detail is laid out in this many columns, filled across, then down.
    ReportSection& setColumns(int count);
    int columns() const { return m_columns; }

    // ---- events ----
    std::function<void()> onFormat;
    std::function<void()> onBeforePrint;

    // ---- properties (design defaults, changeable while the report runs) ----
    // The height in twips; controls that start at or below it are not printed (see the top).
    int height() const { return m_height; }
    ReportSection& setHeight(int height);
    bool isVisible() const { return m_visible; }
    ReportSection& setVisible(bool visible);
    bool newPageBefore() const { return m_newPageBefore; }
    bool newPageAfter() const { return m_newPageAfter; }
    ReportSection& setNewPageBefore(bool on);
    ReportSection& setNewPageAfter(bool on);
    // A new page before (call it in onFormat) or after this instance only.
    void breakPageBeforeThis() { m_breakBeforeOnce = true; }
    void breakPageAfterThis() { m_breakOnce = true; }

    ReportControl& control(const QString& name) const; // throws ReportError when it has none
    ReportControl* findControl(const QString& name) const;
    const std::vector<std::unique_ptr<ReportControl>>& controls() const { return m_controls; }

    ReportSection(const ReportSection&) = delete;
    ReportSection& operator=(const ReportSection&) = delete;
    ~ReportSection();

private:
    friend class Report;
    friend class ReportControl;
    friend class ReportEngine;
    ReportSection(Report* report, Kind kind, const QString& name, int level);
    ReportControl& add(ReportControl::Kind kind, const QString& name, int left, int top, int width, int height);

    Report* m_report;
    Kind m_kind;
    QString m_name;
    int m_level;
    int m_height = 0;
    bool m_visible = true;
    bool m_newPageBefore = false;
    bool m_newPageAfter = false;
    bool m_breakOnce = false;
    bool m_breakBeforeOnce = false;
    int m_columns = 1;
    std::vector<std::unique_ptr<ReportControl>> m_controls;
    bool m_mayGrow = false; // a sub-report or a field that grows is among the controls
    std::vector<size_t> m_byTop; // the controls' places from the top down, as last found
};

class ReportGroup {
public:
    ReportSection& header() { return *m_header; }
    ReportSection& footer() { return *m_footer; }
    int level() const { return m_level; }
    // A new group begins whenever the (trimmed) value of the column changes. Without a column the
    // group spans the whole report: its header opens it, its footer closes it.
    ReportGroup& breakOn(const QString& column);
    ReportGroup& breakOn(int position);
    // The header prints again at the top of every page the group continues on.
    ReportGroup& repeatHeader(bool on = true);
    bool repeatsHeader() const { return m_repeat; }

private:
    friend class Report;
    friend class ReportEngine;
    int m_level = 0;
    QString m_breakName;
    int m_breakPosition = -1;
    int m_breakColumn = -1;
    bool m_repeat = false;
    std::unique_ptr<ReportSection> m_header;
    std::unique_ptr<ReportSection> m_footer;
};

class Report {
public:
    explicit Report(const QString& name = QString());
    virtual ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    const QString& name() const { return m_name; }
    // The caption of the preview window; the name when not set.
    QString title() const { return m_title.isEmpty() ? m_name : m_title; }
    void setTitle(const QString& title) { m_title = title; }

    // ---- design ----
    ReportSection& pageHeader() { return *m_pageHeader; }
    ReportSection& pageFooter() { return *m_pageFooter; }
    ReportSection& detail() { return *m_detail; }
    // Adds the next inner group (the first one added is the outermost). Its sections are named
    // GroupHeader<n> and GroupFooter<n> unless names are given.
    ReportGroup& addGroup(const QString& headerName = QString(), const QString& footerName = QString());
    ReportGroup& group(int level) { return *m_groups.at(level); }
    int groupCount() const { return static_cast<int>(m_groups.size()); }
    PageSetup& pageSetup() { return m_pageSetup; }
    const PageSetup& pageSetup() const { return m_pageSetup; }
    // The width the layout is designed for (columns of a multi-column detail divide it); 0 means the
    // page width within the margins.
    void setPrintWidth(int twips) { m_printWidth = twips; }
    int printWidth() const { return m_printWidth; }
    // The font of the text controls created from now on.
    void setDefaultFont(const QString& name, double size, bool bold = false);
    const ReportFont& defaultFont() const { return m_defaultFont; }

    // ---- data ----
    void setQuery(const QString& sql, const QVariantList& params = {});
    const QString& query() const { return m_sql; }
    const QVariantList& queryParameters() const { return m_params; }
    bool hasQuery() const { return !m_sql.isEmpty(); }
    // Array-fed layouts: one detail per row; fields take the columns by position.
    void setData(const Rows& rows);
    // The same from a field-major array: element [field][row].
    void setData(const std::vector<std::vector<QVariant>>& fieldMajor);
    bool isArrayFed() const { return m_arrayFed; }
    // The same, already held compactly (a private print's rows, core/Printing.h).
    void setData(ReportRows rows);
    // The rows the layout prints: the array handed over, or (once it runs) its query's rows.
    const ReportRows& rows() const { return m_rows; }

    // ---- events ----
    std::function<void()> onInitialize;
    std::function<void()> onReportStart;
    std::function<void(int page)> onPrintProgress;
    std::function<void()> onReportEnd;

    // ---- reading while it runs ----
    // Every row (a query's rows are all read first; a long report reads them as it goes).
    int rowCount() const { return m_rows.recordCount(); }
    int rowIndex() const { return m_rowIndex; } // the row being laid out, from 0
    bool endOfData() const { return !m_rows.hasRecord(m_rowIndex + 1); } // no row follows the current one
    QVariant value(const QString& column) const; // of the current row
    QVariant value(int position) const;
    QVariant value(const QString& column, int row) const;
    QVariant value(int position, int row) const;
    QString text(const QString& column) const; // trimmed, Null as empty
    QString text(int position) const;
    QString text(const QString& column, int row) const; // of any row (look-ahead), empty beyond the rows
    QString text(int position, int row) const;
    // Whether the current row shows the same text in the column as the row before it (false on
    // the first row).
    bool sameAsRowBefore(const QString& column) const;
    QVariant firstValue(const QString& column) const { return value(column, 0); }
    QVariant firstValue(int position) const { return value(position, 0); }
    int pageNumber() const { return m_pageNumber; } // the page being laid out, from 1

    ReportControl& control(const QString& name) const; // throws ReportError when there is none
    ReportControl* findControl(const QString& name) const;
    ReportSection* findSection(const QString& name) const;

    // ---- running ----
    // Runs onInitialize, once per instance (render() does it when it has not been done).
    void initialize();
    // Reads the rows and lays every page out.
    std::shared_ptr<PageModel> render();
    // Reads the rows and lays out as the pages are asked for (PageModel::ensurePage, pageCount);
    // the layout must live until the pages are all laid out or PageModel::stopLayout() is called.
    std::shared_ptr<PageModel> start();

private:
    friend class ReportControl;
    friend class ReportSection;
    friend class ReportEngine;
    // The values of bound fields still to be read are read before the rows are replaced.
    void keepBoundValues();
    QString m_name;
    QString m_title;
    std::unique_ptr<ReportSection> m_pageHeader;
    std::unique_ptr<ReportSection> m_pageFooter;
    std::unique_ptr<ReportSection> m_detail;
    std::vector<std::unique_ptr<ReportGroup>> m_groups;
    PageSetup m_pageSetup;
    int m_printWidth = 0;
    ReportFont m_defaultFont;
    QString m_sql;
    QVariantList m_params;
    bool m_arrayFed = false;
    ReportRows m_rows;
    bool m_initialized = false;
    int m_rowIndex = 0;
    int m_pageNumber = 0;
    QHash<QString, ReportControl*> m_controls;
    mutable LiteralMemo<ReportControl*> m_controlNames; // the controls the handlers ask for by name
};

} // namespace platform
