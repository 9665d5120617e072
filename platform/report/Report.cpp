/*
 * Defines a report built from sections of controls (labels, bound fields, rules, boxes,
 * sub-reports) and nested groups that break on a column, plus the engine that lays the report out
 * into a PageModel. A Report owns its page header, page footer, detail and group sections, each of
 * which owns its controls; named controls are also registered with the report for lookup.
 * ReportEngine::begin() opens the rows, resolves column bindings and summary sources to indices
 * and resets totals. Each layOutStep() then handles one row: it closes the groups whose break
 * column changed, opens the new ones and emits the detail section. Every emitted section is bound
 * to the current row, passed to its handlers, measured for growth, rendered into PageItems and
 * placed, with page breaks decided along the way. Report::render() runs the whole layout at once,
 * while Report::start() hands the engine to the model so pages are laid out as they are asked for.
 */
#include "platform/report/Report.h"

#include "platform/Formats.h"
#include "platform/report/Renderer.h"

#include <algorithm>
#include <span>

namespace platform {

namespace {

// Vertical offset of the second rule of a double rule from the first, in the same units as control
// geometry (render() adds it to the second item's y).
constexpr int kDoubleRuleGap = 30;
// The page text of a page number alone (pageNumber()).
constexpr QStringView kPageOnly = u"{page}";
// Rows read ahead at each step of a long report's layout once its first page is out.
constexpr int kReadAhead = 1000;

// Gives the text the other's characters; the very same characters are left as they are.
void share(QString& to, const QString& from)
{
    // Comparing the buffer pointer and size is constant time; texts with equal characters in
    // different buffers are still assigned.
    if (to.constData() != from.constData() || to.size() != from.size())
        to = from;
}

// Names of the three built-in sections; addGroup() names group sections itself, so any other kind
// gets the empty text.
QString sectionDefaultName(ReportSection::Kind kind)
{
    switch (kind) {
    case ReportSection::Kind::PageHeader:
        return QStringLiteral("PageHeader");
    case ReportSection::Kind::PageFooter:
        return QStringLiteral("PageFooter");
    case ReportSection::Kind::Detail:
        return QStringLiteral("Detail");
    default:
        return QString();
    }
}

// A value read as a number the way the summaries add it: numbers exactly, texts by their number
// (separators allowed) or their leading number, Null and empty as 0.
Decimal numberOf(const QVariant& v)
{
    // An invalid or Null variant adds nothing to a sum.
    if (!v.isValid() || v.isNull())
        return Decimal();
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return Decimal(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return Decimal::fromDouble(v.toDouble());
    case QMetaType::Bool:
        // True counts as -1 and false as 0, so summing a column of three true values gives -3.
        return Decimal(v.toBool() ? -1 : 0);
    default:
        break;
    }
    // Any other type, texts included, goes through its string form; a blank text counts as zero.
    const QString t = v.toString().trimmed();
    if (t.isEmpty())
        return Decimal();
    // An exact parse is tried first; Val() is used only for texts that are not a whole number,
    // such as one followed by other characters.
    if (auto d = Decimal::parse(t))
        return *d;
    return Val(t);
}

// Whether a control standing at this top is printed in a section instance of this height: what
// starts below the section's bottom is cut off with it (a layout sets a small height to leave out
// a block of controls on most instances); a rule lying on the bottom edge still prints.
bool withinSection(ReportControl::Kind kind, int top, int sectionHeight)
{
    // With a section height of 300, a rule at top 300 still prints, but a field at top 300 is cut
    // off.
    return kind == ReportControl::Kind::Line ? top <= sectionHeight : top < sectionHeight;
}

QString plainNumber(const Decimal& d, const QString& pattern)
{
    // Without a pattern, the normalized decimal's own text is shown.
    return pattern.isEmpty() ? d.normalized().toString() : formatNumber(d, pattern);
}

} // namespace

// ======================================================================================
// Controls

ReportControl::ReportControl(ReportSection* section, Kind kind, const QString& name)
    : m_section(section),
      m_kind(kind),
      m_name(name),
      m_font(section->report().defaultFont())
{
}

// Each setter below returns the control so calls can be chained on the reference that the
// section's add methods return.
ReportControl::~ReportControl() = default;

// Only name, size and bold are replaced; italic and underline keep their current values.
ReportControl& ReportControl::font(const QString& name, double size, bool bold)
{
    m_font.name = name;
    m_font.size = size;
    m_font.bold = bold;
    return *this;
}

ReportControl& ReportControl::fontSize(double size)
{
    m_font.size = size;
    return *this;
}

ReportControl& ReportControl::bold(bool on)
{
    m_font.bold = on;
    return *this;
}

ReportControl& ReportControl::italic(bool on)
{
    m_font.italic = on;
    return *this;
}

ReportControl& ReportControl::underline(bool on)
{
    m_font.underline = on;
    return *this;
}

ReportControl& ReportControl::align(TextAlign a)
{
    m_align = a;
    return *this;
}

ReportControl& ReportControl::valign(TextVAlign v)
{
    m_valign = v;
    return *this;
}

ReportControl& ReportControl::format(const QString& pattern)
{
    m_format = pattern;
    return *this;
}

// Binding by name clears any bound position, so only one binding is in force; resolve() turns it
// into m_column when a layout begins.
ReportControl& ReportControl::bind(const QString& column)
{
    m_bindName = column;
    m_bindPosition = -1;
    return *this;
}

// Binding by position clears the bound name; resolveColumn() returns the position without checking
// it.
ReportControl& ReportControl::bind(int position)
{
    m_bindName.clear();
    m_bindPosition = position;
    return *this;
}

ReportControl& ReportControl::multiLine(bool on)
{
    m_multiLine = on;
    return *this;
}

// Growing implies wrapping, and the section is flagged so that measure() looks at its controls;
// switching the option off leaves the section's flag set.
ReportControl& ReportControl::canGrow(bool on)
{
    m_canGrow = on;
    if (on) {
        m_multiLine = true;
        m_section->m_mayGrow = true;
    }
    return *this;
}

// Sums the named column per detail row; the name is resolved to a column in resolve() and
// overwrites m_column.
ReportControl& ReportControl::sum(const QString& column, SummaryScope scope)
{
    m_summary = Summary::Sum;
    m_scope = scope;
    m_sourceName = column;
    m_sourcePosition = -1;
    m_sourceIsControl = false;
    return *this;
}

ReportControl& ReportControl::sum(int position, SummaryScope scope)
{
    m_summary = Summary::Sum;
    m_scope = scope;
    m_sourceName.clear();
    m_sourcePosition = position;
    m_sourceIsControl = false;
    return *this;
}

// The source is another control, looked up by name in resolve(), which throws ReportError when no
// control has that name; each detail row adds its displayed value.
ReportControl& ReportControl::sumOfControl(const QString& control, SummaryScope scope)
{
    m_summary = Summary::Sum;
    m_scope = scope;
    m_sourceName = control;
    m_sourcePosition = -1;
    m_sourceIsControl = true;
    return *this;
}

// Count adds one for each detail row, whatever the values, because accumulate() increments every
// summary's count.
ReportControl& ReportControl::count(SummaryScope scope)
{
    m_summary = Summary::Count;
    m_scope = scope;
    return *this;
}

// The pattern may hold {page}, which displayText() replaces with the current page number; a
// {pages} left in the text marks the item as needing the page count.
ReportControl& ReportControl::pageText(const QString& pattern)
{
    m_pageText = pattern;
    return *this;
}

// Sets the stroke for lines and boxes; text items always get pen width 15 in render().
ReportControl& ReportControl::pen(int widthTwips, LineStyle style)
{
    m_penWidth = widthTwips;
    m_lineStyle = style;
    return *this;
}

ReportControl& ReportControl::hidden(bool on)
{
    m_visible = !on;
    return *this;
}

// An explicit text wins over the bound value until the next bindControls() call (unless it keeps
// texts) or setValue().
void ReportControl::setText(const QString& text)
{
    m_text = text;
    m_explicitText = true;
}

// A given value cancels any pending row read, so the row is not read over it later.
void ReportControl::setValue(const QVariant& value)
{
    m_value = value;
    m_pendingRow = -1;
    m_explicitText = false;
}

// Reads the bound cell lazily: bindControls() only records the row, and the first read fetches it
// and clears the pending mark. keepBoundValues() calls this to pin values before the rows are
// replaced.
const QVariant& ReportControl::boundValue() const
{
    if (m_pendingRow >= 0) {
        m_value = m_section->report().m_rows.value(m_column, m_pendingRow);
        m_pendingRow = -1;
    }
    return m_value;
}

// A sum is returned as its normalized text and a count as an integer; numberOf() reads either back
// as a number when another control sums this one.
QVariant ReportControl::value() const
{
    if (m_summary == Summary::Sum)
        return m_sum.normalized().toString();
    if (m_summary == Summary::Count)
        return m_count;
    if (m_kind == Kind::Label || m_explicitText)
        return m_text;
    return boundValue();
}

QString ReportControl::text() const
{
    return displayText(m_section->report().pageNumber());
}

// Priority: label text, then nothing for rules, boxes and sub-reports, then explicit text, page
// text, sum, count, and finally the bound value with or without its format.
QString ReportControl::displayText(int pageNumber) const
{
    if (m_kind == Kind::Label)
        return m_text;
    if (m_kind != Kind::Field)
        return QString();
    if (m_explicitText)
        return m_text;
    if (!m_pageText.isEmpty()) {
        // The pattern that is only the page number skips the replace. For example, "Page {page} of
        // {pages}" on page 3 gives "Page 3 of {pages}".
        if (m_pageText == kPageOnly)
            return QString::number(pageNumber);
        QString t = m_pageText;
        return t.replace(QStringLiteral("{page}"), QString::number(pageNumber));
    }
    if (m_summary == Summary::Sum)
        return plainNumber(m_sum, m_format);
    if (m_summary == Summary::Count)
        return plainNumber(Decimal(m_count), m_format);
    // Unformatted, the row's text is taken directly, so the cell is never turned into a QVariant.
    if (m_pendingRow >= 0 && m_format.isEmpty()) // as textOf() gives the value, without reading it first
        return m_section->report().m_rows.text(m_column, m_pendingRow);
    return m_format.isEmpty() ? textOf(boundValue()) : formatValue(boundValue(), m_format);
}

// Gives the same text as displayText() but writes it into out, reusing out's buffer; render()
// passes the text of an item kept from an earlier instance.
void ReportControl::displayTextInto(int pageNumber, QString& out) const
{
    if (m_kind == Kind::Label || (m_kind == Kind::Field && m_explicitText)) {
        share(out, m_text); // the very text given: left as it is when it holds it already
    } else if (m_kind == Kind::Field && m_pageText.isEmpty() && m_summary == Summary::None && m_pendingRow >= 0
               && m_format.isEmpty()) {
        // Unformatted bound cell: its text is copied straight into out.
        m_section->report().m_rows.textInto(m_column, m_pendingRow, out);
    } else if (m_kind == Kind::Field && m_pageText.isEmpty() && m_summary == Summary::None && m_pendingRow >= 0
               && m_section->report().m_rows.isText(m_column, m_pendingRow)) {
        // A text through its format (a date through its mask): as formatValue() formats the text
        // value, read without making the value first, formatted in the text's own room.
        m_section->report().m_rows.textInto(m_column, m_pendingRow, out);
        // When the in-place format does not succeed, the text is emptied, and render() then draws
        // nothing for the item.
        if (!formatTextInPlace(out, m_format))
            out.resize(0);
    } else if (m_kind == Kind::Field && !m_explicitText && m_pageText == kPageOnly) {
        // setNum writes the digits into out's existing buffer.
        out.setNum(pageNumber); // the page number alone, in the text's own room
    } else if (m_kind == Kind::Field && m_pageText.isEmpty() && m_summary == Summary::None && m_pendingRow >= 0) {
        // A non-text cell with a format, such as a number, is formatted directly into out.
        formatValueInto(boundValue(), m_format, out); // a number through its format, in the text's own room
    } else {
        // Every remaining case (sums, counts, page patterns with other text, values set with
        // setValue) falls back to displayText().
        out = displayText(pageNumber);
    }
}

// True only for a bound field whose pending row holds Null in its column; render() uses it to skip
// formatted fields with no value.
bool ReportControl::showsNull() const
{
    // Null is shown as the empty text through any format.
    return m_kind == Kind::Field && m_pendingRow >= 0 && !m_explicitText && m_pageText.isEmpty()
           && m_summary == Summary::None && m_section->report().m_rows.isNull(m_column, m_pendingRow);
}

// Geometry is stored as given; lines use width or height 0, and widths or heights can be negative
// when the end point lies before the start point.
void ReportControl::setGeometry(int left, int top, int width, int height)
{
    m_left = left;
    m_top = top;
    m_width = width;
    m_height = height;
}

// The control takes ownership of the sub-report; measure() lays it out as an embedded report in
// each instance of the section.
void ReportControl::setSubReport(std::unique_ptr<Report> report)
{
    m_sub = std::move(report);
}

// ======================================================================================
// Sections and groups

ReportSection::ReportSection(Report* report, Kind kind, const QString& name, int level)
    : m_report(report),
      m_kind(kind),
      m_name(name),
      m_level(level)
{
}

// Sections own their controls through unique_ptr, so the pointers held in the report's name map
// stay valid for as long as the section exists.
ReportSection::~ReportSection() = default;

// Creates a control owned by this section and returns a reference for chaining. A sub-report
// always makes the section measurable for growth.
ReportControl& ReportSection::add(
    ReportControl::Kind kind, const QString& name, int left, int top, int width, int height)
{
    auto control = std::unique_ptr<ReportControl>(new ReportControl(this, kind, name));
    control->setGeometry(left, top, width, height);
    ReportControl& ref = *control;
    m_controls.push_back(std::move(control));
    if (kind == ReportControl::Kind::SubReport)
        m_mayGrow = true;
    if (!name.isEmpty()) {
        // Named controls are registered with the report and the report's lookup cache is cleared,
        // so a name remembered earlier as missing is found from now on.
        m_report->m_controls.insert(name, &ref);
        m_report->m_controlNames.clear();
    }
    return ref;
}

ReportControl& ReportSection::label(const QString& name, const QString& text, int left, int top, int width, int height)
{
    ReportControl& c = add(ReportControl::Kind::Label, name, left, top, width, height);
    // The text is stored directly rather than through setText(); a label shows m_text whatever the
    // explicit flag.
    c.m_text = text;
    return c;
}

ReportControl& ReportSection::field(const QString& name, int left, int top, int width, int height)
{
    return add(ReportControl::Kind::Field, name, left, top, width, height);
}

ReportControl& ReportSection::hline(int x1, int y, int x2, const QString& name)
{
    // A horizontal rule has height 0 and a width running from x1 to x2.
    return add(ReportControl::Kind::Line, name, x1, y, x2 - x1, 0);
}

ReportControl& ReportSection::vline(int x, int y1, int y2, const QString& name)
{
    // A vertical rule has width 0; render() clips its height so it ends at the bottom of its
    // section instance.
    return add(ReportControl::Kind::Line, name, x, y1, 0, y2 - y1);
}

ReportControl& ReportSection::line(int x1, int y1, int x2, int y2, const QString& name)
{
    return add(ReportControl::Kind::Line, name, x1, y1, x2 - x1, y2 - y1);
}

ReportControl& ReportSection::box(int left, int top, int width, int height, const QString& name)
{
    return add(ReportControl::Kind::Box, name, left, top, width, height);
}

ReportControl& ReportSection::doubleRule(int x1, int y, int x2, const QString& name)
{
    ReportControl& c = add(ReportControl::Kind::Line, name, x1, y, x2 - x1, 0);
    // render() draws this line twice, the second copy kDoubleRuleGap lower.
    c.m_doubleRule = true;
    return c;
}

ReportControl& ReportSection::subReport(const QString& name, int left, int top, int width, int height)
{
    return add(ReportControl::Kind::SubReport, name, left, top, width, height);
}

ReportSection& ReportSection::setColumns(int count)
{
    // Counts below 1 become 1; only the detail section is laid out in columns (see emitSection()).
    m_columns = std::max(1, count);
    return *this;
}

ReportSection& ReportSection::setHeight(int height)
{
    // A negative height becomes 0. A zero-height section prints no controls (withinSection()) and
    // never counts as body placed on a page.
    m_height = std::max(0, height);
    return *this;
}

ReportSection& ReportSection::setVisible(bool visible)
{
    m_visible = visible;
    return *this;
}

ReportSection& ReportSection::setNewPageBefore(bool on)
{
    m_newPageBefore = on;
    return *this;
}

ReportSection& ReportSection::setNewPageAfter(bool on)
{
    m_newPageAfter = on;
    return *this;
}

ReportControl* ReportSection::findControl(const QString& name) const
{
    // Linear search in insertion order; the first control with the name wins.
    for (const auto& c : m_controls)
        if (c->name() == name)
            return c.get();
    return nullptr;
}

ReportControl& ReportSection::control(const QString& name) const
{
    if (ReportControl* c = findControl(name))
        return *c;
    // Throws ReportError naming the section and the missing control.
    throw ReportError(QStringLiteral("%1 沒有控制項「%2」").arg(m_name, name));
}

// Breaking on a name clears any break position; a group with neither a name nor a position
// resolves to break column -1 and never breaks between rows.
ReportGroup& ReportGroup::breakOn(const QString& column)
{
    m_breakName = column;
    m_breakPosition = -1;
    return *this;
}

ReportGroup& ReportGroup::breakOn(int position)
{
    m_breakName.clear();
    m_breakPosition = position;
    return *this;
}

// A repeating header is emitted again at the top of every page that starts while its group is
// open.
ReportGroup& ReportGroup::repeatHeader(bool on)
{
    m_repeat = on;
    return *this;
}

// ======================================================================================
// Report

Report::Report(const QString& name) : m_name(name)
{
    // The built-in sections have group level -1, which resetSummaries() treats as outside any
    // group.
    m_pageHeader.reset(new ReportSection(
        this, ReportSection::Kind::PageHeader, sectionDefaultName(ReportSection::Kind::PageHeader), -1));
    m_pageFooter.reset(new ReportSection(
        this, ReportSection::Kind::PageFooter, sectionDefaultName(ReportSection::Kind::PageFooter), -1));
    m_detail.reset(
        new ReportSection(this, ReportSection::Kind::Detail, sectionDefaultName(ReportSection::Kind::Detail), -1));
}

Report::~Report() = default;

// Groups are nested in the order they are added: the first is the outermost, level 0.
ReportGroup& Report::addGroup(const QString& headerName, const QString& footerName)
{
    auto g = std::make_unique<ReportGroup>();
    // The level is the number of groups already present, so the second group added gets level 1
    // and default names GroupHeader2 and GroupFooter2.
    g->m_level = groupCount();
    const QString n = QString::number(g->m_level + 1);
    g->m_header.reset(new ReportSection(this, ReportSection::Kind::GroupHeader,
        headerName.isEmpty() ? QStringLiteral("GroupHeader") + n : headerName, g->m_level));
    g->m_footer.reset(new ReportSection(this, ReportSection::Kind::GroupFooter,
        footerName.isEmpty() ? QStringLiteral("GroupFooter") + n : footerName, g->m_level));
    m_groups.push_back(std::move(g));
    return *m_groups.back();
}

// Controls copy the default font when they are created, so this affects only controls added
// afterwards.
void Report::setDefaultFont(const QString& name, double size, bool bold)
{
    m_defaultFont.name = name;
    m_defaultFont.size = size;
    m_defaultFont.bold = bold;
}

// The query only takes effect when begin() opens the rows; array data given before it stops being
// used.
void Report::setQuery(const QString& sql, const QVariantList& params)
{
    m_sql = sql;
    m_params = params;
    m_arrayFed = false;
}

// Forces each control's pending row read now, while m_rows still holds that row, so a value read
// later does not come from replacement rows at the same index.
void Report::keepBoundValues()
{
    for (ReportSection* s : {m_pageHeader.get(), m_pageFooter.get(), m_detail.get()})
        for (const auto& c : s->m_controls)
            c->boundValue();
    for (const auto& g : m_groups)
        for (ReportSection* s : {g->m_header.get(), g->m_footer.get()})
            for (const auto& c : s->m_controls)
                c->boundValue();
}

// Existing bound values are pinned before the rows are replaced; the query text and parameters are
// cleared so the given rows are the ones used.
void Report::setData(ReportRows rows)
{
    keepBoundValues();
    m_rows = std::move(rows);
    m_arrayFed = true;
    m_sql.clear();
    m_params.clear();
}

void Report::setData(const Rows& rows)
{
    // Row-major rows are wrapped in ReportRows; the next overload takes one vector per field
    // instead.
    setData(ReportRows(rows));
}

void Report::setData(const std::vector<std::vector<QVariant>>& fieldMajor)
{
    setData(ReportRows::fromFieldMajor(fieldMajor));
}

QVariant Report::value(const QString& column, int row) const
{
    const int f = m_rows.fieldIndex(column);
    return m_rows.value(f, row);
}

QVariant Report::value(int position, int row) const
{
    return m_rows.value(position, row);
}

// Uses the row the engine is currently laying out (m_rowIndex), which group footers set to the
// last row of the ended group.
QVariant Report::value(const QString& column) const
{
    return value(column, m_rowIndex);
}

QVariant Report::value(int position) const
{
    return value(position, m_rowIndex);
}

QString Report::text(const QString& column) const
{
    return m_rows.text(m_rows.fieldIndex(column), m_rowIndex);
}

QString Report::text(int position) const
{
    return m_rows.text(position, m_rowIndex);
}

QString Report::text(const QString& column, int row) const
{
    return m_rows.text(m_rows.fieldIndex(column), row);
}

QString Report::text(int position, int row) const
{
    return m_rows.text(position, row);
}

// Compares the current row with the one before it by their text; it is always false on the first
// row.
bool Report::sameAsRowBefore(const QString& column) const
{
    return m_rowIndex > 0 && m_rows.sameText(m_rows.fieldIndex(column), m_rowIndex, m_rowIndex - 1);
}

// Lookups are cached in m_controlNames, misses included (a stored null pointer), which is why
// ReportSection::add() clears the cache.
ReportControl* Report::findControl(const QString& name) const
{
    if (ReportControl* const* known = m_controlNames.find(name))
        return *known;
    ReportControl* c = m_controls.value(name, nullptr);
    m_controlNames.remember(name, c);
    return c;
}

ReportControl& Report::control(const QString& name) const
{
    if (ReportControl* c = findControl(name))
        return *c;
    // Throws ReportError naming the report and the missing control.
    throw ReportError(QStringLiteral("報表 %1 沒有控制項「%2」").arg(m_name, name));
}

// Searches the page header, page footer and detail first, then each group's header and footer in
// level order; the first section with the name wins.
ReportSection* Report::findSection(const QString& name) const
{
    for (ReportSection* s : {m_pageHeader.get(), m_pageFooter.get(), m_detail.get()})
        if (s->name() == name)
            return s;
    for (const auto& g : m_groups) {
        if (g->m_header->name() == name)
            return g->m_header.get();
        if (g->m_footer->name() == name)
            return g->m_footer.get();
    }
    return nullptr;
}

// Runs onInitialize only on the first layout of this report; later runs skip it.
void Report::initialize()
{
    if (m_initialized)
        return;
    m_initialized = true;
    if (onInitialize)
        onInitialize();
}

// ======================================================================================
// The layout engine: walks the rows, formats each section instance once and places it.

class ReportEngine : public PageSource {
public:
    // embedded: a sub-report laid out in one continuous band of the given width.
    ReportEngine(Report& report, bool embedded, int width) : r(report), m_embedded(embedded), m_width(width) {}
    // A layout given up before its end holds no statement open.
    ~ReportEngine() override
    {
        // An engine that did not reach end() stops the row reader, so a statement opened by
        // begin() is not left open.
        if (!m_ended)
            r.m_rows.stopReading();
    }

