// The data panel: the entry fields made from the setup, their arrangement, reading and filling
// them, clearing, locking, and their own rules on Enter and on leaving.
#include "core/frame/DataEntryForm.h"
#include "core/frame/FrameInternals.h"

#include "core/General.h"
#include "platform/Dialogs.h"
#include "platform/Formats.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace platform;

namespace core {

void DataEntryForm::limitBox(QLineEdit* box, int maxBytes)
{
    box->setMaxLength(maxBytes > 0 ? maxBytes : 32767);
    setByteLimit(box, maxBytes);
}

void DataEntryForm::createFields()
{
    const DataEntrySetup& s = m_setup;
    m_dataPanel = new QWidget;
    m_dataPanel->setObjectName(QStringLiteral("pic基本資料"));
    for (const EntryField& f : s.fields) {
        QWidget* w = nullptr;
        if (f.kind == EntryField::Kind::Choice) {
            auto* combo = new QComboBox(m_dataPanel);
            combo->setObjectName(f.control.isEmpty() ? QStringLiteral("cbo") + f.column : f.control);
            combo->addItems(f.choices);
            combo->setCurrentIndex(-1);
            w = combo;
        } else {
            auto* edit = new QLineEdit(m_dataPanel);
            edit->setObjectName(f.control.isEmpty() ? QStringLiteral("txt") + f.column : f.control);
            if (f.maxBytes > 0)
                setByteLimit(edit, f.maxBytes);
            if (f.upperCase)
                SetUpperFilter(edit);
            else if (f.digitsOnly || f.kind == EntryField::Kind::Date)
                SetDigitFilter(edit, 1);
            w = edit;
        }
        w->installEventFilter(this);
        m_fields.push_back(w);
    }
}

void DataEntryForm::buildDataPanel(QWidget* panel, QVBoxLayout* layout)
{
    auto* grid = new QGridLayout;
    const int perRow = std::max(1, m_setup.columnsPerRow);
    int row = 0, slot = 0;
    for (size_t i = 0; i < m_fields.size(); ++i) {
        const EntryField& f = m_setup.fields[i];
        auto* label = new QLabel(f.caption, panel);
        label->setObjectName(QStringLiteral("lbl標題") + f.column);
        label->setBuddy(m_fields[i]);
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
        if (f.maxBytes > 0 && f.maxBytes <= 10) {
            // A short entry (a date, a rate, a day) gets a box of its own length.
            const int chars = std::max(f.maxBytes, 4) + 2;
            m_fields[i]->setMaximumWidth(m_fields[i]->fontMetrics().horizontalAdvance(QString(chars, u'0')) + 12);
            grid->addWidget(m_fields[i], row, slot * 2 + 1, Qt::AlignLeft);
        } else {
            grid->addWidget(m_fields[i], row, slot * 2 + 1);
        }
        if (++slot >= perRow) {
            slot = 0;
            ++row;
        }
    }
    for (int c = 0; c < perRow; ++c)
        grid->setColumnStretch(c * 2 + 1, 1);
    layout->addLayout(grid);
    layout->addStretch(1);
}

QWidget* DataEntryForm::field(const QString& column) const
{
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
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        e->setText(text);
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
        int i = c->findText(text);
        if (i < 0 && !text.isEmpty()) {
            c->addItem(text);
            i = c->count() - 1;
        }
        c->setCurrentIndex(i);
    }
}

void DataEntryForm::markToolBox(QWidget* box)
{
    m_toolBoxes << box;
}

void DataEntryForm::clearAllFields()
{
    ClearFields(this);
    for (size_t i = 0; i < m_fields.size(); ++i) {
        if (auto* c = qobject_cast<QComboBox*>(m_fields[i]); c && !m_setup.fields[i].choices.isEmpty()) {
            c->addItems(m_setup.fields[i].choices);
            c->setCurrentIndex(-1);
        }
    }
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
        if (!f.fillOnEnter.isEmpty() && fieldText(f.fillOnEnter).trimmed().isEmpty())
            setFieldText(f.fillOnEnter, platform::fieldText(w) + f.fillSuffix);
        break;
    }
    return false;
}

void DataEntryForm::leaveField(QWidget* w)
{
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (m_fields[i] == w && m_setup.fields[i].kind == EntryField::Kind::Date)
            PadFieldZeros(w, 7);
}

void DataEntryForm::padDateFields()
{
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (m_setup.fields[i].kind == EntryField::Kind::Date)
            PadFieldZeros(m_fields[i], 7);
}

void DataEntryForm::codeFieldPressed()
{
    if (m_formMode != kEdit || m_codeUnlocked || busy())
        return;
    if (msgBox(m_setup.unlockQuestion, MsgButtons::YesNo, MsgIcon::Question, QStringLiteral("詢問")) != MsgAnswer::Yes)
        return;
    m_codeUnlocked = true;
    SetFieldEditable(m_fields.front());
    m_fields.front()->setFocus();
}

} // namespace core
