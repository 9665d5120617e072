-- Uniform invoices: the step that brings an older database to the invoice tables (see
-- 13_invoicing.sql).

-- version 14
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
CREATE TABLE 發票月份資料 (
    發票月份 TEXT NOT NULL COLLATE NOCASE,
    發票號碼 TEXT NOT NULL COLLATE NOCASE,
    PRIMARY KEY (發票月份, 發票號碼)
);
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
