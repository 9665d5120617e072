/*
 * Shared form helpers. They walk a form's own text and combo boxes to clear, lock or unlock them,
 * skipping compound inner editors, and a tag of "-1" exempts a box from clearing and unlocking.
 * Other helpers style single fields, select all text on focus and centre forms. Key filters are
 * installed per control and call FilterKey or UpperKey for each key. The file also pads and
 * formats numbers and builds ROC calendar dates from platform::today. FindArrayRow writes the
 * matching record into the shared LookupResult, which it clears first.
 */
#include "core/General.h"

#include "core/SharedState.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/Formats.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QTextEdit>

using namespace platform;

namespace {

// True when the widget is a working part of a compound control below the form (the line edit of
// a combo box or spin box, the cell editor of a grid) rather than a field of its own.
bool isPartOfCompound(const QWidget* w, const QWidget* form)
{
    // The walk stops at the form, so a form that is itself a combo box or view does not count.
    for (const QWidget* p = w->parentWidget(); p && p != form; p = p->parentWidget())
        if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p)
            || qobject_cast<const QAbstractItemView*>(p))
            return true;
    return false;
}

// The text boxes and combo boxes of a form, in the form's control order.
QList<QWidget*> fieldsOf(QWidget* form)
{
    QList<QWidget*> out;
    for (QWidget* w : form->findChildren<QWidget*>())
        if ((isComboBox(w) || isTextBox(w)) && !isPartOfCompound(w, form))
            out << w;
    return out;
}

} // namespace

void ClearFields(QWidget* form)
{
    for (QWidget* w : fieldsOf(form)) {
        // LockFields locks boxes tagged "-1" as well, but ClearFields and UnlockFields leave them
        // as they are.
        if (tagOf(w) != QLatin1String("-1")) {
            // Clearing a combo box removes its items as well as its text.
            if (auto* c = qobject_cast<QComboBox*>(w))
                c->clear();
            else
                setFieldText(w, QString());
        }
        // doEvents runs after every field, tagged or not, so pending events are handled between
        // fields.
        doEvents();
    }
}

void LockFields(QWidget* form)
{
    for (QWidget* w : fieldsOf(form)) {
        setLocked(w, true);
        doEvents();
    }
}

void UnlockFields(QWidget* form)
{
    for (QWidget* w : fieldsOf(form)) {
        if (tagOf(w) != QLatin1String("-1"))
            setLocked(w, false);
        doEvents();
    }
}

void LockField(QWidget* control)
{
    if (!control)
        return;
    // Unlike SetFieldReadOnly, this ignores a null control and leaves the enabled state and colour
    // alone.
    setLocked(control, true);
    setTabStop(control, false);
}

void EnableField(QWidget* control)
{
    if (!control)
        return;
    // EnableField also re-enables a disabled control. SetFieldEditable leaves the enabled state
    // alone and resets the colour instead.
    control->setEnabled(true);
    setLocked(control, false);
    setTabStop(control, true);
}

void SetFieldReadOnly(QWidget* control)
{
    setLocked(control, true);
    setTabStop(control, false);
    setBackColor(control, colorFromBgr(kReadOnlyBgr));
}

void SetFieldHighlight(QWidget* control)
{
    setBackColor(control, colorFromBgr(kHighlightBgr));
}

void SetFieldEditable(QWidget* control)
{
    setLocked(control, false);
    setTabStop(control, true);
    resetBackColor(control);
}

void SelectAllText(QWidget* control)
{
    // A combo box without a line edit, and any other widget type, is left untouched.
    if (auto* e = qobject_cast<QLineEdit*>(control))
        e->selectAll();
    else if (auto* c = qobject_cast<QComboBox*>(control); c && c->lineEdit())
        c->lineEdit()->selectAll();
    else if (auto* t = qobject_cast<QTextEdit*>(control))
        t->selectAll();
    else if (auto* p = qobject_cast<QPlainTextEdit*>(control))
        p->selectAll();
}

namespace {

class SelectAllOnEntryFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The text is selected at once and again on the next event-loop turn, after the events
        // queued with the focus change have run. The second pass runs only if the box still exists
        // and has focus. Returning false lets the focus event go on as usual.
        if (event->type() == QEvent::FocusIn) {
            auto* box = static_cast<QWidget*>(watched);
            SelectAllText(box);
            QPointer<QWidget> guard(box);
            QTimer::singleShot(0, box, [guard] {
                if (guard && guard->hasFocus())
                    SelectAllText(guard);
            });
        }
        return false;
    }
};

} // namespace

void SelectAllOnEntry(QWidget* box)
{
    // The property marks the box so repeated calls install only one filter; the filter is a child
    // of the box and goes with it.
    if (!box || box->property("selectsAllOnEntry").toBool())
        return;
    box->setProperty("selectsAllOnEntry", true);
    box->installEventFilter(new SelectAllOnEntryFilter(box));
}

