-- Receivables.

-- 請款明細: one row per order line with its order header and the order's customer, for the
-- billing statement, the unbilled list, the itemised sales statistics and the daily order list.
-- 金額 is the line's amount as a number (a whole number); 數量 and 單價 stay the exact text the
-- line stores (readers apply val() or read them as decimals). An order whose customer is no longer
-- on file keeps its lines, with the customer columns empty. 請款備註 is written by nothing yet.
CREATE VIEW 請款明細 AS
SELECT 訂單作業.客戶代號 AS 客戶代號, 訂單作業.請款年月 AS 請款年月, 訂單作業.訂單日期 AS 訂單日期,
       訂單作業.訂單單號 AS 訂單單號, 訂單作業.已收款 AS 已收款, 訂單作業.合計 AS 合計, 訂單作業.稅額 AS 稅額,
       訂單作業.總計 AS 總計, 明細作業.序 AS 序, 明細作業.規格 AS 規格, 明細作業.品名 AS 品名,
       明細作業.數量 AS 數量, 明細作業.單位 AS 單位, 明細作業.單價 AS 單價, val(明細作業.金額) AS 金額,
       明細作業.備註 AS 備註, 客戶資料.客戶簡稱 AS 客戶簡稱, 客戶資料.客戶全銜 AS 客戶全銜,
       客戶資料.通訊地址 AS 通訊地址, 客戶資料.電話1 AS 電話1, 客戶資料.傳真號碼 AS 傳真號碼,
       客戶資料.聯絡人 AS 聯絡人, 客戶資料.統一編號 AS 統一編號, 客戶資料.發票稅率 AS 發票稅率,
       客戶資料.收款方式 AS 收款方式, '' AS 請款備註
FROM (明細作業 INNER JOIN 訂單作業 ON 訂單作業.訂單單號 = 明細作業.訂單單號)
     LEFT JOIN 客戶資料 ON 客戶資料.客戶代號 = 訂單作業.客戶代號;
