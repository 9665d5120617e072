-- Receivables: the billing details, receipts and the orders they write off.

-- version 10
-- 請款明細: one row per order line with its order header and the order's customer, for the
-- billing statement, the unbilled list, the itemised sales statistics and the daily order list.
-- 金額 is the line's amount as a number (a whole number); 數量 and 單價 stay the exact text the
-- line stores (readers apply val() or read them as decimals). An order whose customer is no longer
-- on file keeps its lines, with the customer columns empty. 請款備註 is written by nothing yet.
CREATE VIEW 請款明細 AS
SELECT 訂單作業.客戶代號 AS 客戶代號, 訂單作業.請款年月 AS 請款年月, 訂單作業.訂單日期 AS 訂單日期,
       訂單作業.訂單單號 AS 訂單單號, 訂單作業.已收款 AS 已收款, 訂單作業.合計 AS 合計, 訂單作業.稅額 AS 稅額,
       訂單作業.總計 AS 總計, 明細作業.序 AS 序, 明細作業.規格 AS 規格, 明細作業.品名 AS 品名,
       明細作業.數量 AS 數量, 明細作業.單位 AS 單位, 明細作業.單價 AS 單價, val(明細作業.金額) AS 金額,
       明細作業.備註 AS 備註, 客戶資料.客戶簡稱 AS 客戶簡稱, 客戶資料.客戶全銜 AS 客戶全銜,
       客戶資料.通訊地址 AS 通訊地址, 客戶資料.電話1 AS 電話1, 客戶資料.傳真號碼 AS 傳真號碼,
       客戶資料.聯絡人 AS 聯絡人, 客戶資料.統一編號 AS 統一編號, 客戶資料.發票稅率 AS 發票稅率,
       客戶資料.收款方式 AS 收款方式, '' AS 請款備註
FROM (明細作業 INNER JOIN 訂單作業 ON 訂單作業.訂單單號 = 明細作業.訂單單號)
     LEFT JOIN 客戶資料 ON 客戶資料.客戶代號 = 訂單作業.客戶代號;

-- version 13
-- 收款銷帳資料: one row per receipt, key 銷帳單號 (the ROC date of the day it was numbered and a
-- three-digit serial). 合計 = 支票金額 + 現金; 匯款 "1" when 現金 came by bank remittance; 收款未銷 is
-- 合計 less the lines' 本次沖帳; 未收總計 what the listed orders still owed after the receipt.
-- 收款銷帳明細: the receipt's write-off lines, key 銷帳單號 + 序 (the row of the write-off grid, so
-- rows without an amount leave gaps). The first ten columns stand in the grid's order: the receipt
-- form loads them into its grid by position. 原本次沖帳 and 原折讓金額 repeat what was stored.
-- An order's 已收金額 is the sum of 本次沖帳 + 折讓金額 over all lines naming it.
--
-- 訂單未銷明細: every order with what it owes (總計), what has been received and what is open.
-- 收款銷帳明細表: the receipt headers with the customer's short name, one row per receipt.
CREATE TABLE 收款銷帳資料 (
    銷帳單號 TEXT NOT NULL COLLATE NOCASE PRIMARY KEY,
    客戶代號 TEXT COLLATE NOCASE,
    日期     TEXT,
    支票金額 NUMERIC,
    支票號碼 TEXT,
    到期日   TEXT,
    入帳銀行 TEXT,
    現金     NUMERIC,
    匯款     TEXT,
    合計     NUMERIC,
    請款年月 TEXT,
    備註     TEXT,
    收款未銷 NUMERIC,
    未收總計 NUMERIC
);
CREATE INDEX 收款銷帳資料_日期 ON 收款銷帳資料 (日期, 銷帳單號);
CREATE INDEX 收款銷帳資料_客戶代號 ON 收款銷帳資料 (客戶代號);
CREATE TABLE 收款銷帳明細 (
    請款年月   TEXT,
    訂單單號   TEXT COLLATE NOCASE,
    應收金額   NUMERIC,
    已收金額   NUMERIC,
    未收金額   NUMERIC,
    本次沖帳   NUMERIC,
    折讓金額   NUMERIC,
    原資料     TEXT,
    原本次沖帳 NUMERIC,
    原折讓金額 NUMERIC,
    序         INTEGER NOT NULL,
    銷帳單號   TEXT NOT NULL COLLATE NOCASE,
    PRIMARY KEY (銷帳單號, 序)
);
CREATE INDEX 收款銷帳明細_訂單單號 ON 收款銷帳明細 (訂單單號);
CREATE VIEW 訂單未銷明細 AS
    SELECT 客戶代號, 請款年月, 訂單單號, IFNULL(總計, 0) AS 應收金額, IFNULL(已收金額, 0) AS 已收金額,
           IFNULL(總計, 0) - IFNULL(已收金額, 0) AS 未收金額
    FROM 訂單作業;
