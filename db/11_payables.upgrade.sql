-- Payables: payments to vendors, their write-off lines and the views of open payables.

-- version 16
-- 付款銷帳作業: one row per payment, key 付款單號 (the Gregorian year and month and a four-digit
-- serial). 合計 = 支票金額 + 匯款 + 匯費扣款 + 現金; 付款未銷 is 合計 less the lines' 本次沖帳;
-- 未付總計 what the listed payables still owed after the payment. 付款年月 and 付款年月1 are the
-- payment-date range (full ROC dates) the open payables were listed for.
-- 付款銷帳明細: the payment's write-off lines, key 付款單號 + 序 (the row of the write-off grid, so
-- rows without an amount leave gaps). The thirteen columns stand in the grid's order: the payment
-- form loads them into its grid by position. 付款年月 is the payable's payment date, 來源 the kind of
-- its document ("採購" a purchase order, "訂單" an order's costs) and 幣別 the document's number.
-- 原本次沖帳 and 原折讓金額 repeat what was stored.
CREATE TABLE 付款銷帳作業 (
    付款單號 TEXT NOT NULL COLLATE NOCASE PRIMARY KEY,
    廠商代號 TEXT COLLATE NOCASE,
    日期     TEXT,
    支票金額 NUMERIC,
    支票號碼 TEXT,
    到期日   TEXT,
    付款銀行 TEXT,
    匯款     NUMERIC,
    匯費扣款 NUMERIC,
    現金     NUMERIC,
    合計     NUMERIC,
    支付用途 TEXT,
    付款年月 TEXT,
    付款年月1 TEXT,
    備註     TEXT,
    付款未銷 NUMERIC,
    未付總計 NUMERIC
);
CREATE INDEX 付款銷帳作業_日期 ON 付款銷帳作業 (日期, 付款單號);
CREATE INDEX 付款銷帳作業_廠商代號 ON 付款銷帳作業 (廠商代號);
CREATE TABLE 付款銷帳明細 (
    付款年月   TEXT,
    來源       TEXT,
    幣別       TEXT COLLATE NOCASE,
    應付金額   NUMERIC,
    已付金額   NUMERIC,
    未付金額   NUMERIC,
    本次沖帳   NUMERIC,
    折讓金額   NUMERIC,
    原資料     TEXT,
    原本次沖帳 NUMERIC,
    原折讓金額 NUMERIC,
    序         INTEGER NOT NULL,
    付款單號   TEXT NOT NULL COLLATE NOCASE,
    PRIMARY KEY (付款單號, 序)
);
CREATE INDEX 付款銷帳明細_幣別 ON 付款銷帳明細 (幣別, 來源);

-- 應付帳款來源: every payable document of a vendor. 來源 "採購": a purchase order whose payment is
-- confirmed (付款日期 = 帳款確認, 應付金額 = 總計). 來源 "訂單": an order's cost lines of one vendor
-- (付款日期 = the earliest line's 付款日期, else the order's; 應付金額 = the lines' 小計 plus each
-- line's tax at the vendor's rate, rounded half away from zero).
CREATE VIEW 應付帳款來源 AS
SELECT 採購資料.廠商代號 AS 廠商代號, 採購資料.帳款確認 AS 付款日期, '採購' AS 來源, 採購資料.採購單號 AS 單號,
       IFNULL(採購資料.總計, 0) AS 應付金額
FROM 採購資料
WHERE IFNULL(採購資料.帳款確認, '') <> '' AND IFNULL(採購資料.廠商代號, '') <> ''
UNION ALL
SELECT 訂單成本.廠商代號, COALESCE(MIN(NULLIF(訂單成本.付款日期, '')), 訂單作業.付款日期, ''), '訂單', 訂單成本.訂單單號,
       IFNULL(dsum(訂單成本.小計), 0) + IFNULL(dsum(dpercent(訂單成本.小計, 廠商資料.發票稅率)), 0)
FROM 訂單成本
INNER JOIN 訂單作業 ON 訂單作業.訂單單號 = 訂單成本.訂單單號
LEFT JOIN 廠商資料 ON 廠商資料.廠商代號 = 訂單成本.廠商代號
WHERE IFNULL(訂單成本.廠商代號, '') <> ''
GROUP BY 訂單成本.訂單單號, 訂單成本.廠商代號;

-- 採購未付明細: every payable with what has been paid (本次沖帳 + 折讓金額 of the payment lines naming
-- the same 來源 and number, paid to the same vendor) and what is open.
CREATE VIEW 採購未付明細 AS
SELECT s.廠商代號 AS 廠商代號, s.付款日期 AS 付款日期, s.來源 AS 來源, s.單號 AS 單號, s.應付金額 AS 應付金額,
       IFNULL(p.已付, 0) AS 已付金額, s.應付金額 - IFNULL(p.已付, 0) AS 未付金額
FROM 應付帳款來源 s
LEFT JOIN (SELECT 付款銷帳作業.廠商代號 AS 廠商代號, 付款銷帳明細.來源 AS 來源, 付款銷帳明細.幣別 AS 單號,
                  IFNULL(dsum(付款銷帳明細.本次沖帳), 0) + IFNULL(dsum(付款銷帳明細.折讓金額), 0) AS 已付
           FROM 付款銷帳明細 INNER JOIN 付款銷帳作業 ON 付款銷帳作業.付款單號 = 付款銷帳明細.付款單號
           GROUP BY 付款銷帳作業.廠商代號, 付款銷帳明細.來源, 付款銷帳明細.幣別) p
       ON p.廠商代號 = s.廠商代號 AND p.來源 = s.來源 AND p.單號 = s.單號;

-- 付款銷帳明細表: one row per payment, the header with the vendor's names, 帳號 the account of the
-- paying bank (銀行資料 by 銀行名稱, the lowest 銀行代號 when several share the name) and 應付金額
-- the sum of the lines' 應付金額.
CREATE VIEW 付款銷帳明細表 AS
SELECT 付款銷帳作業.*, 廠商資料.廠商簡稱 AS 廠商簡稱, 廠商資料.廠商全銜 AS 廠商全銜,
       (SELECT 銀行資料.帳號 FROM 銀行資料 WHERE 銀行資料.銀行名稱 = 付款銷帳作業.付款銀行
        ORDER BY 銀行資料.銀行代號 LIMIT 1) AS 帳號,
       (SELECT IFNULL(dsum(d.應付金額), 0) FROM 付款銷帳明細 d WHERE d.付款單號 = 付款銷帳作業.付款單號) AS 應付金額
FROM 付款銷帳作業 LEFT JOIN 廠商資料 ON 廠商資料.廠商代號 = 付款銷帳作業.廠商代號;
