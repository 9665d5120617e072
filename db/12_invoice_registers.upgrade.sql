-- The invoice registers: the invoices issued to customers and those received from vendors, one
-- row per invoice number. The rows link to no other document; the customer and vendor masters keep
-- the party columns in step when a partner is renamed, and refuse to delete a partner named here.
-- The number is the key and compares without regard to letter case; dates are 7-digit ROC dates.
-- The amounts are whole numbers as the form writes them (read them as exact decimals).

-- version 5
CREATE TABLE 客戶發票登錄 (
    發票號碼 TEXT NOT NULL COLLATE NOCASE PRIMARY KEY,
    發票日期 TEXT,
    客戶代號 TEXT COLLATE NOCASE,
    客戶簡稱 TEXT,
    金額     NUMERIC,
    發票稅額 NUMERIC,
    發票總額 NUMERIC,
    說明     TEXT
);
CREATE INDEX 客戶發票登錄_發票日期 ON 客戶發票登錄 (發票日期, 發票號碼);
CREATE INDEX 客戶發票登錄_客戶代號 ON 客戶發票登錄 (客戶代號);

CREATE TABLE 廠商發票登錄 (
    發票號碼 TEXT NOT NULL COLLATE NOCASE PRIMARY KEY,
    發票日期 TEXT,
    廠商代號 TEXT COLLATE NOCASE,
    廠商簡稱 TEXT,
    金額     NUMERIC,
    發票稅額 NUMERIC,
    發票總額 NUMERIC,
    說明     TEXT
);
CREATE INDEX 廠商發票登錄_發票日期 ON 廠商發票登錄 (發票日期, 發票號碼);
CREATE INDEX 廠商發票登錄_廠商代號 ON 廠商發票登錄 (廠商代號);

-- version 15
-- Browsing steps through the documents by date, then number.
CREATE INDEX 客戶發票登錄_瀏覽順序 ON 客戶發票登錄 (IFNULL(發票日期, ''), 發票號碼);
CREATE INDEX 廠商發票登錄_瀏覽順序 ON 廠商發票登錄 (IFNULL(發票日期, ''), 發票號碼);
