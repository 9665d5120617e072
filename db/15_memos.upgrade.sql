-- Memos and announcements: the memo book.

-- version 6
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
