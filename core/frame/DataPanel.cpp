// The data panel: the entry fields made from the setup, their arrangement, reading and filling
// them, clearing, locking, and their own rules on Enter and on leaving.
#include "core/frame/DataEntryForm.h"
#include "core/frame/FrameInternals.h"

#include "core/General.h"
#include "core/SharedState.h"
#include "platform/Dialogs.h"
#include "platform/Formats.h"
#include "platform/BoxWidths.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <memory>

using namespace platform;

namespace core {

// Builds one entry widget per setup field (a fixed-choice or phrase combo, a multi-line remark, or
// a line edit, which for a party also gets a lookup button and a name label), lays them out in a
// grid, and moves values between them, stored rows and saved columns. createFields pushes one
// entry onto each of m_fields, m_nameLabels, m_lookupButtons and m_phraseItems per field, so index
// i means m_setup.fields[i] everywhere, and it must run before any other method here. A party's
// name label doubles as its confirmation: any change to the code clears it, a fetch, pick or read
// fills it, and storedValue and completeFields drop a code whose label is empty. Enter, leaving a
// field and pre-save completion apply per-kind rules such as zero padding and decimal rounding.
void DataEntryForm::limitBox(QLineEdit* box, int maxBytes)
{
    // The character cap equals the byte limit because each character takes at least one byte, so
    // setByteLimit does the finer check; 0 or less gives 32767, QLineEdit's default cap.
    box->setMaxLength(maxBytes > 0 ? maxBytes : 32767);
    setByteLimit(box, maxBytes);
}

namespace {

// The typed text of a box of several lines may hold at most maxBytes bytes of the Big5 code page;
// a longer text that the program puts there is kept (it can be shortened, not lengthened).
void limitLines(QPlainTextEdit* edit, int maxBytes)
{
    // Last accepted text, shared by every run of the lambda; it starts empty.
    auto accepted = std::make_shared<QString>();
    QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [edit, maxBytes, accepted] {
        const QString now = edit->toPlainText();
        const int bytes = big5Length(now);
        // Reverts only typing (the box has focus) that pushes the text over the limit and makes it
        // longer than the accepted one; e.g. with maxBytes 10, a paste taking a 10-byte text to 14
        // is undone, but shrinking a program-set 14-byte text to 12 is kept.
        if (edit->hasFocus() && bytes > maxBytes && bytes > big5Length(*accepted)) {
            // Moves the cursor back by the characters just added: 12 after inserting 4 into an
            // 8-character text gives 8, clamped to the restored text.
            const int cursor = edit->textCursor().position() - (now.size() - accepted->size());
            // Without the blocker, setPlainText would re-enter this handler and other textChanged
            // listeners would see the reverted text.
            const QSignalBlocker blocker(edit);
            edit->setPlainText(*accepted);
            QTextCursor c = edit->textCursor();
            c.setPosition(std::clamp(cursor, 0, static_cast<int>(accepted->size())));
            edit->setTextCursor(c);
            return;
        }
        *accepted = now;
    });
}

// A party's code or name as stored: an empty one as the empty text, not as Null.
QString storedText(const QString& text)
{
    return platform::nonNull(text).trimmed();
}

// A fixed-decimals number as it is shown and stored: rounded to its places, without trailing
// zeros ("" gives "0").
QString fixedText(const QString& text, int places)
{
    // E.g. "12.3456" with 2 places gives "12.35"; "1.50" gives "1.5".
    return Val(text).rounded(places).normalized().toString();
}

} // namespace

