-- Receivables: what earlier months leave open.

-- version 23
-- The open orders' index holds the amounts too, so what a customer's earlier months leave open is
-- read from the index alone.
DROP INDEX 訂單作業_未收;
CREATE INDEX 訂單作業_未收 ON 訂單作業 (客戶代號, 請款年月, 總計, 已收金額) WHERE IFNULL(總計, 0) <> IFNULL(已收金額, 0);
