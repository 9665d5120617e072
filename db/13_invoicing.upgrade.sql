-- Uniform invoices: invoice headers and lines, the number rolls of each invoice period, and the
-- saved query 每月請款 of the monthly billing totals.

-- version 14
-- Uniform-invoice headers, one row per invoice. 建檔日期 is the ROC date with dashes (115-02-15),
-- 建檔時間 hours and minutes (09:05), 發票月份 the two-month period (ROC year, first and second
-- month: 1150102); all three compare and sort as text. 作廢 "N" live, "Y" voided; 列印 "N" until
-- the invoice is printed, "Y" after; 內稅 "1" when the line amounts include the tax. 合計, 稅額 and
-- 總計 are whole amounts. 訂單單號 names the order the invoice was made for (may be empty).
CREATE TABLE 發票列印作業 (
    發票號碼 TEXT NOT NULL COLLATE NOCASE PRIMARY KEY,
    建檔日期 TEXT,
    建檔時間 TEXT,
    發票月份 TEXT,
    客戶代號 TEXT COLLATE NOCASE,
    課稅別   TEXT,
    作廢     TEXT,
    合計     NUMERIC,
    稅額     NUMERIC,
    總計     NUMERIC,
    備註1    TEXT,
    備註2    TEXT,
    備註3    TEXT,
    內稅     TEXT,
    請款年月 TEXT,
    訂單單號 TEXT COLLATE NOCASE,
    列印     TEXT
);
CREATE INDEX 發票列印作業_建檔 ON 發票列印作業 (建檔日期, 建檔時間, 發票號碼);
CREATE INDEX 發票列印作業_發票月份 ON 發票列印作業 (發票月份);
CREATE INDEX 發票列印作業_客戶代號 ON 發票列印作業 (客戶代號);
CREATE INDEX 發票列印作業_訂單單號 ON 發票列印作業 (訂單單號);
-- The lines of an invoice (at most four), key 發票號碼 + 序 (1 .. n in grid order). The first five
-- columns stand in this order: the invoice form loads them into its five-column grid by position.
CREATE TABLE 發票明細 (
    品名代號 TEXT,
    發票品名 TEXT,
    數量     NUMERIC,
    單價     NUMERIC,
    金額     NUMERIC,
    序       INTEGER NOT NULL,
    發票號碼 TEXT NOT NULL COLLATE NOCASE,
    PRIMARY KEY (發票號碼, 序)
);
-- The number rolls: per two-month period (發票月份, as above), the first number of each roll of
-- 250 consecutive numbers (two capitals and eight digits).
CREATE TABLE 發票月份資料 (
    發票月份 TEXT NOT NULL COLLATE NOCASE,
    發票號碼 TEXT NOT NULL COLLATE NOCASE,
    PRIMARY KEY (發票月份, 發票號碼)
);
-- What each customer is billed per billing month: one row per 請款年月 and 客戶代號 of the orders,
-- with the customer's short name, first telephone and contact, and the exact sums of the orders'
-- 合計, 稅額 and 總計. Orders without a billing month are left out.
CREATE VIEW 每月請款 AS
SELECT 訂單作業.請款年月 AS 請款年月,
       訂單作業.客戶代號 AS 客戶代號,
       客戶資料.客戶簡稱 AS 客戶簡稱,
       客戶資料.電話1 AS 電話1,
       客戶資料.聯絡人 AS 聯絡人,
       dsum(訂單作業.合計) AS 合計,
       dsum(訂單作業.稅額) AS 稅額,
       dsum(訂單作業.總計) AS 總計
FROM 訂單作業 LEFT JOIN 客戶資料 ON 客戶資料.客戶代號 = 訂單作業.客戶代號
WHERE TRIM(COALESCE(訂單作業.請款年月, '')) <> ''
GROUP BY 訂單作業.請款年月, 訂單作業.客戶代號;

-- version 20
-- The register of one invoice period: its heading (年 the ROC year, 月份 the two months "01-02")
-- and its rows, one per number of the period's rolls, 序 giving the printed order (roll after roll,
-- 250 numbers each). A number never issued has 建檔日期 "9999999" and the period. Both are work
-- tables of a private print: written and read inside one transaction that is rolled back.
CREATE TABLE 發票明細表 (
    年   TEXT,
    月份 TEXT
);
CREATE TABLE 發票列印作業報表 (
    序       INTEGER NOT NULL,
    發票號碼 TEXT NOT NULL COLLATE NOCASE,
    建檔日期 TEXT NOT NULL,
    建檔時間 TEXT,
    發票月份 TEXT NOT NULL,
    客戶代號 TEXT COLLATE NOCASE,
    作廢     TEXT,
    課稅別   TEXT,
    合計     NUMERIC,
    稅額     NUMERIC,
    總計     NUMERIC
);
-- version 19
-- The invoice print settings, one row: 上邊界 and 左邊界 the margins of the printed form in twips,
-- 作業系統 which pair of layouts prints ("1" or "2"), 不印時間 "1" to leave the time off.
CREATE TABLE 發票設定 (
    上邊界   TEXT,
    左邊界   TEXT,
    作業系統 TEXT,
    不印時間 TEXT
);
INSERT INTO 發票設定 (上邊界, 左邊界, 作業系統, 不印時間) VALUES ('450', '200', '1', '0');

-- The print work rows of the invoice printout: each invoice's lines, filled with blank rows to
-- whole forms of four. Filled and read inside one transaction that is rolled back, never kept.
CREATE TABLE 發票明細報表 (
    發票號碼 TEXT COLLATE NOCASE,
    序       INTEGER,
    品名代號 TEXT,
    發票品名 TEXT,
    數量     TEXT,
    單價     TEXT,
    金額     TEXT
);

-- The rows the invoice layouts print, read by position: 0 發票號碼, 1 建檔日期, 2 建檔時間, 3 序,
-- 4 客戶全銜, 5 統一編號, 6 課稅別, 7 發票品名, 8 數量, 9 單價, 10 金額, 11-13 備註1-3, 14 合計,
-- 15 稅額, 16 總計. An invoice whose customer row is gone still prints.
CREATE VIEW 發票列印作業查詢 AS
SELECT 發票明細報表.發票號碼 AS 發票號碼, 發票列印作業.建檔日期 AS 建檔日期, 發票列印作業.建檔時間 AS 建檔時間,
       發票明細報表.序 AS 序, 客戶資料.客戶全銜 AS 客戶全銜, 客戶資料.統一編號 AS 統一編號,
       發票列印作業.課稅別 AS 課稅別, 發票明細報表.發票品名 AS 發票品名, 發票明細報表.數量 AS 數量,
       發票明細報表.單價 AS 單價, 發票明細報表.金額 AS 金額, 發票列印作業.備註1 AS 備註1,
       發票列印作業.備註2 AS 備註2, 發票列印作業.備註3 AS 備註3, 發票列印作業.合計 AS 合計,
       發票列印作業.稅額 AS 稅額, 發票列印作業.總計 AS 總計
FROM 發票明細報表
JOIN 發票列印作業 ON 發票列印作業.發票號碼 = 發票明細報表.發票號碼
LEFT JOIN 客戶資料 ON 客戶資料.客戶代號 = 發票列印作業.客戶代號;
