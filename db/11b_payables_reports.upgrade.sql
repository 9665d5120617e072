-- Payables lists: the payables aging, the monthly payments and the reconciliation statement.

-- version 18
-- 應付帳齡分析: the open payables of every vendor by payment date (from 採購未付明細, whose 已付金額
-- holds what was written off, discounts included), with 折讓, the discounts that payment lines
-- granted on the same document (matched on 來源, the document number and the vendor).
CREATE VIEW 應付帳齡分析 AS
SELECT 採購未付明細.廠商代號 AS 廠商代號, 採購未付明細.付款日期 AS 付款日期, 採購未付明細.來源 AS 來源,
       採購未付明細.單號 AS 單號, 採購未付明細.應付金額 AS 應付金額, 採購未付明細.已付金額 AS 已付金額,
       採購未付明細.未付金額 AS 未付金額,
       IFNULL((SELECT dsum(付款銷帳明細.折讓金額)
               FROM 付款銷帳明細 INNER JOIN 付款銷帳作業 ON 付款銷帳作業.付款單號 = 付款銷帳明細.付款單號
               WHERE 付款銷帳明細.來源 = 採購未付明細.來源 AND 付款銷帳明細.幣別 = 採購未付明細.單號
                 AND 付款銷帳作業.廠商代號 = 採購未付明細.廠商代號), 0) AS 折讓
FROM 採購未付明細;

-- 應付帳齡分析_暫存: the work rows of one payables aging print (前期未付: what payables dated before
-- the range leave open; the others: the payables dated within it), per vendor. A print fills and
-- reads them inside its own transaction and never commits them, so the table stays empty.
-- 應付帳齡分析_前期未付: the work rows summed per vendor, with the short name and 未付總額, all the
-- vendor still owes at the end of the range.
CREATE TABLE 應付帳齡分析_暫存 (
    廠商代號 TEXT COLLATE NOCASE,
    前期未付 NUMERIC,
    應付金額 NUMERIC,
    已付金額 NUMERIC,
    未付金額 NUMERIC,
    折讓     NUMERIC
);
CREATE VIEW 應付帳齡分析_前期未付 AS
SELECT 應付帳齡分析_暫存.廠商代號 AS 廠商代號, 廠商資料.廠商簡稱 AS 廠商簡稱,
       dsum(應付帳齡分析_暫存.前期未付) AS 前期未付, dsum(應付帳齡分析_暫存.應付金額) AS 應付金額,
       dsum(應付帳齡分析_暫存.已付金額) AS 已付金額, dsum(應付帳齡分析_暫存.未付金額) AS 未付金額,
       dsum(應付帳齡分析_暫存.折讓) AS 折讓,
       dsum(IFNULL(應付帳齡分析_暫存.前期未付, 0) + IFNULL(應付帳齡分析_暫存.未付金額, 0)) AS 未付總額
FROM 應付帳齡分析_暫存 LEFT JOIN 廠商資料 ON 廠商資料.廠商代號 = 應付帳齡分析_暫存.廠商代號
GROUP BY 應付帳齡分析_暫存.廠商代號;

-- 應付帳款核對單: every line of a document payable to a vendor, its document's values repeated on
-- each line, with the vendor's names, contact and tax rate. Two kinds of document (來源):
-- "採購", purchase orders whose payment date (帳款確認) is set, with their lines and totals; "訂單",
-- an order's cost lines of one vendor, paid on the earliest payment date of those lines (else the
-- order's), 合計 their exact sum, 稅額 each line's tax at the vendor's rate rounded half away from
-- zero, summed. 主鍵 tells the documents apart (an order has one document per vendor).
CREATE VIEW 應付帳款核對單 AS
SELECT 採購資料.廠商代號 AS 廠商代號, 廠商資料.廠商簡稱 AS 廠商簡稱, 廠商資料.聯絡人 AS 聯絡人,
       廠商資料.電話1 AS 電話1, 廠商資料.發票稅率 AS 發票稅率, 採購資料.帳款確認 AS 付款日期, '採購' AS 來源,
       採購資料.採購日期 AS 日期, 採購資料.採購單號 AS 單號, 採購明細.序 AS 序, 採購明細.物料名稱 AS 物料名稱,
       採購明細.數量 AS 數量, 採購明細.單位 AS 單位, 採購明細.單價 AS 單價, 採購明細.小計 AS 小計,
       IFNULL(採購資料.合計, 0) AS 合計, IFNULL(採購資料.稅額, 0) AS 稅額, IFNULL(採購資料.總計, 0) AS 總計,
       '採購|' || 採購資料.採購單號 AS 主鍵
FROM (採購資料 INNER JOIN 採購明細 ON 採購明細.採購單號 = 採購資料.採購單號)
     LEFT JOIN 廠商資料 ON 廠商資料.廠商代號 = 採購資料.廠商代號
WHERE TRIM(IFNULL(採購資料.帳款確認, '')) <> ''
UNION ALL
SELECT 訂單成本.廠商代號, 廠商資料.廠商簡稱, 廠商資料.聯絡人, 廠商資料.電話1, 廠商資料.發票稅率,
       成本單.付款日期, '訂單', 訂單作業.訂單日期, 訂單成本.訂單單號, 訂單成本.序, 訂單成本.製作項目,
       訂單成本.數量, 訂單成本.單位, 訂單成本.單價, 訂單成本.小計, 成本單.合計, 成本單.稅額,
       成本單.合計 + 成本單.稅額, '訂單|' || 訂單成本.訂單單號 || '|' || 訂單成本.廠商代號
FROM ((訂單成本 INNER JOIN 訂單作業 ON 訂單作業.訂單單號 = 訂單成本.訂單單號)
      INNER JOIN (SELECT 成本.訂單單號 AS 訂單單號, 成本.廠商代號 AS 廠商代號,
                         COALESCE(MIN(NULLIF(TRIM(IFNULL(成本.付款日期, '')), '')), 訂單.付款日期) AS 付款日期,
                         IFNULL(dsum(成本.小計), 0) AS 合計,
                         IFNULL(dsum(dpercent(成本.小計, 廠商.發票稅率)), 0) AS 稅額
                  FROM (訂單成本 AS 成本 INNER JOIN 訂單作業 AS 訂單 ON 訂單.訂單單號 = 成本.訂單單號)
                       LEFT JOIN 廠商資料 AS 廠商 ON 廠商.廠商代號 = 成本.廠商代號
                  GROUP BY 成本.訂單單號, 成本.廠商代號) AS 成本單
      ON 成本單.訂單單號 = 訂單成本.訂單單號 AND 成本單.廠商代號 = 訂單成本.廠商代號)
     LEFT JOIN 廠商資料 ON 廠商資料.廠商代號 = 訂單成本.廠商代號
WHERE TRIM(IFNULL(訂單成本.廠商代號, '')) <> '';

-- 每月付款: one row per payable document of 應付帳款核對單: its payment date, vendor and totals.
CREATE VIEW 每月付款 AS
SELECT 付款日期, 廠商代號, 廠商簡稱, 聯絡人, 電話1, 合計, 稅額, 總計
FROM 應付帳款核對單
GROUP BY 主鍵;