void DataEntryForm::createFields()
{
    const DataEntrySetup& s = m_setup;
    m_dataPanel = new QWidget;
    m_dataPanel->setObjectName(QStringLiteral("pic基本資料"));
    // The four vectors are pushed together at the end of each pass, so a field gets its slot in
    // each even when it has no label or button (nullptr).
    for (const EntryField& f : s.fields) {
        QWidget* w = nullptr;
        QLabel* nameLabel = nullptr;
        QPushButton* lookupButton = nullptr;
        if (f.kind == EntryField::Kind::Choice) {
            auto* combo = new QComboBox(m_dataPanel);
            combo->setObjectName(f.control.isEmpty() ? QStringLiteral("cbo") + f.column : f.control);
            combo->addItems(f.choices);
            // No item selected, so a new record starts blank rather than with the first choice.
            combo->setCurrentIndex(-1);
            w = combo;
        } else if (f.kind == EntryField::Kind::PhraseList) {
            auto* combo = new QComboBox(m_dataPanel);
            combo->setObjectName(f.control.isEmpty() ? QStringLiteral("cbo") + f.column : f.control);
            combo->setEditable(true);
            // Typed text never becomes a list item, so the list holds only the phrases read by
            // loadPhraseLists.
            combo->setInsertPolicy(QComboBox::NoInsert);
            if (f.maxBytes > 0)
                setByteLimit(combo->lineEdit(), f.maxBytes);
            w = combo;
        } else if (f.kind == EntryField::Kind::Remark) {
            auto* edit = new QPlainTextEdit(m_dataPanel);
            edit->setObjectName(f.control.isEmpty() ? QStringLiteral("txt") + f.column : f.control);
            edit->setTabChangesFocus(true);
            // Three text lines tall plus 12 pixels for frame and margins.
            edit->setFixedHeight(edit->fontMetrics().lineSpacing() * 3 + 12);
            if (f.maxBytes > 0)
                limitLines(edit, f.maxBytes);
            w = edit;
        } else {
            auto* edit = new QLineEdit(m_dataPanel);
            edit->setObjectName(f.control.isEmpty() ? QStringLiteral("txt") + f.column : f.control);
            if (f.maxBytes > 0)
                setByteLimit(edit, f.maxBytes);
            // Only one input filter applies: upper case first, then the Fixed filter, then the
            // digit filter for digitsOnly or Date fields.
            if (f.upperCase)
                SetUpperFilter(edit);
            else if (f.kind == EntryField::Kind::Fixed)
                SetDigitFilter(edit, 3);
            else if (f.digitsOnly || f.kind == EntryField::Kind::Date)
                SetDigitFilter(edit, 1);
            if (f.kind == EntryField::Kind::Fixed || f.kind == EntryField::Kind::Number)
                edit->setAlignment(Qt::AlignRight);
            if (f.kind == EntryField::Kind::Party) {
                nameLabel = new QLabel(m_dataPanel);
                nameLabel->setObjectName(QStringLiteral("lbl") + f.nameColumn);
                nameLabel->setMinimumWidth(120);
                nameLabel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
                lookupButton = new QPushButton(QStringLiteral("..."), m_dataPanel);
                lookupButton->setObjectName(f.button.isEmpty() ? QStringLiteral("scmd") + f.column : f.button);
                lookupButton->setAutoDefault(false);
                // Tab skips the button; the lookup is reached by clicking or by Enter in the code.
                lookupButton->setFocusPolicy(Qt::NoFocus);
                // The field's own position, since it is pushed onto m_fields only after this
                // block.
                const size_t index = m_fields.size();
                // Any change of the code, typed or written, leaves it unconfirmed.
                connect(edit, &QLineEdit::textChanged, nameLabel, &QLabel::clear);
                connect(lookupButton, &QPushButton::clicked, this, [this, index] { pickParty(index); });
            }
            w = edit;
        }
        if (f.shownOnly) {
            // Passed by the form-wide unlock, so it stays read-only in every mode.
            setTag(w, QStringLiteral("-1"));
            SetFieldReadOnly(w);
        }
        // The form receives this widget's events, such as Enter and focus loss.
        w->installEventFilter(this);
        m_fields.push_back(w);
        m_nameLabels.push_back(nameLabel);
        m_lookupButtons.push_back(lookupButton);
        m_phraseItems.emplace_back();
    }
}

