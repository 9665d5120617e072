-- Memos and announcements: the memo book.

-- version 6
-- Memos and announcements: one row per memo, written by frm備忘錄及公告 only; every column is text.
-- 代號 is the ROC date of the day the memo was saved (7 digits) followed by a 2-digit serial of that
-- day; it compares without regard to letter case. 日期 holds the digits typed (normally a 7-digit
-- ROC date). 摘要 is the first summary line, 摘要2 .. 摘要11 the following ones, kept as typed.
-- Every column but 代號 holds the empty text, never Null, when empty.
CREATE TABLE 備忘錄 (
    代號   TEXT NOT NULL COLLATE NOCASE PRIMARY KEY,
    日期   TEXT,
    對象   TEXT,
    摘要   TEXT,
    摘要2  TEXT,
    摘要3  TEXT,
    摘要4  TEXT,
    摘要5  TEXT,
    摘要6  TEXT,
    摘要7  TEXT,
    摘要8  TEXT,
    摘要9  TEXT,
    摘要10 TEXT,
    摘要11 TEXT
);
