-- Orders: the order headers, their lines and their cost lines. Code and number columns compare
-- without regard to letter case (COLLATE NOCASE).

-- version 2
-- Order headers, one row per order. 訂單日期 is a 7-digit ROC date, 請款年月 the ROC year and month
-- (5 digits) in which the order is billed. 已收款 is "1" when the order is fully received, else
-- "0". 合計 is the sum of the lines' 金額, 稅額 = 合計 x the customer's tax rate / 100 rounded to a
-- whole number, 總計 = 合計 + 稅額. 已收金額 is written by receipts, 付款日期 and the three cost
-- columns by the order costs, 報價單號 by the quotation the order was converted from; the order
-- form's edit save leaves them as stored.
CREATE TABLE 訂單作業 (
    訂單單號 TEXT NOT NULL COLLATE NOCASE PRIMARY KEY,
    訂單日期 TEXT,
    客戶代號 TEXT COLLATE NOCASE,
    客戶單號 TEXT,
    聯絡電話 TEXT,
    請款年月 TEXT,
    送貨地址 TEXT,
    發票號碼 TEXT COLLATE NOCASE,
    備註     TEXT,
    已收款   TEXT,
    合計     NUMERIC,
    稅額     NUMERIC,
    總計     NUMERIC,
    已收金額 NUMERIC,
    付款日期 TEXT,
    成本合計 NUMERIC,
    成本稅額 NUMERIC,
    成本總計 NUMERIC,
    報價單號 TEXT COLLATE NOCASE
);
CREATE INDEX 訂單作業_訂單日期 ON 訂單作業 (訂單日期, 訂單單號);
CREATE INDEX 訂單作業_客戶代號 ON 訂單作業 (客戶代號);
CREATE INDEX 訂單作業_報價單號 ON 訂單作業 (報價單號);
CREATE INDEX 訂單作業_請款年月 ON 訂單作業 (請款年月);
-- Order lines, key 訂單單號 + 序 (1, 2, 3 ... in grid order; an order's lines are always written
-- again as a whole). The first seven columns stand in this order: the order form loads them into
-- its seven-column grid by position. 數量, 單價 and 金額 hold the text of a number (金額 whole).
CREATE TABLE 明細作業 (
    規格     TEXT,
    品名     TEXT,
    數量     TEXT,
    單位     TEXT,
    單價     TEXT,
    金額     TEXT,
    備註     TEXT,
    訂單單號 TEXT NOT NULL COLLATE NOCASE,
    序       INTEGER NOT NULL,
    PRIMARY KEY (訂單單號, 序)
);
-- Cost lines of an order, key 訂單單號 + 序. The first eight columns stand in this order: the
-- order-cost form loads them into its grid by position. 小計 is the line's amount before tax.
CREATE TABLE 訂單成本 (
    製作項目 TEXT,
    廠商代號 TEXT COLLATE NOCASE,
    廠商簡稱 TEXT,
    數量     NUMERIC,
    單位     TEXT,
    單價     NUMERIC,
    小計     NUMERIC,
    付款日期 TEXT,
    訂單單號 TEXT NOT NULL COLLATE NOCASE,
    序       INTEGER NOT NULL,
    PRIMARY KEY (訂單單號, 序)
);
CREATE INDEX 訂單成本_廠商代號 ON 訂單成本 (廠商代號);

-- version 10
-- The remark line every delivery note prints under its totals: one row, no key. A new database
-- starts with the three copies' line.
CREATE TABLE 送貨附註說明 (
    說明 TEXT
);
INSERT INTO 送貨附註說明 (說明) VALUES ('第一聯：公司（白）　　　第二聯：客戶留存（紅）　　　第三聯：會計（黃）');

-- The work rows of a delivery-note print: an order's lines in 序 order, then empty rows up to the
-- next multiple of seven (one note holds seven). A print writes and reads them inside its own
-- transaction and rolls it back, so the table holds no rows between prints.
CREATE TABLE 明細作業報表 (
    訂單單號 TEXT COLLATE NOCASE,
    序       INTEGER,
    規格     TEXT,
    品名     TEXT,
    數量     TEXT,
    單位     TEXT,
    單價     TEXT,
    金額     TEXT,
    備註     TEXT
);
CREATE INDEX 明細作業報表_訂單單號 ON 明細作業報表 (訂單單號, 序);