// Returns nullptr for an unknown column and for a field that is not a party; the first field with
// the column wins.
QLabel* DataEntryForm::nameLabel(const QString& column) const
{
    for (size_t i = 0; i < m_setup.fields.size(); ++i)
        if (m_setup.fields[i].column == column)
            return m_nameLabels[i];
    return nullptr;
}

QPushButton* DataEntryForm::lookupButton(const QString& column) const
{
    for (size_t i = 0; i < m_setup.fields.size(); ++i)
        if (m_setup.fields[i].column == column)
            return m_lookupButtons[i];
    return nullptr;
}

// Reads each phrase field's list; m_phraseItems keeps it so clearAllFields can refill the combo
// later.
void DataEntryForm::loadPhraseLists()
{
    for (size_t i = 0; i < m_fields.size(); ++i) {
        const EntryField& f = m_setup.fields[i];
        if (f.kind != EntryField::Kind::PhraseList)
            continue;
        QStringList items;
        readReporting(QStringLiteral("依類別取得片語資料錯誤"), [&](Connection& c) {
            const Rows rows = c.select(QStringLiteral("SELECT [內容] FROM [片語資料] WHERE [類別] = ? ORDER BY [代號]"),
                                       {f.phraseCategory});
            for (int r = 0; r < rows.recordCount(); ++r)
                items << rows.text(0, r).trimmed();
        });
        m_phraseItems[i] = items;
        auto* combo = static_cast<QComboBox*>(m_fields[i]);
        // The typed text is saved before the clear and put back after, so reloading the list does
        // not lose an entry in progress.
        const QString typed = combo->currentText();
        combo->clear();
        combo->addItems(items);
        combo->setCurrentIndex(-1);
        combo->setEditText(typed);
    }
}

// Enter in a party field: the party whose code or name is typed, else the lookup seeded with it.
void DataEntryForm::fetchParty(size_t index)
{
    const EntryField& f = m_setup.fields[index];
    const QString typed = platform::fieldText(m_fields[index]).trimmed();
    // Clears any earlier result, so an empty LookupText(0) below means the fetch found nothing.
    ClearLookupResult();
    if (f.fetch)
        f.fetch(typed);
    // When nothing comes back from either, LookupText(0) stays empty and setParty wipes the typed
    // code.
    if (LookupText(0).isEmpty() && f.lookup) {
        LookupSeed = typed;
        f.lookup(this);
    }
    // Found, picked or neither: the field takes what came back (nothing empties both).
    setParty(index);
}

// The lookup button: a pick fills the field and moves on; a cancelled lookup changes nothing.
void DataEntryForm::pickParty(size_t index)
{
    const EntryField& f = m_setup.fields[index];
    // A locked field or one without a lookup ignores the button.
    if (!f.lookup || isLocked(m_fields[index]))
        return;
    // lookupListsAll seeds an empty text, so the lookup is not narrowed by what is typed.
    LookupSeed = f.lookupListsAll ? QString() : platform::fieldText(m_fields[index]).trimmed();
    f.lookup(this);
    if (LookupText(0).isEmpty())
        return;
    setParty(index);
    // Focus goes to the next field in setup order; the last field keeps focus.
    if (index + 1 < m_fields.size())
        m_fields[index + 1]->setFocus();
}

void DataEntryForm::setParty(size_t index)
{
    setFieldText(m_setup.fields[index].column, LookupText(0)); // empties the label ...
    m_nameLabels[index]->setText(LookupText(1));               // ... so the name comes second
    // partyChosen does nothing here.
    partyChosen(m_setup.fields[index]);
}

void DataEntryForm::partyChosen(const EntryField&) {}

QString DataEntryForm::dateMessage(const QString& column) const
{
    // The first field with this column and its own message wins; otherwise the message is built
    // from the column name.
    for (const EntryField& f : m_setup.fields)
        if (f.column == column && !f.dateMessage.isEmpty())
            return f.dateMessage;
    return u'「' + column + QStringLiteral("」日期輸入錯誤!");
}

