-- Materials and stock: upgrade steps of db/08_materials.sql.

-- version 4
-- Stock-in and stock-out documents: a header per document and its lines. The lines' first four
-- columns stand in the order of the document's grid (物料代號, 物料名稱, 數量, 單位), which loads a
-- document's line rows by position. 數量 holds a number as its shortest text ("12.5"); every line
-- moves 物料資料.庫存 of its material (added by a stock-in, taken by a stock-out). Document numbers
-- are the ROC year and month followed by a four-digit serial; dates are 7-digit ROC dates or empty.
CREATE TABLE 物料入庫資料 (
    入庫單號 TEXT NOT NULL COLLATE NOCASE PRIMARY KEY,
    入庫日期 TEXT,
    備註     TEXT
);
CREATE TABLE 物料入庫明細 (
    物料代號 TEXT COLLATE NOCASE,
    物料名稱 TEXT,
    數量     TEXT,
    單位     TEXT,
    序       INTEGER NOT NULL,
    入庫單號 TEXT NOT NULL COLLATE NOCASE,
    PRIMARY KEY (入庫單號, 序)
);
CREATE INDEX 物料入庫明細_物料代號 ON 物料入庫明細 (物料代號);
CREATE TABLE 物料出庫資料 (
    出庫單號 TEXT NOT NULL COLLATE NOCASE PRIMARY KEY,
    出庫日期 TEXT,
    備註     TEXT
);
CREATE TABLE 物料出庫明細 (
    物料代號 TEXT COLLATE NOCASE,
    物料名稱 TEXT,
    數量     TEXT,
    單位     TEXT,
    序       INTEGER NOT NULL,
    出庫單號 TEXT NOT NULL COLLATE NOCASE,
    PRIMARY KEY (出庫單號, 序)
);
CREATE INDEX 物料出庫明細_物料代號 ON 物料出庫明細 (物料代號);