-- The delivery note's rows: each work row with its order, its customer (a customer no longer on
-- file leaves the customer columns empty) and the remark line. The layout reads the columns by
-- position, so their order is fixed: 0 訂單單號, 1 訂單日期, 2 客戶全銜, 3 聯絡人, 4 統一編號,
-- 5 聯絡電話, 6 送貨地址, 7 客戶單號, 8 發票號碼, 9 規格, 10 品名, 11 數量, 12 單位, 13 單價, 14 金額,
-- 15 序, 16 備註 (the order's), 17 合計, 18 稅額, 19 總計, 20 說明.
CREATE VIEW 送貨單 AS
SELECT 明細作業報表.訂單單號 AS 訂單單號, 訂單作業.訂單日期 AS 訂單日期, 客戶資料.客戶全銜 AS 客戶全銜,
       客戶資料.聯絡人 AS 聯絡人, 客戶資料.統一編號 AS 統一編號, 訂單作業.聯絡電話 AS 聯絡電話,
       訂單作業.送貨地址 AS 送貨地址, 訂單作業.客戶單號 AS 客戶單號, 訂單作業.發票號碼 AS 發票號碼,
       明細作業報表.規格 AS 規格, 明細作業報表.品名 AS 品名, 明細作業報表.數量 AS 數量, 明細作業報表.單位 AS 單位,
       明細作業報表.單價 AS 單價, 明細作業報表.金額 AS 金額, 明細作業報表.序 AS 序, 訂單作業.備註 AS 備註,
       訂單作業.合計 AS 合計, 訂單作業.稅額 AS 稅額, 訂單作業.總計 AS 總計,
       (SELECT 說明 FROM 送貨附註說明 LIMIT 1) AS 說明
FROM (明細作業報表 INNER JOIN 訂單作業 ON 訂單作業.訂單單號 = 明細作業報表.訂單單號)
     LEFT JOIN 客戶資料 ON 客戶資料.客戶代號 = 訂單作業.客戶代號;
-- version 11
-- Work rows of the half-sheet cost analysis: each order's cost lines laid out in blocks of 13
-- rows (序 running within the order, not starting at 1), blank rows completing the last block. A
-- print fills and reads them inside one transaction that it rolls back, so the rows of one print
-- are never seen by another and the table stays empty. The copied columns take the cost line's
-- texts, or nothing at all in a blank row.
CREATE TABLE 訂單成本報表 (
    訂單單號 TEXT NOT NULL COLLATE NOCASE,
    序       INTEGER NOT NULL,
    製作項目 TEXT,
    廠商代號 TEXT,
    廠商簡稱 TEXT,
    數量,
    單位     TEXT,
    單價,
    小計,
    付款日期 TEXT,
    PRIMARY KEY (訂單單號, 序)
);
-- The cost analysis: one row per stored cost line of an order, the order's header repeated on
-- each. 毛利 is the sales before tax less the cost before tax. An order without cost lines is not
-- listed; a customer that is gone leaves its short name empty.
CREATE VIEW 成本分析表 AS
SELECT o.訂單日期, o.訂單單號, c.序, o.客戶代號, k.客戶簡稱, o.客戶單號,
       c.製作項目, c.廠商代號, c.廠商簡稱, c.數量, c.單位, c.單價, c.小計,
       o.合計, o.成本合計, ifnull(o.合計, 0) - ifnull(o.成本合計, 0) AS 毛利
FROM 訂單成本 c
JOIN 訂單作業 o ON o.訂單單號 = c.訂單單號
LEFT JOIN 客戶資料 k ON k.客戶代號 = o.客戶代號;
-- The same over the half-sheet work rows (blank rows included).
CREATE VIEW 成本分析表_噴墨 AS
SELECT o.訂單日期, o.訂單單號, c.序, o.客戶代號, k.客戶簡稱, o.客戶單號,
       c.製作項目, c.廠商代號, c.廠商簡稱, c.數量, c.單位, c.單價, c.小計,
       o.合計, o.成本合計, ifnull(o.合計, 0) - ifnull(o.成本合計, 0) AS 毛利
FROM 訂單成本報表 c
JOIN 訂單作業 o ON o.訂單單號 = c.訂單單號
LEFT JOIN 客戶資料 k ON k.客戶代號 = o.客戶代號;
-- The cost summary: one row per order (so that its amounts count once), with the 品名 of its
-- first line.
CREATE VIEW 成本分析總表 AS
SELECT o.訂單日期, o.訂單單號,
       (SELECT d.品名 FROM 明細作業 d WHERE d.訂單單號 = o.訂單單號 ORDER BY d.序 LIMIT 1) AS 品名,
       o.合計, o.成本合計, ifnull(o.合計, 0) - ifnull(o.成本合計, 0) AS 毛利
FROM 訂單作業 o;
-- version 15
-- The order form steps through the orders by date (a Null date as the empty text), then number:
-- first, last, previous and next read this index instead of sorting every order.
CREATE INDEX 訂單作業_瀏覽順序 ON 訂單作業 (IFNULL(訂單日期, ''), 訂單單號);
-- version 22
CREATE INDEX 訂單作業_未收 ON 訂單作業 (客戶代號, 請款年月) WHERE IFNULL(總計, 0) <> IFNULL(已收金額, 0);
