-- Quotations.

-- The quotation item catalogue: the standard items the company quotes. 單價 is a number of at
-- most three decimals; the text columns are stored trimmed, empty rather than Null.
CREATE TABLE 報價資料 (
    代號 TEXT NOT NULL COLLATE NOCASE PRIMARY KEY,
    報價內容 TEXT,
    單價 NUMERIC,
    單位 TEXT,
    備註 TEXT
);

-- Quotation headers, one row per quotation. 報價單號 is yyyMM (ROC year and month of the day it
-- was drawn) followed by a four-digit serial; 報價日期 a 7-digit ROC date or empty. 成交 is "Y"
-- (deal closed) or "N". 訂單單號 names the order made from the quotation and 訂單作業.報價單號
-- names the quotation back: renaming or deleting either side keeps the other in step. 稅額 =
-- 合計 x the customer's tax rate / 100, rounded to a whole number; 總計 = 合計 + 稅額. Numbers are
-- stored exactly as decimal texts or integers (never binary fractions).
CREATE TABLE 報價作業 (
    報價單號 TEXT NOT NULL COLLATE NOCASE PRIMARY KEY,
    報價日期 TEXT,
    成交     TEXT,
    訂單單號 TEXT COLLATE NOCASE,
    客戶代號 TEXT COLLATE NOCASE,
    印件名稱 TEXT,
    成品規格 TEXT,
    數量     NUMERIC,
    成交單價 NUMERIC,
    成交總價 NUMERIC,
    聯絡電話 TEXT,
    傳真電話 TEXT,
    聯絡人   TEXT,
    合計     NUMERIC,
    稅額     NUMERIC,
    總計     NUMERIC,
    備註     TEXT
);
CREATE INDEX 報價作業_報價日期 ON 報價作業 (報價日期, 報價單號);
CREATE INDEX 報價作業_客戶代號 ON 報價作業 (客戶代號);
CREATE INDEX 報價作業_訂單單號 ON 報價作業 (訂單單號);

-- Quotation lines, key 報價單號 + 序 (1, 2, 3 ... in grid order; every save writes them again).
-- The first seven columns stand in this order: the quotation form loads them into its seven-column
-- grid by position. 金額 = 數量 x 單價 rounded to a whole number.
CREATE TABLE 報價明細 (
    代號     TEXT COLLATE NOCASE,
    內容     TEXT,
    規格     TEXT,
    數量     NUMERIC,
    單位     TEXT,
    單價     NUMERIC,
    金額     NUMERIC,
    序       INTEGER NOT NULL,
    報價單號 TEXT NOT NULL COLLATE NOCASE,
    PRIMARY KEY (報價單號, 序)
);

-- The print work table of quotations: the lines of the quotations being printed, each quotation
-- numbered from 1 and padded with blank rows to whole pages of 15. Rows are written only inside a
-- print's own transaction, never committed.
CREATE TABLE 報價明細報表 (
    報價單號 TEXT COLLATE NOCASE,
    序       INTEGER,
    代號     TEXT,
    內容     TEXT,
    規格     TEXT,
    數量     TEXT,
    單位     TEXT,
    單價     TEXT,
    金額     TEXT
);
CREATE INDEX 報價明細報表_報價單號 ON 報價明細報表 (報價單號, 序);

-- The default remark of new quotations: at most one row; a new quotation starts with its 備註.
CREATE TABLE 備註預設值 (
    備註 TEXT
);

-- The rows of a printed quotation: each row of 報價明細報表 with its quotation's header and the
-- customer's name (客戶全銜, or 客戶簡稱 when that is blank). The quotation sheet reads the columns by
-- position: 0 報價單號, 1 報價日期, 3 客戶名稱, 4 印件名稱, 5 成品規格, 6 訂購數量, 7 成交單價,
-- 9 聯絡電話, 10 傳真電話, 13 .. 18 the line (內容, 規格, 數量, 單位, 單價, 金額), 19 備註,
-- 20 合計, 21 稅額, 22 總計; 序 orders the rows.
CREATE VIEW 報價單 AS
SELECT 報價明細報表.報價單號 AS 報價單號,
       報價作業.報價日期 AS 報價日期,
       報價作業.成交 AS 成交,
       CASE WHEN TRIM(IFNULL(客戶資料.客戶全銜, '')) <> '' THEN 客戶資料.客戶全銜 ELSE 客戶資料.客戶簡稱 END AS 客戶名稱,
       報價作業.印件名稱 AS 印件名稱,
       報價作業.成品規格 AS 成品規格,
       報價作業.數量 AS 訂購數量,
       報價作業.成交單價 AS 成交單價,
       報價作業.成交總價 AS 成交總價,
       報價作業.聯絡電話 AS 聯絡電話,
       報價作業.傳真電話 AS 傳真電話,
       報價作業.聯絡人 AS 聯絡人,
       報價作業.客戶代號 AS 客戶代號,
       報價明細報表.內容 AS 內容,
       報價明細報表.規格 AS 規格,
       報價明細報表.數量 AS 數量,
       報價明細報表.單位 AS 單位,
       報價明細報表.單價 AS 單價,
       報價明細報表.金額 AS 金額,
       報價作業.備註 AS 備註,
       報價作業.合計 AS 合計,
       報價作業.稅額 AS 稅額,
       報價作業.總計 AS 總計,
       報價明細報表.序 AS 序,
       報價明細報表.代號 AS 代號
FROM (報價明細報表 LEFT JOIN 報價作業 ON 報價作業.報價單號 = 報價明細報表.報價單號)
     LEFT JOIN 客戶資料 ON 客戶資料.客戶代號 = 報價作業.客戶代號;

-- Browsing steps through the documents by date, then number.
CREATE INDEX 報價作業_瀏覽順序 ON 報價作業 (IFNULL(報價日期, ''), 報價單號);
