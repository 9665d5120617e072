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
