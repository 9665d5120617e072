// A synthetic database of many years of business, made through the program's own schema for the
// benchmark and the stress run: customers, vendors, a customer price list, orders with their
// lines and their cost lines. Deterministic (a fixed seed), with Chinese names and addresses of
// common characters only (all in Big5).
#pragma once
#include <QString>

namespace bench {

struct DataSizes {
    int customers = 5000;
    int vendors = 500;
    int items = 10000;     // customer price-list items
    int orders = 200000;   // spread evenly over ten ROC years, 105 to 114
    int lines = 1000000;   // order lines in all (each order has at least one)
    int firstRocYear = 105;
    int years = 10;
};

// Creates the database file (which must not exist) and fills it in one transaction. Throws
// platform::DbError.
void makeSyntheticDatabase(const QString& path, const DataSizes& sizes);

// The customer code and the order number the generator gives the n-th (0-based) customer.
QString customerCode(int n);

} // namespace bench
