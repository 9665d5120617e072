-- Other income and expense: the register of miscellaneous income and expense.

-- version 6
CREATE TABLE 其他收支資料 (
    單號 TEXT NOT NULL COLLATE NOCASE PRIMARY KEY,
    日期 TEXT,
    內容 TEXT,
    金額 NUMERIC,
    備註 TEXT
);
CREATE INDEX 其他收支資料_日期 ON 其他收支資料 (日期);
