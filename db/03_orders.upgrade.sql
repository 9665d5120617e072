-- Orders: the steps that bring an older database to the order tables.

-- version 2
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

-- version 11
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
CREATE VIEW 成本分析表 AS
SELECT o.訂單日期, o.訂單單號, c.序, o.客戶代號, k.客戶簡稱, o.客戶單號,
       c.製作項目, c.廠商代號, c.廠商簡稱, c.數量, c.單位, c.單價, c.小計,
       o.合計, o.成本合計, ifnull(o.合計, 0) - ifnull(o.成本合計, 0) AS 毛利
FROM 訂單成本 c
JOIN 訂單作業 o ON o.訂單單號 = c.訂單單號
LEFT JOIN 客戶資料 k ON k.客戶代號 = o.客戶代號;
CREATE VIEW 成本分析表_噴墨 AS
SELECT o.訂單日期, o.訂單單號, c.序, o.客戶代號, k.客戶簡稱, o.客戶單號,
       c.製作項目, c.廠商代號, c.廠商簡稱, c.數量, c.單位, c.單價, c.小計,
       o.合計, o.成本合計, ifnull(o.合計, 0) - ifnull(o.成本合計, 0) AS 毛利
FROM 訂單成本報表 c
JOIN 訂單作業 o ON o.訂單單號 = c.訂單單號
LEFT JOIN 客戶資料 k ON k.客戶代號 = o.客戶代號;
CREATE VIEW 成本分析總表 AS
SELECT o.訂單日期, o.訂單單號,
       (SELECT d.品名 FROM 明細作業 d WHERE d.訂單單號 = o.訂單單號 ORDER BY d.序 LIMIT 1) AS 品名,
       o.合計, o.成本合計, ifnull(o.合計, 0) - ifnull(o.成本合計, 0) AS 毛利
FROM 訂單作業 o;
