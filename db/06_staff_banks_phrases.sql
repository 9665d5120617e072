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
