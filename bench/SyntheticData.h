// A synthetic database of many years of business, made through the program's own schema for the
// benchmark and the stress run: customers, vendors, a customer price list, materials, orders with
// their lines and cost lines, quotations (some converted to orders), purchases with their payment
// dates, receipts writing off orders, payments writing off purchases and order costs, uniform
// invoices made from orders in the number rolls of their periods, the invoice registers, stock-in
// and stock-out documents, other income and memos, all consistent with one another (what an order
// has received is what the receipt lines write off, and so on). Deterministic (a fixed seed), with
// Chinese names and addresses of common characters only (all in Big5).
#pragma once
#include <QString>
#include <cstdio>

namespace platform {
class Connection;
}

namespace bench {

struct DataSizes {
    int customers = 5000;
    int vendors = 500;
    int items = 10000;     // customer price-list items
    int orders = 200000;   // spread evenly over ten ROC years, 105 to 114
    int lines = 1000000;   // order lines in all (each order has at least one)
    int firstRocYear = 105;
    int years = 10;
    // The other documents; -1 takes them in proportion to the orders, as ten years of the shop's
    // business have them (the numbers for 200 000 orders after each).
    int quotations = -1;  // 50 000, two in five converted to an order
    int purchases = -1;   // 20 000
    int receipts = -1;    // about 180 000 (one per customer and billing month, split or joined to come near it)
    int payments = -1;    // about 44 000 (likewise per vendor and month of the payables)
    int invoices = -1;    // 133 000 uniform invoices made from orders, in 540 rolls of 250 numbers
    int materials = -1;   // 200
    int stockIns = -1;    // 6 000
    int stockOuts = -1;   // 12 000
    int otherIncome = -1; // 10 000
    int memos = -1;       // 4 000

    // The -1 counts filled in from the orders.
    DataSizes resolved() const;
    // Every count (the years and the first year kept) times the factor, at least one each.
    DataSizes scaledBy(double factor) const;
};

// Creates the database file (which must not exist) and fills it in one transaction. Throws
// platform::DbError.
void makeSyntheticDatabase(const QString& path, const DataSizes& sizes);

// Checks that the documents of a file agree with one another (an order's lines and totals, what
// the receipts wrote off against what the orders received, the payments against the payables, the
// quotations against their orders, the invoices against their rolls and orders, the stock against
// the documents that move it). Prints one line per check to `out`; returns the number of checks
// that found a disagreement. Throws platform::DbError.
int checkConsistency(platform::Connection& c, std::FILE* out);

// The customer code and the order number the generator gives the n-th (0-based) customer.
QString customerCode(int n);

} // namespace bench
