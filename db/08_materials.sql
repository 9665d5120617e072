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