void CenterForm(QWidget* form, FormSize measure)
{
    // LaidOut measures the form the way showing it would. Any other value uses the frame size
    // exactly as it stands.
    if (measure == FormSize::LaidOut) {
        // As showing would: the layout's limits, and the size of the contents unless one was set.
        if (QLayout* layout = form->layout())
            layout->activate();
        if (!form->testAttribute(Qt::WA_Resized))
            form->adjustSize();
    }
    // Without any screen, the form is not moved.
    QScreen* screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect area = screen->availableGeometry();
    QSize size = form->frameGeometry().size();
    // 420 twips at 15 twips a pixel: the form sits a little above the middle.
    int x = area.left() + (area.width() - size.width()) / 2;
    int y = area.top() + (area.height() - size.height() - 28) / 2;
    // The result is clamped to the area's top-left corner, so a form larger than the area keeps
    // its top edge visible. For example, an 800x600 form in a 1920x1040 area at 0,0 lands at x
    // 560, y 206.
    form->move(std::max(area.left(), x), std::max(area.top(), y));
}

int FilterKey(int keyCode, int mode)
{
    // Codes 8 and 13 pass in every mode; a return of 0 rejects the key.
    if (keyCode == 8 || keyCode == 13)
        return keyCode;
    const bool digit = keyCode >= '0' && keyCode <= '9';
    auto passIf = [keyCode](bool pass) { return pass ? keyCode : 0; };
    switch (mode) {
    case 1:
        return passIf(digit);
    case 2:
        // Mode 2 turns ASCII lower case into upper case. Mode 8 accepts only upper-case Y and N,
        // and any unlisted mode passes every key.
        if (keyCode >= 'a' && keyCode <= 'z')
            return keyCode - 'a' + 'A';
        return passIf(keyCode >= 'A' && keyCode <= 'Z');
    case 3:
        return passIf(digit || keyCode == '.');
    case 4:
        return passIf(digit || keyCode == '.' || keyCode == '*');
    case 5:
        return passIf(digit || keyCode == '.' || keyCode == '+');
    case 6:
        return passIf(digit || keyCode == '-');
    case 7:
        return passIf(digit || keyCode == '-' || keyCode == '.');
    case 8:
        return passIf(keyCode == 'Y' || keyCode == 'N' || keyCode == '.' || keyCode == '*');
    default:
        return keyCode;
    }
}

int UpperKey(int keyCode)
{
    char32_t c = static_cast<char32_t>(keyCode);
    QString s = QString::fromUcs4(&c, 1).toUpper();
    auto ucs = s.toUcs4();
    // If the upper case is more than one code point (ß gives "SS"), the key stays as typed.
    return ucs.size() == 1 ? static_cast<int>(ucs[0]) : keyCode;
}

void SetDigitFilter(QWidget* control, int mode)
{
    setKeyFilter(control, [mode](int code) { return FilterKey(code, mode); });
}

void SetUpperFilter(QWidget* control)
{
    setKeyFilter(control, [](int code) { return UpperKey(code); });
}

void PadZeros(QString& text, int width)
{
    // Padding happens only when the text is exactly one character short of the width. With the
    // default width of 7, a 6-character text is padded and every other length is returned
    // unchanged.
    if (width <= 0)
        width = 7;
    if (text.size() != width - 1)
        return;
    text = formatText(text, QString(width, u'0'));
}

void PadFieldZeros(QWidget* control, int width)
{
    QString text = fieldText(control);
    QString padded = text;
    PadZeros(padded, width);
    // The field is written only when padding changed its text.
    if (padded != text)
        setFieldText(control, padded);
}

bool FindArrayRow(const Rows& rows, const QString& key)
{
    // Clearing first means a failed search never leaves an earlier result behind.
    ClearLookupResult();
    if (rows.fieldCount() == 0) {
        // A list that was never read: nothing to search in.
        msgBox(QStringLiteral("陣列尚未取得資料"), MsgButtons::Ok, MsgIcon::Critical,
               QStringLiteral("依條件搜尋陣列錯誤"));
        return false;
    }
    // Matching needs fields 0 and 1, so a one-field list is never a hit.
    if (rows.fieldCount() == 1)
        return false;
    for (int r = 0; r < rows.recordCount(); ++r) {
        const QVariant& f0 = rows.record(r)[0];
        const QVariant& f1 = rows.record(r)[1];
        // The first record whose field 0 or field 1 equals the key is taken; a Null field never
        // matches.
        bool match = (textIs(f0, key) && !f0.isNull()) || (textIs(f1, key) && !f1.isNull());
        if (!match)
            continue;
        for (int f = 0; f < rows.fieldCount(); ++f) {
            // Fields beyond LookupResult's size cannot be stored, and a message box reports it.
            if (f >= static_cast<int>(LookupResult.size())) {
                msgBox(QStringLiteral("陣列索引超出範圍"), MsgButtons::Ok, MsgIcon::Critical,
                       QStringLiteral("依條件搜尋陣列錯誤"));
                return true;
            }
            LookupResult[f] = textOf(rows.record(r)[f]);
        }
        return true;
    }
    return false;
}

QString FormatAmountText(const QString& text)
{
    if (text.isEmpty())
        return QString();
    auto d = Decimal::parse(text);
    // FormatAmountOrText returns the input unchanged here instead of throwing.
    if (!d)
        throw std::invalid_argument("型態不符合");
    return FormatAmount(*d);
}

