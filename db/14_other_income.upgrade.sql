-- Other income and expense: the register of miscellaneous income and expense.

-- version 6
-- Other income and expense: one row per record of the register, written by frm其他收支作業 only.
-- 單號 is the ROC date of the day of entry (7 digits) followed by a 3-digit serial of that day, or a
-- number typed by the user (at most 10 characters, letters upper-cased); it compares without regard
-- to letter case. 日期 is a 7-digit ROC date or empty. 金額 is an exact decimal number (an integer,
-- or the shortest text of its value). 日期, 內容 and 備註 hold the empty text, never Null, when empty.
CREATE TABLE 其他收支資料 (
    單號 TEXT NOT NULL COLLATE NOCASE PRIMARY KEY,
    日期 TEXT,
    內容 TEXT,
    金額 NUMERIC,
    備註 TEXT
);
CREATE INDEX 其他收支資料_日期 ON 其他收支資料 (日期);
