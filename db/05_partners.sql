-- Customers and vendors: the two partner tables, twenty columns each in the order the master
-- forms and the imports set them. Every text column accepts the empty string; the code is the
-- key and compares without regard to letter case.

CREATE TABLE 客戶資料 (
    客戶代號   TEXT NOT NULL COLLATE NOCASE PRIMARY KEY,
    客戶簡稱   TEXT COLLATE NOCASE,
    客戶全銜   TEXT,
    建檔日期   TEXT COLLATE NOCASE,
    收款方式   TEXT,
    負責人     TEXT,
    聯絡人     TEXT,
    發票稅率   NUMERIC,
    電話1      TEXT,
    電話2      TEXT,
    結帳日     TEXT,
    行動電話   TEXT,
    傳真號碼   TEXT,
    統一編號   TEXT COLLATE NOCASE,
    通訊地址   TEXT,
    送貨地址1  TEXT,
    送貨地址2  TEXT,
    送貨地址3  TEXT,
    EMAIL      TEXT,
    備註       TEXT
);
CREATE INDEX 客戶資料_客戶簡稱 ON 客戶資料 (客戶簡稱);

CREATE TABLE 廠商資料 (
    廠商代號   TEXT NOT NULL COLLATE NOCASE PRIMARY KEY,
    廠商簡稱   TEXT COLLATE NOCASE,
    廠商全銜   TEXT,
    建檔日期   TEXT COLLATE NOCASE,
    付款方式   TEXT,
    負責人     TEXT,
    聯絡人     TEXT,
    發票稅率   NUMERIC,
    電話1      TEXT,
    電話2      TEXT,
    結帳日     TEXT,
    行動電話   TEXT,
    傳真號碼   TEXT,
    統一編號   TEXT COLLATE NOCASE,
    通訊地址   TEXT,
    送貨地址1  TEXT,
    送貨地址2  TEXT,
    送貨地址3  TEXT,
    EMAIL      TEXT,
    備註       TEXT
);
CREATE INDEX 廠商資料_廠商簡稱 ON 廠商資料 (廠商簡稱);
