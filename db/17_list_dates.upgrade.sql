-- The dates the lists of the data-entry forms' print panels are read by.

-- version 24
-- The receipt lists, other income and the stock-in and stock-out lists take their range of dates
-- as IFNULL(date, ''): indexed as they take it, a month's list reads that month's documents alone.
CREATE INDEX 收款銷帳資料_列印日期 ON 收款銷帳資料 (IFNULL(日期, ''));
CREATE INDEX 其他收支資料_列印日期 ON 其他收支資料 (IFNULL(日期, ''));
CREATE INDEX 物料入庫資料_列印日期 ON 物料入庫資料 (IFNULL(入庫日期, ''));
CREATE INDEX 物料出庫資料_列印日期 ON 物料出庫資料 (IFNULL(出庫日期, ''));