QVariant DataEntryForm::storedValue(const EntryField& f) const
{
    const QString text = fieldText(f.column).trimmed();
    switch (f.kind) {
    case EntryField::Kind::Number:
    case EntryField::Kind::Fixed: {
        // Only Fixed is rounded to its decimals before storing; Number goes through storedNumber
        // unrounded.
        return storedNumber(f.kind == EntryField::Kind::Fixed ? Val(text).rounded(f.decimals) : Val(text));
    }
    case EntryField::Kind::Party:
        // A code that no fetch or pick has confirmed is not saved.
        return storedText(nameLabel(f.column)->text().trimmed().isEmpty() ? QString() : text);
    default:
        return text;
    }
}

void DataEntryForm::fillFields(const Rows& rows)
{
    for (size_t i = 0; i < m_setup.fields.size(); ++i) {
        const EntryField& f = m_setup.fields[i];
        // Only the first row is read; each field takes its own column.
        const QString text = rows.text(f.column, 0);
        setFieldText(f.column, f.kind == EntryField::Kind::Fixed ? fixedText(text, f.decimals) : text);
        // Setting a party code fires textChanged, which clears its label, so the name must be
        // written afterwards.
        if (m_nameLabels[i])
            m_nameLabels[i]->setText(rows.text(f.nameColumn, 0).trimmed()); // after its code
    }
}

void DataEntryForm::fieldColumns(std::vector<std::pair<QString, QVariant>>& columns, bool update) const
{
    for (size_t i = 0; i < m_setup.fields.size(); ++i) {
        const EntryField& f = m_setup.fields[i];
        // On update, shown-only columns are not written; on insert they are.
        if (f.shownOnly && update)
            continue;
        // The key column takes keyBeingSaved() rather than the widget's text.
        columns.emplace_back(f.column, f.column == m_setup.keyColumn ? QVariant(keyBeingSaved()) : storedValue(f));
        // A party adds its name column right after its code, from the label; an unconfirmed code
        // stores as empty along with an empty name.
        if (f.kind == EntryField::Kind::Party)
            columns.emplace_back(f.nameColumn, storedText(m_nameLabels[i]->text()));
    }
}

void DataEntryForm::buildDataPanel(QWidget* panel, QVBoxLayout* layout)
{
    auto* grid = new QGridLayout;
    // Each slot is a caption column (2*slot) and a field column (2*slot+1); with perRow 2, fields
    // fill columns 0–1 and 2–3, then a new row starts.
    const int perRow = std::max(1, m_setup.columnsPerRow);
    int row = 0, slot = 0;
    for (size_t i = 0; i < m_fields.size(); ++i) {
        const EntryField& f = m_setup.fields[i];
        auto* label = new QLabel(f.caption, panel);
        label->setObjectName(QStringLiteral("lbl標題") + f.column);
        label->setBuddy(m_fields[i]);
        // A wide field starts a fresh row if the current one is partly used, spans columns 1 to
        // perRow*2-1, and leaves the next field a new row.
        if (f.wide) {
            if (slot > 0) {
                ++row;
                slot = 0;
            }
            grid->addWidget(label, row, 0);
            grid->addWidget(m_fields[i], row, 1, 1, perRow * 2 - 1);
            ++row;
            continue;
        }
        grid->addWidget(label, row, slot * 2);
        if (m_nameLabels[i]) {
            // A party: its code (as wide as its longest code), the lookup button and the name.
            auto* h = new QHBoxLayout;
            if (auto* edit = qobject_cast<QLineEdit*>(m_fields[i]))
                fitToLongestValue(edit, true);
            h->addWidget(m_fields[i]);
            h->addWidget(m_lookupButtons[i]);
            h->addWidget(m_nameLabels[i], 1);
            grid->addLayout(h, row, slot * 2 + 1);
        } else if (f.maxBytes > 0 && f.maxBytes <= 10) {
            // A short entry (a date, a rate, a day) gets a box as wide as its longest value; the end
            // of a range ("～") follows on right after its start.
            if (auto* edit = qobject_cast<QLineEdit*>(m_fields[i]))
                fitToLongestValue(edit, true);
            // The next field joins this cell only when it is captioned "～", not wide and not a
            // party.
            const bool range = i + 1 < m_fields.size() && m_setup.fields[i + 1].caption == u"～"
                               && !m_setup.fields[i + 1].wide && !m_nameLabels[i + 1];
            if (range) {
                auto* h = new QHBoxLayout;
                auto* tilde = new QLabel(m_setup.fields[i + 1].caption, panel);
                tilde->setObjectName(QStringLiteral("lbl標題") + m_setup.fields[i + 1].column);
                tilde->setBuddy(m_fields[i + 1]);
                if (auto* edit = qobject_cast<QLineEdit*>(m_fields[i + 1]))
                    fitToLongestValue(edit, true);
                h->addWidget(m_fields[i]);
                h->addWidget(tilde);
                h->addWidget(m_fields[i + 1]);
                h->addStretch(1);
                grid->addLayout(h, row, slot * 2 + 1);
                // Skips the joined end field, so it gets no caption label or slot of its own;
                // slotsAfter comes from the start field.
                ++i;
            } else {
                grid->addWidget(m_fields[i], row, slot * 2 + 1, Qt::AlignLeft);
            }
        } else {
            grid->addWidget(m_fields[i], row, slot * 2 + 1);
        }
        // slotsAfter leaves extra slots empty; e.g. perRow 3, slot 0, slotsAfter 1 gives slot 2.
        slot += 1 + f.slotsAfter;
        if (slot >= perRow) {
            slot = 0;
            ++row;
        }
    }
    // Only field columns stretch, so captions stay at their natural width.
    for (int c = 0; c < perRow; ++c)
        grid->setColumnStretch(c * 2 + 1, 1);
    // Kept for placeAfterField and placeInSlotAfter, which rearrange the grid later.
    m_dataGrid = grid;
    layout->addLayout(grid);
    layout->addStretch(1);
}

