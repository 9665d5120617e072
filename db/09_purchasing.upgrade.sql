-- Purchasing: upgrade steps of db/09_purchasing.sql.

-- version 9
-- The rows a purchase-order printout reads: every work row joined to its order's header and vendor
-- (the vendor's full name, or its short name when that is blank). The printed order reads the first
-- 23 columns by position and filters and sorts on 採購單號 and 序 by name.
CREATE VIEW 採購單 AS
SELECT 採購資料.採購單號 AS 採購單號, 採購資料.採購日期 AS 採購日期, 採購資料.廠商代號 AS 廠商代號,
       CASE WHEN TRIM(COALESCE(廠商資料.廠商全銜, '')) = '' THEN 廠商資料.廠商簡稱 ELSE 廠商資料.廠商全銜 END AS 廠商名稱,
       採購資料.聯絡電話 AS 聯絡電話, 採購資料.傳真號碼 AS 傳真號碼, 採購資料.發票號碼 AS 發票號碼,
       採購資料.帳款確認 AS 帳款確認, 採購明細報表.序 AS 序, 採購明細報表.物料代號 AS 物料代號,
       採購明細報表.物料名稱 AS 物料名稱, 採購明細報表.數量 AS 數量, 採購明細報表.單位 AS 單位,
       採購明細報表.單價 AS 單價, 採購明細報表.小計 AS 小計, 採購明細報表.備註 AS 明細備註,
       採購資料.備註 AS 備註, 採購資料.申購人員 AS 申購人員, 採購資料.採購人員 AS 採購人員,
       採購資料.合計 AS 合計, 採購資料.稅額 AS 稅額, 採購資料.總計 AS 總計, 廠商資料.聯絡人 AS 聯絡人
FROM 採購明細報表
INNER JOIN 採購資料 ON 採購資料.採購單號 = 採購明細報表.採購單號
LEFT JOIN 廠商資料 ON 廠商資料.廠商代號 = 採購資料.廠商代號;

-- The purchase list: one row per purchase-order line with its header and the vendor's short name;
-- 筆數 is 1 on every line, for the list's count.
CREATE VIEW 採購明細表 AS
SELECT 採購資料.採購日期 AS 採購日期, 採購資料.採購單號 AS 採購單號, 採購明細.序 AS 序,
       採購資料.廠商代號 AS 廠商代號, 廠商資料.廠商簡稱 AS 廠商簡稱, 採購資料.採購人員代號 AS 採購人員代號,
       採購資料.採購人員 AS 採購人員, 採購明細.物料代號 AS 物料代號, 採購明細.物料名稱 AS 物料名稱,
       採購明細.數量 AS 數量, 採購明細.單位 AS 單位, 1 AS 筆數
FROM 採購明細
INNER JOIN 採購資料 ON 採購資料.採購單號 = 採購明細.採購單號
LEFT JOIN 廠商資料 ON 廠商資料.廠商代號 = 採購資料.廠商代號;

-- version 15
-- Browsing steps through the documents by date, then number.
CREATE INDEX 採購資料_瀏覽順序 ON 採購資料 (IFNULL(採購日期, ''), 採購單號);
