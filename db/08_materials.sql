-- Materials: the material master with its running stock balance, columns in the order the
-- material form writes them. 成本, 庫存 and 安全存量 hold a decimal number as text in its shortest
-- plain form ("0", "12.5", "-3"); readers convert them themselves.

CREATE TABLE 物料資料 (
    物料代號 TEXT NOT NULL COLLATE NOCASE PRIMARY KEY,
    物料名稱 TEXT,
    成本 TEXT,
    單位 TEXT,
    庫存 TEXT,
    安全存量 TEXT,
    規格 TEXT,
    廠商代號 TEXT COLLATE NOCASE,
    廠商簡稱 TEXT,
    說明1 TEXT,
    說明2 TEXT
);
CREATE INDEX 物料資料_廠商代號 ON 物料資料 (廠商代號);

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

-- The stock lists: one row per document line with its document's number and date (the lists of
-- the stock-in and stock-out forms read these).
CREATE VIEW 物料入庫明細表 AS
    SELECT d.入庫單號 AS 入庫單號, h.入庫日期 AS 入庫日期, d.序 AS 序, d.物料代號 AS 物料代號,
           d.物料名稱 AS 物料名稱, d.數量 AS 數量, d.單位 AS 單位
    FROM 物料入庫明細 d JOIN 物料入庫資料 h ON h.入庫單號 = d.入庫單號;
CREATE VIEW 物料出庫明細表 AS
    SELECT d.出庫單號 AS 出庫單號, h.出庫日期 AS 出庫日期, d.序 AS 序, d.物料代號 AS 物料代號,
           d.物料名稱 AS 物料名稱, d.數量 AS 數量, d.單位 AS 單位
    FROM 物料出庫明細 d JOIN 物料出庫資料 h ON h.出庫單號 = d.出庫單號;
