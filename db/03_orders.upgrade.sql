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

-- version 15
CREATE INDEX 訂單作業_瀏覽順序 ON 訂單作業 (IFNULL(訂單日期, ''), 訂單單號);