namespace {

// The box layout that holds the widget directly, searched from the layout down.
QBoxLayout* boxHolding(QLayout* layout, QWidget* w)
{
    // Depth first; a widget placed directly in the grid gives nullptr, since the grid is not a box
    // layout.
    if (!layout)
        return nullptr;
    auto* box = qobject_cast<QBoxLayout*>(layout);
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (box && item->widget() == w)
            return box;
        if (QBoxLayout* found = boxHolding(item->layout(), w))
            return found;
    }
    return nullptr;
}

} // namespace

void DataEntryForm::placeAfterField(const QString& column, const QList<QWidget*>& widgets)
{
    QWidget* w = field(column);
    if (!w || !m_dataGrid)
        return;
    // A field that shares its place (a range, a party) goes on in its row of that place.
    if (QBoxLayout* box = boxHolding(m_dataGrid, w)) {
        // The widgets are inserted in list order right after the field.
        int at = box->indexOf(w);
        for (QWidget* x : widgets)
            box->insertWidget(++at, x);
        return;
    }
    // The field sits directly in the grid: its cell is swapped for a row holding the field and the
    // widgets.
    const int index = m_dataGrid->indexOf(w);
    if (index < 0)
        return;
    int row = 0, col = 0, rows = 0, cols = 0;
    m_dataGrid->getItemPosition(index, &row, &col, &rows, &cols);
    // Deleting the layout item does not delete the widget, which is re-added below; after this the
    // field is in a box, so a later call takes the branch above.
    delete m_dataGrid->takeAt(index);
    auto* h = new QHBoxLayout;
    h->addWidget(w, 1);
    for (QWidget* x : widgets)
        h->addWidget(x);
    m_dataGrid->addLayout(h, row, col, rows, cols);
}

