-- Orders: the order headers, their lines and their cost lines. Code and number columns compare
-- without regard to letter case (COLLATE NOCASE).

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
-- The order form steps through the orders by date (a Null date as the empty text), then number:
-- first, last, previous and next read this index instead of sorting every order.
CREATE INDEX 訂單作業_瀏覽順序 ON 訂單作業 (IFNULL(訂單日期, ''), 訂單單號);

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
