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