    // Reads the rows and begins; then each step lays out one row (the last one ends the report).
    std::shared_ptr<PageModel> begin();
    // Lays out one row per call and returns false once end() has run; begin() must have been
    // called first.
    bool layOutStep() override;
    // Runs the whole layout in one call; this is how embedded sub-reports are laid out during
    // measure().
    std::shared_ptr<PageModel> run()
    {
        auto model = begin();
        while (layOutStep()) {
        }
        return model;
    }

    // The content of an embedded run: its items relative to its top-left corner and its height.
    std::span<PageItem> content() { return {m_items.data(), m_itemCount}; }
    // m_y is the bottom of the last placed content relative to the band's top, since an embedded
    // run starts at 0.
    int contentHeight() const { return m_y; }

private:
    // The top and height a control takes in one instance after growth.
    struct Geometry {
        int top, height;
    };
    // One section instance as it will be drawn.
    struct Instance {
        // Starts as the section's designed height; measure() raises it when controls grow.
        int height = 0;
        std::vector<Geometry> geometry; // per control; empty: as designed
        std::vector<std::unique_ptr<ReportEngine>> subs; // per control; laid-out sub-reports
    };

    void resolve();
    int resolveColumn(const QString& name, int position, const QString& what) const;
    void collectSections();
    int breakLevel(int row) const;

