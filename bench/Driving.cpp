/*
 * Drives forms through QTest as a user would: typeText clicks one key per character into
 * QApplication::focusWidget(), so callers must set focus first. fillNewOrder adds a record, types
 * the customer code and fills each grid line, and closeForm closes a form and flushes what that
 * posted.
 */
#include "bench/Driving.h"

#include "orders/OrderForm.h"
#include "platform/SpreadGrid.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace bench {

void typeText(const QString& text)
{
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(),
                            c.unicode() < 128 ? Qt::Key(c.toUpper().unicode()) : Qt::Key_unknown, QString(c),
                            Qt::NoModifier);
}

void fillNewOrder(orders::OrderForm* f, const QString& customer, int lines, int seed)
{
    f->addRecord();
    QCoreApplication::processEvents();
    auto* box = static_cast<QLineEdit*>(f->field(QStringLiteral("客戶代號")));
    box->setFocus();
    box->selectAll();
    typeText(customer);
    QTest::keyClick(box, Qt::Key_Return);
    platform::SpreadGrid* g = f->grid();
    for (int r = 1; r <= lines; ++r) {
        g->setFocus();
        g->setActiveCell(r, 1);
        typeText(QStringLiteral("A%1").arg(r));
        QTest::keyClick(g, Qt::Key_Return);
        // With r = 1 and seed 0: quantity 100, tenths 12, so the price cell reads "1.2" and the
        // amount is (100 × 12 + 5) / 10 = 120.
        const int quantity = 100 * (r + seed % 7);
        const int tenths = 5 + (r * 7 + seed) % 40;
        g->setText(r, 1, QStringLiteral("A4 雙面彩色 %1").arg(r));
        g->setText(r, 2, QStringLiteral("名片"));
        g->setText(r, 3, QString::number(quantity));
        g->setText(r, 4, QStringLiteral("盒"));
        g->setText(r, 5, QStringLiteral("%1.%2").arg(tenths / 10).arg(tenths % 10));
        g->setText(r, 6, QString::number((quantity * tenths + 5) / 10));
    }
}

void closeForm(QWidget* f)
{
    f->close();
    // Runs pending deferred deletions now, so a form deleted on close is gone before this returns.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

} // namespace bench
