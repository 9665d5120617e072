-- Price lists: the customer and the vendor price list of items, twin tables of the same seven
-- columns in the order the price-list forms write them. 單價 is a number written without trailing
-- zeros; the party columns hold the party's code and its short name as it was when saved.

CREATE TABLE 客戶牌價資料 (
    品名代號 TEXT NOT NULL COLLATE NOCASE PRIMARY KEY,
    品名 TEXT,
    單價 NUMERIC,
    單位 TEXT,
    客戶代號 TEXT COLLATE NOCASE,
    客戶簡稱 TEXT,
    說明 TEXT
);
CREATE INDEX 客戶牌價資料_客戶代號 ON 客戶牌價資料 (客戶代號);

CREATE TABLE 廠商牌價資料 (
    品名代號 TEXT NOT NULL COLLATE NOCASE PRIMARY KEY,
    品名 TEXT,
    單價 NUMERIC,
    單位 TEXT,
    廠商代號 TEXT COLLATE NOCASE,
    廠商簡稱 TEXT,
    說明 TEXT
);
CREATE INDEX 廠商牌價資料_廠商代號 ON 廠商牌價資料 (廠商代號);
