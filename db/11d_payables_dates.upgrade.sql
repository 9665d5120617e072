-- Payables lists: the payment dates they are read by.

-- version 24
-- The monthly payments and the reconciliation statement pick the documents of their range of
-- payment dates by these dates before they work out an order's cost document: a cost line's own
-- (as the lists take it, trimmed), its order's, and a purchase's 帳款確認.
CREATE INDEX 訂單成本_付款日期 ON 訂單成本 (TRIM(IFNULL(付款日期, '')));
CREATE INDEX 訂單作業_付款日期 ON 訂單作業 (付款日期);
CREATE INDEX 採購資料_帳款確認 ON 採購資料 (帳款確認);