void DataEntryForm::placeInSlotAfter(const QString& column, QWidget* caption, QWidget* widget)
{
    QWidget* w = field(column);
    if (!w || !m_dataGrid)
        return;
    // The field's place: its own, or that of the layout it shares (placeAfterField).
    int row = 0, col = 0, rows = 0, cols = 0;
    for (int i = 0; i < m_dataGrid->count(); ++i) {
        QLayoutItem* item = m_dataGrid->itemAt(i);
        QLayout* shared = item->layout();
        // Matches the field placed directly, in a layout at that cell, or nested deeper in one.
        if (item->widget() == w || (shared && (shared->indexOf(w) >= 0 || boxHolding(shared, w)))) {
            m_dataGrid->getItemPosition(i, &row, &col, &rows, &cols);
            break;
        }
    }
    // cols stays 0 when the field was not found in the grid.
    if (cols == 0)
        return;
    // Caption and widget go in the two columns after the field's span: a field at column 1
    // spanning 1 gives columns 2 and 3.
    m_dataGrid->addWidget(caption, row, col + cols);
    m_dataGrid->addWidget(widget, row, col + cols + 1, Qt::AlignLeft);
}

QWidget* DataEntryForm::field(const QString& column) const
{
    // Returns nullptr for an unknown column; the first field with the column wins.
    for (size_t i = 0; i < m_setup.fields.size(); ++i)
        if (m_setup.fields[i].column == column)
            return m_fields[i];
    return nullptr;
}

QString DataEntryForm::fieldText(const QString& column) const
{
    QWidget* w = field(column);
    return w ? platform::fieldText(w) : QString();
}

void DataEntryForm::setFieldText(const QString& column, const QString& text)
{
    QWidget* w = field(column);
    if (auto* c = qobject_cast<QComboBox*>(w); c && c->isEditable()) {
        platform::setFieldText(c, text); // free text: the list stays as it is
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
        // A value not among the choices is appended and selected, so stored data outside the list
        // still shows: choices A, B and text "C" add item 2; empty text gives no selection.
        int i = c->findText(text);
        if (i < 0 && !text.isEmpty()) {
            c->addItem(text);
            i = c->count() - 1;
        }
        c->setCurrentIndex(i);
    } else if (w) {
        platform::setFieldText(w, text);
    }
}

void DataEntryForm::markToolBox(QWidget* box)
{
    // Kept as QPointer, so a deleted box is skipped in lockAllFields.
    m_toolBoxes << box;
}

void DataEntryForm::clearAllFields()
{
    ClearFields(this);
    for (size_t i = 0; i < m_fields.size(); ++i) {
        const EntryField& f = m_setup.fields[i];
        if (auto* c = qobject_cast<QComboBox*>(m_fields[i])) {
            // The lists are kept: the fixed choices, or the phrases read at the first activation.
            c->addItems(f.kind == EntryField::Kind::PhraseList ? m_phraseItems[i] : f.choices);
            c->setCurrentIndex(-1);
        }
        if (f.shownOnly)
            platform::setFieldText(m_fields[i], QString()); // tagged, so passed by the clear
        if (m_nameLabels[i])
            m_nameLabels[i]->clear();
    }
    // afterFieldsCleared does nothing here.
    afterFieldsCleared();
}

void DataEntryForm::afterFieldsCleared() {}

void DataEntryForm::unlockAllFields()
{
    UnlockFields(this);
}

void DataEntryForm::lockAllFields()
{
    LockFields(this);
    // The search and quick-find boxes are no record fields: they stay usable.
    for (const QPointer<QWidget>& w : m_toolBoxes)
        if (w)
            setLocked(w, false);
}

bool DataEntryForm::enterPressed(QWidget* w)
{
    for (size_t i = 0; i < m_fields.size(); ++i) {
        if (m_fields[i] != w)
            continue;
        const EntryField& f = m_setup.fields[i];
        // Fills the target only when it is blank: text "A01" with suffix "-1" gives "A01-1", and a
        // target already filled keeps its value.
        if (!f.fillOnEnter.isEmpty() && fieldText(f.fillOnEnter).trimmed().isEmpty())
            setFieldText(f.fillOnEnter, platform::fieldText(w) + f.fillSuffix);
        // A locked party field opens no lookup.
        if (f.kind == EntryField::Kind::Party && !isLocked(w))
            fetchParty(i);
        // Only the first field matching the widget is handled.
        break;
    }
    // Always returns false, whether or not w is a field.
    return false;
}

