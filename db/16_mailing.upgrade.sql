-- Bulk mail: the mailing lists of the two mailing-list forms, one per workstation.

-- version 21
-- Bulk mail: the mailing lists saved by the two mailing-list forms, one table per party kind.
-- Each workstation keeps its own list (工作站, the computer's name): a save replaces only that
-- workstation's rows, and its printouts read only them. 序 is the row's place in the grid; the
-- printouts order by the party code.
CREATE TABLE 大宗郵件 (
    工作站   TEXT NOT NULL COLLATE NOCASE,
    序       INTEGER NOT NULL,
    客戶代號 TEXT COLLATE NOCASE,
    聯絡人   TEXT,
    PRIMARY KEY (工作站, 序)
);
CREATE INDEX 大宗郵件_客戶代號 ON 大宗郵件 (客戶代號);

CREATE TABLE 大宗郵件_廠商 (
    工作站   TEXT NOT NULL COLLATE NOCASE,
    序       INTEGER NOT NULL,
    廠商代號 TEXT COLLATE NOCASE,
    聯絡人   TEXT,
    PRIMARY KEY (工作站, 序)
);
CREATE INDEX 大宗郵件_廠商_廠商代號 ON 大宗郵件_廠商 (廠商代號);