QString FormatAmountOrText(const QString& text)
{
    if (text.isEmpty())
        return QString();
    const std::optional<Decimal> number = Decimal::parse(text);
    return number ? FormatAmount(*number) : text;
}

QString FormatAmount(const Decimal& number)
{
    // The number's own decimals are those it has without trailing zeros.
    static const QString patterns[] = {QStringLiteral("###,###,##0"), QStringLiteral("###,###,##0.0"),
                                       QStringLiteral("###,###,##0.00"), QStringLiteral("###,###,##0.000"),
                                       QStringLiteral("###,###,##0.0000")};
    // For example, "12.50" normalizes to scale 1 and uses the one-decimal pattern. More than four
    // decimals gives an empty text.
    const int decimals = number.normalized().scale();
    if (decimals > 4)
        return QString();
    return formatNumber(number, patterns[decimals]);
}

QString CutAtCr(const QString& text)
{
    // The text is cut at the first carriage return; text without one is returned whole.
    int cr = text.indexOf(QChar(13));
    return cr < 0 ? text : text.left(cr);
}

QString RocDate(const QDate& date)
{
    // For example, 2024-03-05 gives 113*10000 + 300 + 5 = 1130305. Years below ROC 100 are
    // zero-padded to seven digits.
    return QStringLiteral("%1").arg((date.year() - 1911) * 10000 + date.month() * 100 + date.day(), 7, 10, QChar(u'0'));
}

QString RocToday()
{
    return RocDate(platform::today());
}

QString RocTodayText()
{
    // Every page of a report prints it: the text is made again only when the date changes.
    thread_local QDate shown;
    thread_local QString text;
    const QDate d = platform::today();
    if (d != shown) {
        text = QString::number(d.year() - 1911) + u'/' + QString::number(d.month()) + u'/' + QString::number(d.day());
        shown = d;
    }
    return text;
}

QString RocLongDateText(const QString& rocDate)
{
    if (rocDate.isEmpty())
        return QString();
    // A 6-character date has a 2-digit year and any other length a 3-digit year; "1130305" gives
    // 113年3月5日.
    const int yearDigits = rocDate.size() == 6 ? 2 : 3;
    return QStringLiteral("%1年%2月%3日")
        .arg(rocDate.mid(0, yearDigits).toInt())
        .arg(rocDate.mid(yearDigits, 2).toInt())
        .arg(rocDate.mid(yearDigits + 2, 2).toInt());
}

int CheckRocDate(const QString& text)
{
    // 0 means empty or valid and 9 means invalid. For example, "1130230" is February 30 and
    // returns 9.
    if (text.isEmpty())
        return 0;
    // Digits only: a number's sign or blanks would otherwise pass the conversions below.
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return 9;
    QString y, m, d;
    if (text.size() == 6) {
        y = text.mid(0, 2);
        m = text.mid(2, 2);
        d = text.mid(4, 2);
    } else if (text.size() == 7) {
        y = text.mid(0, 3);
        m = text.mid(3, 2);
        d = text.mid(5, 2);
    } else {
        return 9;
    }
    bool okY = false, okM = false, okD = false;
    int year = y.toInt(&okY), month = m.toInt(&okM), day = d.toInt(&okD);
    if (!okY || !okM || !okD)
        return 9;
    return QDate::isValid(year + 1911, month, day) ? 0 : 9;
}

QString RocMonthEnd()
{
    QDate t = platform::today();
    return RocDate(QDate(t.year(), t.month(), t.daysInMonth()));
}

QString RocDaysAgo30()
{
    return RocDate(platform::today().addDays(-30));
}

QString RocDaysAgo60()
{
    return RocDate(platform::today().addDays(-60));
}

QString CurrentInvoicePeriod()
{
    int m = platform::today().month();
    // An even month pairs with the month before. For example, April gives "0304" after the
    // three-digit ROC year.
    int first = m % 2 == 1 ? m : m - 1;
    return RocToday().left(3) + QStringLiteral("%1%2").arg(first, 2, 10, QChar(u'0')).arg(first + 1, 2, 10, QChar(u'0'));
}

QString BillingMonth(const QString& closingDay, const QString& documentDate)
{
    int year, month, day;
    if (documentDate.isEmpty()) {
        QDate t = platform::today();
        year = t.year() - 1911;
        month = t.month();
        day = t.day();
    } else {
        // A given date is read as seven-digit ROC: year, month, then the last two digits as the
        // day.
        year = documentDate.mid(0, 3).toInt();
        month = documentDate.mid(3, 2).toInt();
        day = documentDate.right(2).toInt();
    }
    Decimal closing = Val(closingDay);
    // A closing day that is not positive never moves the month. For example, closing "25" with
    // 1131226 rolls to month 13, which becomes "11401".
    if (closing > Decimal(0) && Decimal(day) > closing) {
        ++month;
        if (month > 12) {
            month = 1;
            ++year;
        }
    }
    return QStringLiteral("%1%2").arg(year, 3, 10, QChar(u'0')).arg(month, 2, 10, QChar(u'0'));
}