    void emitSection(ReportSection& s, bool repeated);
    void emitGroupHeader(int level);
    void emitGroupFooter(int level);
    void bindControls(ReportSection& s, bool keepTexts = false);
    Instance measure(ReportSection& s);
    void render(ReportSection& s, Instance& inst, int ox, int oy);
    PageItem& nextItem();
    void accumulate();
    void resetSummaries(SummaryScope scope, int level = -1);
    void startPage();
    void finishPage();
    void newPage();
    void closeColumnRow();
    void snapshotPageHeader();
    int bodyWidth() const;
    // Hands the items of a section instance to the page (an embedded run keeps them).
    void place(const void* key, int ox, int oy, bool atFront = false);
    void end();

    // The report being laid out; the engine writes its row index, page number and rows directly.
    Report& r;
    // Embedded runs have no PageModel and no pages; their items collect in m_items.
    bool m_embedded;
    int m_width;
    // Null in an embedded run, so every use of it is guarded by !m_embedded.
    std::shared_ptr<PageModel> m_model;
    // All sections in fixed order: page header, page footer, detail, then each group's header and
    // footer.
    std::vector<ReportSection*> m_sections;
    // Every control with a sum or count, found by resolve(); reset by scope and fed by
    // accumulate().
    std::vector<ReportControl*> m_summaries;
    // Which groups are open; startPage() repeats the headers of open groups that ask for it.
    std::vector<bool> m_groupOpen;
    bool m_pageOpen = false;
    // True once a non-repeated section with height has been placed on the current page; breaks are
    // taken only then, so an oversized section is placed on a fresh page instead of starting empty
    // pages forever.
    bool m_bodyPlaced = false;
    // Set by a new-page-after or a one-off break request; the next section that has height starts
    // a new page.
    bool m_pendingBreak = false;
    // True while startPage() emits repeated group headers, which are then neither paged nor
    // counted as body.
    bool m_inPageStart = false;
    // The page header's room is reserved at page start, but it is rendered only after the first
    // detail (or at page end) so it can show that row's values.
    bool m_headerPending = false;
    int m_headerTop = 0;
    int m_y = 0;
    // Lowest y the body may reach: page height minus bottom margin minus the page footer's
    // designed height.
    int m_bodyBottom = 0;
    int m_left = 0;
    // Multi-column detail: the column the next instance goes into, the top of the current column
    // row, and the tallest instance in it.
    int m_colIndex = 0;
    int m_rowTop = 0;
    int m_rowHeight = 0;
    // Neither a query nor array data: layOutStep() emits the detail once with no row.
    bool m_dataless = false;
    int m_row = 0;      // the next row to lay out
    bool m_ended = false;
    // Read-ahead is done once a row beyond the read-ahead target was found missing.
    bool m_allRead = false;
    int m_readAhead = 0;
    // The items of the instance being drawn (an embedded run: its whole content), the first
    // m_itemCount of m_items. The items are kept from one instance to the next and filled in again:
    // an item made by the same control as before keeps its names without copying them.
    std::vector<PageItem> m_items;
    size_t m_itemCount = 0;
    std::vector<PageItem> m_spareItems; // kept from a sub-report's run for the next one
    // Each section's items kept for its next instance (a paged run): the item a control made the
    // last time is mostly its own again, whatever other sections printed in between.
    std::vector<std::pair<const void*, std::vector<PageItem>>> m_sectionItems;
    // Finds the kept items of one section, adding an empty entry the first time a section is seen.
    std::vector<PageItem>& itemsKeptFor(const void* key);
    // Reused scratch vectors, so measuring a growing section does not allocate each time.
    std::vector<int> m_delta, m_shift; // room for measuring a section that grows
    std::vector<size_t> m_grown;
};

namespace {

// Copies a font field by field; the name goes through share(), so an unchanged name keeps its
// buffer.
void shareFont(ReportFont& to, const ReportFont& from)
{
    share(to.name, from.name);
    to.size = from.size;
    to.bold = from.bold;
    to.italic = from.italic;
    to.underline = from.underline;
}

// A default-constructed font given to rules and boxes so their items do not keep a stale font from
// earlier use.
const ReportFont& plainFont()
{
    static const ReportFont font;
    return font;
}

} // namespace

std::vector<PageItem>& ReportEngine::itemsKeptFor(const void* key)
{
    for (auto& [section, items] : m_sectionItems)
        if (section == key)
            return items;
    return m_sectionItems.emplace_back(key, std::vector<PageItem>()).second;
}

// Hands out the next slot, reusing an item kept from an earlier instance when there is one; the
// vector grows only when every slot is in use.
PageItem& ReportEngine::nextItem()
{
    if (m_itemCount == m_items.size())
        m_items.emplace_back();
    return m_items[m_itemCount++];
}

void ReportEngine::collectSections()
{
    // Group sections follow the built-in ones in level order; resolve() walks this list.
    m_sections = {r.m_pageHeader.get(), r.m_pageFooter.get(), r.m_detail.get()};
    for (const auto& g : r.m_groups) {
        m_sections.push_back(g->m_header.get());
        m_sections.push_back(g->m_footer.get());
    }
}

// A name is looked up in the rows' fields; an unknown name throws only when the rows have fields,
// so a report with no fields resolves to -1 quietly. A position is returned unchecked.
int ReportEngine::resolveColumn(const QString& name, int position, const QString& what) const
{
    if (!name.isEmpty()) {
        const int f = r.m_rows.fieldIndex(name);
        if (f < 0 && r.m_rows.fieldCount() > 0)
            throw ReportError(QStringLiteral("報表 %1 的%2找不到欄位「%3」").arg(r.name(), what, name));
        return f;
    }
    return position;
}

void ReportEngine::resolve()
{
    m_summaries.clear();
    for (ReportSection* s : m_sections) {
        for (const auto& c : s->m_controls) {
            if (!c->m_bindName.isEmpty() || c->m_bindPosition >= 0)
                c->m_column = resolveColumn(c->m_bindName, c->m_bindPosition, c->name());
            if (c->m_summary == ReportControl::Summary::None)
                continue;
            if (c->m_summary == ReportControl::Summary::Sum) {
                if (c->m_sourceIsControl) {
                    // A sum of a control keeps a pointer to its source; the source is found
                    // through the report's name lookup.
                    c->m_sourceControl = r.findControl(c->m_sourceName);
                    if (!c->m_sourceControl)
                        throw ReportError(QStringLiteral("報表 %1 沒有控制項「%2」").arg(r.name(), c->m_sourceName));
                } else {
                    c->m_column = resolveColumn(c->m_sourceName, c->m_sourcePosition, c->name());
                }
            }
            m_summaries.push_back(c.get());
        }
    }
    // Groups with no break column get -1 and never break between rows.
    for (const auto& g : r.m_groups)
        g->m_breakColumn = (g->m_breakName.isEmpty() && g->m_breakPosition < 0)
                               ? -1
                               : resolveColumn(g->m_breakName, g->m_breakPosition, g->m_header->name());
}

// Returns the outermost group level whose break column text differs from the row before, or the
// group count when none do. With groups [Region, City], a row whose city changes but region does
// not gives 1.
int ReportEngine::breakLevel(int row) const
{
    const int groups = r.groupCount();
    if (row == 0)
        return 0;
    for (int level = 0; level < groups; ++level) {
        const ReportGroup& g = *r.m_groups[level];
        // Break columns outside the field range are ignored, so such a group never breaks.
        if (g.m_breakColumn >= 0 && g.m_breakColumn < r.m_rows.fieldCount()
            && !r.m_rows.sameText(g.m_breakColumn, row, row - 1))
            return level;
    }
    return groups;
}

// Must run before layOutStep(). It pins old bound values, opens the rows, resets the row index and
// page number, and resolves bindings after onReportStart so bindings or data that handler sets are
// used.
std::shared_ptr<PageModel> ReportEngine::begin()
{
    r.initialize();
    r.keepBoundValues();
    if (r.hasQuery()) {
        // A query is run afresh on every layout; array data is reused, and with neither the rows
        // are emptied.
        r.m_rows = ReportRows::open(r.m_sql, r.m_params);
    } else if (!r.m_arrayFed) {
        r.m_rows = ReportRows();
    }
    m_dataless = !r.hasQuery() && !r.m_arrayFed;
    collectSections();
    r.m_rowIndex = 0;
    r.m_pageNumber = 0;
    if (r.onReportStart)
        r.onReportStart();
    resolve();

    if (m_embedded) {
        // A band within its parent's page: it has no pages of its own.
        m_pageOpen = true;
        m_left = 0;
    } else {
        // Paper, orientation and margins are copied to the model once; bodyWidth() and the page
        // calls read them from there.
        m_model = std::make_shared<PageModel>();
        const PageSetup& ps = r.m_pageSetup;
        m_model->reportName = r.name();
        m_model->title = r.title();
        m_model->paperCode = ps.paperSize();
        m_model->orientation = ps.orientation;
        m_model->pageWidth = ps.pageWidth();
        m_model->pageHeight = ps.pageHeight();
        m_model->leftMargin = ps.leftMargin;
        m_model->topMargin = ps.topMargin;
        m_model->rightMargin = ps.rightMargin;
        m_model->bottomMargin = ps.bottomMargin;
        m_left = ps.leftMargin;
    }

    // Report scope clears every summary, whatever its own scope.
    resetSummaries(SummaryScope::Report);
    m_groupOpen.assign(r.groupCount(), false);
    m_row = 0;
    m_ended = false;
    return m_model;
}

bool ReportEngine::layOutStep()
{
    if (m_ended)
        return false;
    // Read-ahead starts only after the first page, so that page is not delayed by the read.
    if (!m_allRead && !m_embedded && m_model->pagesLaidOut() > 0) {
        // The first page is out: the other rows are read well ahead of the layout, so that the
        // database is let go long before the last page is laid out.
        m_readAhead = std::max(m_readAhead, m_row) + kReadAhead;
        m_allRead = !r.m_rows.hasRecord(m_readAhead);
    }
    const int groups = r.groupCount();
    // A dataless report emits its detail exactly once, at row 0.
    if (m_dataless ? m_row == 0 : r.m_rows.hasRecord(m_row)) {
        const int i = m_row++;
        r.m_rowIndex = i;
        const int level = breakLevel(i);
        if (i > 0 && level < groups) {
            // Footers are emitted innermost first with the row index on the previous row, so they
            // show the last row of the group they close.
            r.m_rowIndex = i - 1;
            for (int l = groups - 1; l >= level; --l)
                emitGroupFooter(l);
            r.m_rowIndex = i;
        }
        // Row 0 opens every group; a later row reopens only the groups from its break level
        // inward.
        for (int l = (i == 0 ? 0 : level); l < groups; ++l)
            emitGroupHeader(l);
        emitSection(*r.m_detail, false);
        return true;
    }
    end();
    return false;
}

// Closes every group, ends the last page and fires onReportEnd; layOutStep() calls it when the
// rows run out.
void ReportEngine::end()
{
    m_ended = true;
    const int groups = r.groupCount();
    const int n = m_row;
    // With rows, every footer shows the last row.
    if (n > 0) {
        r.m_rowIndex = n - 1;
        for (int l = groups - 1; l >= 0; --l)
            emitGroupFooter(l);
    } else {
        // No rows: the groups that span the whole report still open and close it.
        int spanning = 0;
        // Only the leading groups with no break column count. For groups [none, Region] the first
        // header and footer print and Region's do not.
        while (spanning < groups && r.m_groups[spanning]->m_breakColumn < 0)
            ++spanning;
        for (int l = 0; l < spanning; ++l)
            emitGroupHeader(l);
        for (int l = spanning - 1; l >= 0; --l)
            emitGroupFooter(l);
    }
    if (m_embedded) {
        // Closing a partly filled column row makes contentHeight() include its tallest instance.
        closeColumnRow();
    } else {
        if (m_pageOpen)
            finishPage();
        m_model->layoutEnded();
    }
    if (r.onReportEnd)
        r.onReportEnd();
}

// A paged run hands the drawn items to the model, then swaps so the drawn items go back into the
// section's kept slot and m_items gets back the vector render() took out. An embedded run keeps
// adding to m_items.
void ReportEngine::place(const void* key, int ox, int oy, bool atFront)
{
    if (m_embedded)
        return;
    m_model->addBlock(key, {m_items.data(), m_itemCount}, ox, oy, atFront);
    m_itemCount = 0;
    m_items.swap(itemsKeptFor(key)); // render() took them out
}

void ReportEngine::emitGroupHeader(int level)
{
    // The group is marked closed while its own header prints, so a page break taken for the header
    // does not repeat it; the group's summaries are cleared before the header.
    m_groupOpen[level] = false;
    resetSummaries(SummaryScope::Group, level);
    emitSection(*r.m_groups[level]->m_header, false);
    m_groupOpen[level] = true;
}

void ReportEngine::emitGroupFooter(int level)
{
    // The group stays open while its footer prints, so a page break taken for the footer repeats a
    // repeating header above it.
    emitSection(*r.m_groups[level]->m_footer, false);
    m_groupOpen[level] = false;
}

// Only fields bound to a resolved column with no summary get the current row. Explicit texts are
// cleared unless keepTexts is set, which the page header uses so texts set by its onFormat at page
// start survive.
void ReportEngine::bindControls(ReportSection& s, bool keepTexts)
{
    for (const auto& c : s.m_controls) {
        if (c->m_kind != ReportControl::Kind::Field || c->m_summary != ReportControl::Summary::None || c->m_column < 0
            || (c->m_bindName.isEmpty() && c->m_bindPosition < 0))
            continue;
        c->m_pendingRow = r.m_rowIndex;
        if (!keepTexts)
            c->m_explicitText = false;
    }
}

void ReportEngine::resetSummaries(SummaryScope scope, int level)
{
    const int innermost = r.groupCount() - 1;
    for (ReportControl* c : m_summaries) {
        const ReportSection::Kind kind = c->m_section->kind();
        SummaryScope effective = c->m_scope;
        int cLevel = c->m_section->groupLevel();
        // Auto takes its scope from the section: group sections reset per group, page sections per
        // page, and the detail per report.
        if (effective == SummaryScope::Auto) {
            if (kind == ReportSection::Kind::GroupHeader || kind == ReportSection::Kind::GroupFooter)
                effective = SummaryScope::Group;
            else if (kind == ReportSection::Kind::PageHeader || kind == ReportSection::Kind::PageFooter)
                effective = SummaryScope::Page;
            else
                effective = SummaryScope::Report;
        }
        // A group-scoped summary outside a group section belongs to the innermost group; with no
        // groups, innermost is -1 and the summary falls back to Report scope.
        if (effective == SummaryScope::Group && cLevel < 0)
            cLevel = innermost;
        if (effective == SummaryScope::Group && cLevel < 0)
            effective = SummaryScope::Report;
        // A group reset matches only summaries of that level; for example, a count in group 1's
        // footer is cleared by emitGroupHeader(1) and not by emitGroupHeader(0).
        const bool match = effective == scope && (scope != SummaryScope::Group || cLevel == level);
        if (scope == SummaryScope::Report || match) {
            c->m_sum = Decimal();
            c->m_count = 0;
        }
    }
}

void ReportEngine::accumulate()
{
    for (ReportControl* c : m_summaries) {
        // Every summary is counted, sums included; a count control shows this number.
        ++c->m_count;
        if (c->m_summary != ReportControl::Summary::Sum)
            continue;
        if (c->m_sourceIsControl) {
            ReportControl* src = c->m_sourceControl;
            // A source control is read after the detail's handlers have run, so values they set
            // are summed; a sum control used as a source yields its normalized text, which
            // numberOf() parses back.
            c->m_sum += (src->m_explicitText || src->m_kind == ReportControl::Kind::Label) ? numberOf(src->m_text)
                                                                                           : numberOf(src->value());
        } else if (c->m_column >= 0 && !r.m_rows.isNull(c->m_column, r.m_rowIndex)) {
            c->m_sum += numberOf(r.m_rows.value(c->m_column, r.m_rowIndex));
        }
    }
}

// An explicit print width wins; otherwise an embedded run uses its band width and a paged run the
// page width between the margins.
int ReportEngine::bodyWidth() const
{
    if (r.m_printWidth > 0)
        return r.m_printWidth;
    if (m_embedded)
        return m_width;
    return m_model->pageWidth - m_model->leftMargin - m_model->rightMargin;
}

// Sections that cannot grow keep their designed layout, leaving geometry empty. Otherwise each
// visible control is checked for growth; sub-reports are laid out here in full and kept in the
// instance for render().
ReportEngine::Instance ReportEngine::measure(ReportSection& s)
{
    Instance inst;
    inst.height = s.m_height;
    if (!s.m_mayGrow)
        return inst;
    const auto& controls = s.m_controls;
    // Growth of each control that needs more room than designed.
    std::vector<int>& delta = m_delta;
    delta.clear();
    for (size_t i = 0; i < controls.size(); ++i) {
        ReportControl& c = *controls[i];
        if (!c.m_visible || !withinSection(c.m_kind, c.m_top, s.m_height))
            continue;
        int need = 0;
        if (c.m_kind == ReportControl::Kind::SubReport && c.m_sub) {
            if (inst.subs.empty())
                inst.subs.resize(controls.size());
            auto engine = std::make_unique<ReportEngine>(*c.m_sub, true, c.m_width);
            // The sub-report starts with the item vector left by the previous sub-report's run, so
            // its items are reused.
            engine->m_items = std::move(m_spareItems); // the items of the sub-report drawn before
            engine->run();
            // Growth is the band's content height beyond the control's designed height; a shorter
            // band does not shrink the control.
            need = engine->contentHeight() - c.m_height;
            inst.subs[i] = std::move(engine);
        } else if (c.m_kind == ReportControl::Kind::Field && c.m_canGrow) {
            // A growing field is measured with the text it will show on the current page.
            need = reportTextHeight(c.displayText(r.m_pageNumber), c.m_font, c.m_width) - c.m_height;
        }
        if (need > 0) {
            if (delta.empty())
                delta.assign(controls.size(), 0);
            delta[i] = need;
        }
    }
    // No control needed more room, so the instance stays as designed.
    if (delta.empty())
        return inst;

    // Controls below a grown control move down by its growth; lines and boxes that reach below its
    // bottom stretch with it.
    std::vector<size_t>& order = s.m_byTop; // the same as the last time, unless a control moved
    auto before = [&](size_t a, size_t b) {
        return controls[a]->m_top < controls[b]->m_top || (controls[a]->m_top == controls[b]->m_top && a < b);
    };
    // The cached top order is reused when it still covers every control and is still sorted;
    // otherwise it is rebuilt with ties broken by index.
    bool sorted = order.size() == controls.size();
    for (size_t k = 1; sorted && k < order.size(); ++k)
        sorted = before(order[k - 1], order[k]);
    if (!sorted) {
        order.resize(controls.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::sort(order.begin(), order.end(), before);
    }
    std::vector<int>& shift = m_shift;
    shift.assign(controls.size(), 0);
    std::vector<size_t>& grown = m_grown; // mostly one control (a sub-report) of many
    grown.clear();
    for (size_t g = 0; g < controls.size(); ++g)
        if (delta[g] > 0)
            grown.push_back(g);
    // The push at y is the largest total move (own shift plus growth) of any grown control that
    // ends at or above y. With a field at top 0, height 200 grown by 300, a control at top 250
    // moves down 300 and one at top 100 beside it does not move.
    auto pushAt = [&](int y) {
        int best = 0;
        for (size_t g : grown)
            if (controls[g]->m_top + controls[g]->m_height <= y)
                best = std::max(best, shift[g] + delta[g]);
        return best;
    };
    // Walking controls by top means a grown control's own shift is settled before controls below
    // it use it.
    for (size_t i : order)
        shift[i] = pushAt(controls[i]->m_top);
    inst.geometry.resize(controls.size());
    for (size_t i = 0; i < controls.size(); ++i) {
        const ReportControl& c = *controls[i];
        int top = c.m_top + shift[i];
        int height = c.m_height + delta[i];
        if (c.m_kind == ReportControl::Kind::Line || c.m_kind == ReportControl::Kind::Box) {
            // Lines and boxes keep their top shift but stretch with the push at their designed
            // bottom: a rule from 0 to 400 beside that field becomes 700 high.
            const int bottom = c.m_top + c.m_height + pushAt(c.m_top + c.m_height);
            height = bottom - top;
        }
        inst.geometry[i] = {top, height};
    }
    // The instance grows by the push at the section's bottom edge.
    inst.height = s.m_height + pushAt(s.m_height);
    return inst;
}

void ReportEngine::render(ReportSection& s, Instance& inst, int ox, int oy)
{
    // Paged runs draw into the section's kept items, which place() returns to its slot afterwards.
    if (!m_embedded)
        m_items.swap(itemsKeptFor(&s)); // the section's own items of its last instance; place() puts them back
    const auto& controls = s.m_controls;
    for (size_t i = 0; i < controls.size(); ++i) {
        ReportControl& c = *controls[i];
        if (!c.m_visible || !withinSection(c.m_kind, c.m_top, s.m_height))
            continue;
        const int top = inst.geometry.empty() ? c.m_top : inst.geometry[i].top;
        int height = inst.geometry.empty() ? c.m_height : inst.geometry[i].height;
        if (c.m_kind == ReportControl::Kind::Line && c.m_width == 0 && height > 0)
            height = std::min(height, inst.height - top); // a vertical rule ends with its section
        switch (c.m_kind) {
        case ReportControl::Kind::Label:
        case ReportControl::Kind::Field: {
            // A Null shows nothing through a format; read as it stands, it reads as the empty text
            // (left out below).
            if (!c.m_format.isEmpty() && c.showsNull())
                continue; // nothing to draw
            PageItem& item = nextItem();
            // The text goes into the kept item's buffer; an empty result is undone, so Null, blank
            // and failed formats draw nothing.
            c.displayTextInto(r.m_pageNumber, item.text);
            if (item.text.isEmpty()) {
                --m_itemCount; // nothing to draw
                continue;
            }
            item.kind = PageItem::Kind::Text;
            item.x = ox + c.m_left;
            item.y = oy + top;
            item.width = c.m_width;
            item.height = height;
            // The {pages} placeholder survives displayText(), so the model knows which items need
            // the total page count.
            item.needsPageCount = !c.m_pageText.isEmpty() && item.text.contains(QStringLiteral("{pages}"));
            shareFont(item.font, c.m_font);
            item.align = c.m_align;
            item.valign = c.m_valign;
            item.wrap = c.m_multiLine;
            item.penWidth = 15;
            item.lineStyle = LineStyle::Solid;
            share(item.control, c.m_name);
            share(item.section, s.m_name);
            break;
        }
        case ReportControl::Kind::Line:
        case ReportControl::Kind::Box: {
            // A double rule produces two items; every other line or box produces one.
            for (int rule = 0; rule < (c.m_doubleRule ? 2 : 1); ++rule) {
                PageItem& item = nextItem();
                item.kind = c.m_kind == ReportControl::Kind::Box ? PageItem::Kind::Box : PageItem::Kind::Line;
                item.x = ox + c.m_left;
                item.y = oy + top + (rule == 1 ? kDoubleRuleGap : 0);
                item.width = c.m_width;
                item.height = height;
                item.needsPageCount = false;
                item.text.clear();
                shareFont(item.font, plainFont());
                item.align = TextAlign::Left;
                item.valign = TextVAlign::Top;
                item.wrap = false;
                item.penWidth = c.m_penWidth;
                item.lineStyle = c.m_lineStyle;
                share(item.control, c.m_name);
                share(item.section, s.m_name);
            }
            break;
        }
        case ReportControl::Kind::SubReport: {
            // A sub-report with no laid-out engine in this instance (no sub-report set, or the
            // section was not measured for it) draws nothing.
            if (i >= inst.subs.size() || !inst.subs[i])
                break;
            ReportEngine& sub = *inst.subs[i];
            for (PageItem& from : sub.content()) {
                PageItem& item = nextItem();
                item.kind = from.kind;
                item.x = from.x + ox + c.m_left;
                item.y = from.y + oy + top;
                item.width = from.width;
                item.height = from.height;
                item.needsPageCount = from.needsPageCount;
                // The text is swapped out of the sub-report's item rather than copied, since that
                // item is not drawn again.
                std::swap(item.text, from.text);
                shareFont(item.font, from.font);
                item.align = from.align;
                item.valign = from.valign;
                item.wrap = from.wrap;
                item.penWidth = from.penWidth;
                item.lineStyle = from.lineStyle;
                share(item.control, from.control);
                share(item.section, from.section);
            }
            // The sub-report's item vector is kept as spare for the next sub-report run in
            // measure().
            m_spareItems = std::move(sub.m_items);
            break;
        }
        }
    }
}

// Ends the current row of detail columns: the body continues below its tallest instance.
void ReportEngine::closeColumnRow()
{
    if (m_colIndex > 0) {
        m_y = m_rowTop + m_rowHeight;
        m_colIndex = 0;
        m_rowHeight = 0;
    }
}

void ReportEngine::emitSection(ReportSection& s, bool repeated)
{
    const bool isDetail = s.m_kind == ReportSection::Kind::Detail;
    // Only the detail section uses columns. With 3 columns and a body width of 9000, the third
    // instance goes at x = 2 * 3000.
    const int columns = isDetail ? s.m_columns : 1;
    const bool nextColumn = columns > 1 && m_colIndex > 0;
    const bool paged = !m_embedded && !m_inPageStart;
    // Breaks known before the section is formatted come first, so that the new page's header is
    // formatted before the section.
    if (!m_embedded && !m_pageOpen)
        startPage();
    else if (paged && !nextColumn && m_bodyPlaced && s.m_visible && s.m_height > 0
             && (m_pendingBreak || s.m_newPageBefore))
        newPage();

    // One-off break requests are cleared before onFormat, so a handler sets them for this instance
    // only.
    s.m_breakOnce = false;
    s.m_breakBeforeOnce = false;
    bindControls(s);
    if (s.onFormat)
        s.onFormat();
    if (!s.m_visible)
        return;
    // Measuring after onFormat lets the handlers' texts and hiding decide the growth.
    Instance inst = measure(s);

    int x = 0;
    int top = m_y;
    if (nextColumn) {
        x = m_colIndex * (bodyWidth() / columns);
        top = m_rowTop;
    } else {
        closeColumnRow();
        // Once a section is measured, it also breaks when it does not fit above the body bottom,
        // unless nothing has been placed on the page yet.
        if (paged && m_bodyPlaced && inst.height > 0
            && (m_pendingBreak || s.m_newPageBefore || s.m_breakBeforeOnce || m_y + inst.height > m_bodyBottom))
            newPage();
        top = m_y;
    }
    if (s.onBeforePrint)
        s.onBeforePrint();
    // Totals are accumulated after the handlers and before rendering, so a detail instance's
    // summaries include its own row.
    if (isDetail)
        accumulate();
    render(s, inst, m_left + x, top);
    place(&s, m_left + x, top);
    // The page header is drawn after the first detail on a page, with that detail's row.
    if (isDetail && m_headerPending)
        snapshotPageHeader();

    if (columns > 1) {
        if (m_colIndex == 0) {
            m_rowTop = top;
            m_rowHeight = 0;
        }
        m_rowHeight = std::max(m_rowHeight, inst.height);
        if (++m_colIndex >= columns)
            closeColumnRow();
    } else {
        // Single-column sections advance the body by their measured height.
        m_y = top + inst.height;
    }
    // Repeated headers, page-start output and zero-height sections do not count as body, so they
    // neither allow a break nor clear a pending one.
    if (!repeated && !m_inPageStart && inst.height > 0) {
        m_bodyPlaced = true;
        m_pendingBreak = false;
    }
    if (s.m_newPageAfter || s.m_breakOnce)
        m_pendingBreak = true;
}

// Opens a page. Page summaries are cleared, and the page header is bound and formatted but only
// given room: it is rendered later, when the first detail or the page end calls
// snapshotPageHeader(). Open groups with repeating headers are then emitted.
void ReportEngine::startPage()
{
    m_model->beginPage();
    ++r.m_pageNumber;
    m_pageOpen = true;
    m_bodyPlaced = false;
    m_pendingBreak = false;
    m_colIndex = 0;
    m_rowHeight = 0;
    resetSummaries(SummaryScope::Page);
    m_y = m_model->topMargin;
    m_inPageStart = true;
    m_headerPending = false;
    ReportSection& header = *r.m_pageHeader;
    bindControls(header);
    if (header.onFormat)
        header.onFormat();
    if (header.m_visible) {
        m_headerTop = m_y;
        m_y += header.m_height;
        m_headerPending = true;
    }
    const ReportSection& footer = *r.m_pageFooter;
    // The body bottom leaves room for the footer's designed height; the footer is measured only
    // when the page finishes.
    m_bodyBottom = m_model->pageHeight - m_model->bottomMargin - (footer.m_visible ? footer.m_height : 0);
    for (int level = 0; level < r.groupCount(); ++level)
        if (m_groupOpen[level] && r.m_groups[level]->m_repeat)
            emitSection(*r.m_groups[level]->m_header, true);
    m_inPageStart = false;
}

// Renders the reserved page header with the current row, keeping texts its onFormat set at page
// start, and puts its items ahead of the page's other blocks.
void ReportEngine::snapshotPageHeader()
{
    m_headerPending = false;
    ReportSection& header = *r.m_pageHeader;
    bindControls(header, true);
    if (header.onBeforePrint)
        header.onBeforePrint();
    Instance inst = measure(header);
    render(header, inst, m_left, m_headerTop);
    place(&header, m_left, m_headerTop, true);
}

// Closes the page: any unfinished column row is closed, a page header not yet drawn is drawn with
// the current row, and the footer is bound, formatted and placed so its bottom meets the bottom
// margin.
void ReportEngine::finishPage()
{
    closeColumnRow();
    if (m_headerPending)
        snapshotPageHeader();
    ReportSection& footer = *r.m_pageFooter;
    bindControls(footer);
    if (footer.onFormat)
        footer.onFormat();
    if (footer.m_visible) {
        Instance inst = measure(footer);
        if (footer.onBeforePrint)
            footer.onBeforePrint();
        // The footer is placed up from the bottom margin by its measured height, so growth pushes
        // it upward.
        const int top = m_model->pageHeight - m_model->bottomMargin - inst.height;
        render(footer, inst, m_left, top);
        place(&footer, m_left, top);
    }
    m_model->endPage();
    m_pageOpen = false;
    // onPrintProgress receives the number of the page just finished.
    if (r.onPrintProgress)
        r.onPrintProgress(r.m_pageNumber);
}

void ReportEngine::newPage()
{
    finishPage();
    startPage();
}

// Lays out the whole report at once; the engine is destroyed on return.
std::shared_ptr<PageModel> Report::render()
{
    ReportEngine engine(*this, false, 0);
    return engine.run();
}

// Only begin() runs here; the model takes ownership of the engine and calls layOutStep() as it
// needs more pages.
std::shared_ptr<PageModel> Report::start()
{
    auto engine = std::make_unique<ReportEngine>(*this, false, 0);
    auto model = engine->begin();
    model->setSource(std::move(engine));
    return model;
}

} // namespace platform
