-- Receivables: the orders not yet billed.

-- version 24
-- The orders without a billing month, in the order the unbilled list prints them: the list reads
-- these alone, however many billed orders the file keeps.
CREATE INDEX 訂單作業_未請款 ON 訂單作業 (客戶代號, 訂單日期, 訂單單號) WHERE TRIM(COALESCE(請款年月, '')) = '';
