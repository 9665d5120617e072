// Driving the forms as a user does, for the benchmark and the stress run.
#pragma once
#include <QString>

class QWidget;

namespace orders {
class OrderForm;
}

namespace bench {

// Keys typed into the focused widget, one by one (Chinese included).
void typeText(const QString& text);

// The order form in 新增 with the customer typed (Enter fetches it) and `lines` lines in its grid,
// the first cell of each typed, the others written; `seed` varies the quantities and prices.
void fillNewOrder(orders::OrderForm* form, const QString& customer, int lines, int seed = 0);

// Closes a form as its window's close does, and lets it go.
void closeForm(QWidget* form);

} // namespace bench
