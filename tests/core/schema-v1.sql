-- The schema of the first version of the program's databases (user_version 1), kept to test
-- that the upgrade steps bring such a database to exactly what a new database is.
-- Application core: users, the login register and the company data.
-- Code and number columns compare without regard to letter case (COLLATE NOCASE), as the
-- program has always compared them.

-- Users and their passwords. 密碼 holds a salted slow hash (libsodium crypto_pwhash_str) or is
-- empty/Null for "no password"; every writer goes through HashPassword (core/Passwords.h).
-- The first row also carries the installation's last backup and compaction times; when the table
-- is empty, system maintenance adds a row holding only those times, so 使用者 may be Null.
CREATE TABLE 使用者資料 (
    使用者     TEXT COLLATE NOCASE UNIQUE,
    密碼       TEXT,
    備份時間   TEXT,
    重整時間   TEXT
);
-- A new database has the one user "demo" without a password.
INSERT INTO 使用者資料 (使用者) VALUES ('demo');

-- The login register: one row per logged-in workstation (computer name "\" user name).
CREATE TABLE SYSUSER (
    ID     TEXT COLLATE NOCASE,
    IDATE  TEXT COLLATE NOCASE,
    ITIME  TEXT
);
CREATE INDEX SYSUSER_ID ON SYSUSER (ID);

-- The company data: one row, no key. Every reader takes the first row.
CREATE TABLE 公司基本資料 (
    公司名稱   TEXT,
    請款名稱   TEXT,
    公司地址   TEXT,
    電話       TEXT,
    傳真       TEXT,
    統一編號   TEXT COLLATE NOCASE,
    稅籍編號   TEXT COLLATE NOCASE,
    啟用日期   TEXT COLLATE NOCASE,
    系統設定   TEXT,
    牌價       TEXT COLLATE NOCASE
);
-- Quotations.

-- The quotation item catalogue: the standard items the company quotes. 單價 is a number of at
-- most three decimals; the text columns are stored trimmed, empty rather than Null.
CREATE TABLE 報價資料 (
    代號 TEXT NOT NULL COLLATE NOCASE PRIMARY KEY,
    報價內容 TEXT,
    單價 NUMERIC,
    單位 TEXT,
    備註 TEXT
);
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
-- Staff, banks and phrases.
-- Every column holds text; the keys compare without regard to letter case (COLLATE NOCASE).
-- The column order is the order in which the master forms write a row; some readers take the
-- columns by position, so keep it.

-- Staff: one row per employee. Dates are 7-digit ROC dates or empty; 離職日期 empty means the
-- employee has not left.
CREATE TABLE 業務資料 (
    業務員代號 TEXT NOT NULL COLLATE NOCASE PRIMARY KEY,
    業務員名稱 TEXT,
    到職日期 TEXT,
    身份證字號 TEXT,
    出生日期 TEXT,
    離職日期 TEXT,
    聯絡人 TEXT,
    電話1 TEXT,
    電話2 TEXT,
    行動電話 TEXT,
    加保日期 TEXT,
    退保日期 TEXT,
    通訊地址 TEXT,
    戶籍地址 TEXT,
    備註 TEXT
);

-- The company's bank accounts, one row per bank code.
CREATE TABLE 銀行資料 (
    銀行代號 TEXT NOT NULL COLLATE NOCASE PRIMARY KEY,
    銀行名稱 TEXT,
    戶名 TEXT,
    帳號 TEXT,
    聯絡電話 TEXT,
    傳真號碼 TEXT,
    通訊地址 TEXT
);

-- Phrases offered for picking, filed by category ("B-項目", "C-單位", "D-收支內容", "E-製作項目",
-- "F-物料規格"; converted data may also carry "A-品名"). 代號 is unique across all categories.
CREATE TABLE 片語資料 (
    代號 TEXT NOT NULL COLLATE NOCASE PRIMARY KEY,
    類別 TEXT,
    內容 TEXT,
    備註 TEXT
);
CREATE INDEX 片語資料_類別 ON 片語資料 (類別);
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
-- Materials: the material master with its running stock balance, columns in the order the
-- material form writes them. 成本, 庫存 and 安全存量 hold a decimal number as text in its shortest
-- plain form ("0", "12.5", "-3"); readers convert them themselves.

CREATE TABLE 物料資料 (
    物料代號 TEXT NOT NULL COLLATE NOCASE PRIMARY KEY,
    物料名稱 TEXT,
    成本 TEXT,
    單位 TEXT,
    庫存 TEXT,
    安全存量 TEXT,
    規格 TEXT,
    廠商代號 TEXT COLLATE NOCASE,
    廠商簡稱 TEXT,
    說明1 TEXT,
    說明2 TEXT
);
CREATE INDEX 物料資料_廠商代號 ON 物料資料 (廠商代號);
-- Purchasing: purchase-order headers and lines, and the print work table of purchase orders.
-- Code and number columns compare without regard to letter case (COLLATE NOCASE). Text columns
-- accept the empty string; optional fields left blank are stored as empty strings.

-- Purchase-order headers, one row per order. 採購日期 and 帳款確認 are 7-digit ROC dates
-- (帳款確認, the payment date, empty while unpaid: a paid order counts in the stock of its
-- materials). The staff codes and names are copies from 業務資料, kept in step by the staff master;
-- 廠商代號 is kept in step by the vendor master. 稅額 = 合計 x the vendor's tax rate / 100,
-- rounded to a whole number; 總計 = 合計 + 稅額.
CREATE TABLE 採購資料 (
    採購單號     TEXT NOT NULL COLLATE NOCASE PRIMARY KEY,
    採購日期     TEXT,
    廠商代號     TEXT COLLATE NOCASE,
    聯絡電話     TEXT,
    傳真號碼     TEXT,
    申購人員代號 TEXT COLLATE NOCASE,
    申購人員     TEXT,
    採購人員代號 TEXT COLLATE NOCASE,
    採購人員     TEXT,
    發票號碼     TEXT COLLATE NOCASE,
    帳款確認     TEXT,
    備註         TEXT,
    合計         NUMERIC,
    稅額         NUMERIC,
    總計         NUMERIC
);
CREATE INDEX 採購資料_廠商代號 ON 採購資料 (廠商代號);
CREATE INDEX 採購資料_申購人員代號 ON 採購資料 (申購人員代號);
CREATE INDEX 採購資料_採購人員代號 ON 採購資料 (採購人員代號);
CREATE INDEX 採購資料_採購日期 ON 採購資料 (採購日期, 採購單號);

-- Purchase-order lines, key 採購單號 + 序. The first seven columns stand in this order: the
-- purchase form loads an order's rows into its seven-column grid by position and saves them back
-- the same way. 小計 = 數量 x 單價 rounded to a whole number.
CREATE TABLE 採購明細 (
    物料代號 TEXT COLLATE NOCASE,
    物料名稱 TEXT,
    數量     NUMERIC,
    單位     TEXT,
    單價     NUMERIC,
    小計     NUMERIC,
    備註     TEXT,
    序       INTEGER NOT NULL,
    採購單號 TEXT NOT NULL COLLATE NOCASE,
    PRIMARY KEY (採購單號, 序)
);
CREATE INDEX 採購明細_物料代號 ON 採購明細 (物料代號);

-- The print work table of purchase orders: the lines of the latest print run only, every printed
-- order renumbered from 1 and padded with blank lines to a multiple of five.
CREATE TABLE 採購明細報表 (
    物料代號 TEXT COLLATE NOCASE,
    物料名稱 TEXT,
    數量     NUMERIC,
    單位     TEXT,
    單價     NUMERIC,
    小計     NUMERIC,
    備註     TEXT,
    序       INTEGER,
    採購單號 TEXT COLLATE NOCASE
);
CREATE INDEX 採購明細報表_採購單號 ON 採購明細報表 (採購單號, 序);