CREATE VIEW 收款銷帳明細表 AS
    SELECT 收款銷帳資料.*, 客戶資料.客戶簡稱 AS 客戶簡稱
    FROM 收款銷帳資料 LEFT JOIN 客戶資料 ON 收款銷帳資料.客戶代號 = 客戶資料.客戶代號;

-- version 18
-- 應收帳齡分析: what each customer was billed per billing month, from the billed orders (those with a
-- billing month), with what has been received (discounts included, as the orders' 已收金額 holds
-- it), what is still open and the discounts the receipt lines granted on those orders. 客戶代號 is
-- the second column. Sums are exact.
CREATE VIEW 應收帳齡分析 AS
SELECT 訂單作業.請款年月 AS 請款年月, 訂單作業.客戶代號 AS 客戶代號, 客戶資料.客戶簡稱 AS 客戶簡稱,
       客戶資料.電話1 AS 電話1, IFNULL(dsum(訂單作業.總計), 0) AS 應收金額,
       IFNULL(dsum(訂單作業.已收金額), 0) AS 已收金額,
       IFNULL(dsum(IFNULL(訂單作業.總計, 0) - IFNULL(訂單作業.已收金額, 0)), 0) AS 未收金額,
       IFNULL(dsum(折讓.折讓), 0) AS 折讓
FROM (訂單作業 LEFT JOIN (SELECT 訂單單號, dsum(折讓金額) AS 折讓 FROM 收款銷帳明細 GROUP BY 訂單單號) AS 折讓
      ON 折讓.訂單單號 = 訂單作業.訂單單號)
     LEFT JOIN 客戶資料 ON 客戶資料.客戶代號 = 訂單作業.客戶代號
WHERE TRIM(COALESCE(訂單作業.請款年月, '')) <> ''
GROUP BY 訂單作業.請款年月, 訂單作業.客戶代號;

-- 應收帳齡分析_暫存: the work rows of one brought-forward aging print: per customer one row of what
-- earlier billing months left open (前期未收) and one row of the chosen month. A print fills and
-- reads them inside its own transaction and never commits them, so the table stays empty and
-- workstations printing at once never see each other's rows.
-- 應收帳齡分析_前期未收: the work rows summed per customer, with the short name and 未收總計, all the
-- customer still owes at the end of the month.
CREATE TABLE 應收帳齡分析_暫存 (
    客戶代號 TEXT COLLATE NOCASE,
    前期未收 NUMERIC,
    應收金額 NUMERIC,
    已收金額 NUMERIC,
    未收金額 NUMERIC,
    折讓     NUMERIC
);
CREATE VIEW 應收帳齡分析_前期未收 AS
SELECT 應收帳齡分析_暫存.客戶代號 AS 客戶代號, 客戶資料.客戶簡稱 AS 客戶簡稱,
       dsum(應收帳齡分析_暫存.前期未收) AS 前期未收, dsum(應收帳齡分析_暫存.應收金額) AS 應收金額,
       dsum(應收帳齡分析_暫存.已收金額) AS 已收金額, dsum(應收帳齡分析_暫存.未收金額) AS 未收金額,
       dsum(應收帳齡分析_暫存.折讓) AS 折讓,
       dsum(IFNULL(應收帳齡分析_暫存.前期未收, 0) + IFNULL(應收帳齡分析_暫存.未收金額, 0)) AS 未收總計
FROM 應收帳齡分析_暫存 LEFT JOIN 客戶資料 ON 客戶資料.客戶代號 = 應收帳齡分析_暫存.客戶代號
GROUP BY 應收帳齡分析_暫存.客戶代號;
-- version 22
DROP VIEW 應收帳齡分析;
CREATE VIEW 應收帳齡分析 AS
SELECT 訂單作業.請款年月 AS 請款年月, 訂單作業.客戶代號 AS 客戶代號, 客戶資料.客戶簡稱 AS 客戶簡稱,
       客戶資料.電話1 AS 電話1, IFNULL(dsum(訂單作業.總計), 0) AS 應收金額,
       IFNULL(dsum(訂單作業.已收金額), 0) AS 已收金額,
       IFNULL(dsum(IFNULL(訂單作業.總計, 0) - IFNULL(訂單作業.已收金額, 0)), 0) AS 未收金額,
       IFNULL(dsum((SELECT dsum(收款銷帳明細.折讓金額) FROM 收款銷帳明細
                    WHERE 收款銷帳明細.訂單單號 = 訂單作業.訂單單號)), 0) AS 折讓
FROM 訂單作業 LEFT JOIN 客戶資料 ON 客戶資料.客戶代號 = 訂單作業.客戶代號
WHERE TRIM(COALESCE(訂單作業.請款年月, '')) <> ''
GROUP BY 訂單作業.請款年月, 訂單作業.客戶代號;
CREATE VIEW 應收帳齡分析_未收訂單 AS
SELECT 請款年月, 客戶代號, IFNULL(總計, 0) - IFNULL(已收金額, 0) AS 未收金額
FROM 訂單作業
WHERE TRIM(COALESCE(請款年月, '')) <> '' AND IFNULL(總計, 0) <> IFNULL(已收金額, 0);