void DataEntryForm::leaveField(QWidget* w)
{
    for (size_t i = 0; i < m_fields.size(); ++i) {
        if (m_fields[i] != w)
            continue;
        const EntryField& f = m_setup.fields[i];
        // Dates are padded with PadFieldZeros(w, 7); a locked Fixed field is not rewritten.
        if (f.kind == EntryField::Kind::Date)
            PadFieldZeros(w, 7);
        else if (f.kind == EntryField::Kind::Fixed && !isLocked(w))
            platform::setFieldText(w, fixedText(platform::fieldText(w), f.decimals));
        // Returns here, so a record field is never also checked against the range boxes.
        return;
    }
    // Range boxes are padded too, except those of Text kind.
    for (size_t i = 0; i < m_rangeBoxes.size(); ++i)
        if (m_rangeBoxes[i] == w && m_setup.rangeBoxes[i].kind != PrintRangeBox::Kind::Text)
            PadFieldZeros(w, 7);
}

void DataEntryForm::completeFields()
{
    for (size_t i = 0; i < m_fields.size(); ++i) {
        const EntryField& f = m_setup.fields[i];
        // The same rules as leaveField but for every field, locked or not, and unconfirmed party
        // codes are emptied; every Party field has a label from createFields.
        if (f.kind == EntryField::Kind::Date)
            PadFieldZeros(m_fields[i], 7);
        else if (f.kind == EntryField::Kind::Fixed)
            platform::setFieldText(m_fields[i], fixedText(platform::fieldText(m_fields[i]), f.decimals));
        else if (f.kind == EntryField::Kind::Party && m_nameLabels[i]->text().trimmed().isEmpty())
            platform::setFieldText(m_fields[i], QString()); // an unconfirmed code is not saved
    }
}

void DataEntryForm::codeFieldPressed()
{
    // Only in edit mode, when not busy, and at most once: after the code is unlocked, later
    // presses return at once.
    if (m_formMode != kEdit || m_codeUnlocked || busy())
        return;
    if (msgBox(m_setup.unlockQuestion, MsgButtons::YesNo, MsgIcon::Question, QStringLiteral("詢問")) != MsgAnswer::Yes)
        return;
    m_codeUnlocked = true;
    // The first setup field is the one made editable.
    SetFieldEditable(m_fields.front());
    m_fields.front()->setFocus();
}

void DataEntryForm::readDocumentParty(Connection& c, const QString& code, const QString& partyColumn,
                                      const QString& partyTable, const QString& nameColumn, const QString& missing)
{
    // Reset first, so a missing row leaves a rate of 0 and an empty closing day.
    CurrentTaxRate = 0;
    CurrentClosingDay.clear();
    const QString party = frame::ident(partyTable);
    const QString document = frame::ident(m_setup.table);
    // Joins the party table to this form's table on partyColumn and selects by the document key;
    // columns 0, 1 and 2 are the party name, tax rate and closing day.
    const Rows found = c.select(QStringLiteral("SELECT %1.%2, %1.[發票稅率], %1.[結帳日] FROM %1 INNER JOIN %3 ON %1.%4 = %3.%4 "
                                               "WHERE %3.%5 = ?")
                                    .arg(party, frame::ident(nameColumn), document, frame::ident(partyColumn), frame::ident(m_setup.keyColumn)),
                                {code});
    if (found.isEmpty()) {
        // Emptying the code also clears its label through textChanged before the error is thrown.
        setFieldText(partyColumn, QString());
        throw DbError(missing);
    }
    // Only the label is set; the code field keeps its text, and partyColumn must be a party field
    // or nameLabel gives nullptr.
    nameLabel(partyColumn)->setText(found.text(0, 0));
    CurrentTaxRate = Val(found.text(1, 0)).toDouble();
    CurrentClosingDay = found.text(2, 0);
}

} // namespace core
