-- What each payable still owes, kept as the documents are written.

-- version 23
-- 應付帳款餘額: every payable document of a vendor with what has been paid on it. 來源 "採購": a
-- purchase order whose payment is confirmed (付款日期 = 帳款確認, 應付金額 = 總計). 來源 "訂單": an
-- order's cost lines of one vendor (付款日期 = the earliest line's 付款日期, else the order's;
-- 應付金額 = the lines' 小計 plus each line's tax at the vendor's rate, rounded half away from zero).
-- 已付金額: 本次沖帳 + 折讓金額 of the payment lines naming the same 來源 and number, paid to the same
-- vendor; 折讓 their 折讓金額 alone; 未付金額 = 應付金額 - 已付金額.
-- The rows are written by the triggers below, never by the program: a statement that changes a
-- purchase, a cost line, an order's payment date, a vendor's tax rate or code, or a payment asks
-- for its payables to be worked out again by inserting (來源, 單號) into the view 應付帳款重算, in
-- the same transaction. So a payable's balance is read from its own row, and the aging reads only
-- the payables still open before its range, however many years the file holds.
CREATE TABLE 應付帳款餘額 (
    廠商代號 TEXT COLLATE NOCASE,
    付款日期 TEXT,
    來源     TEXT COLLATE NOCASE,
    單號     TEXT COLLATE NOCASE,
    應付金額,
    已付金額,
    未付金額,
    折讓,
    PRIMARY KEY (來源, 單號, 廠商代號)
);
CREATE INDEX 應付帳款餘額_付款日期 ON 應付帳款餘額 (付款日期);
CREATE INDEX 應付帳款餘額_廠商代號 ON 應付帳款餘額 (廠商代號, 付款日期);
CREATE INDEX 應付帳款餘額_未付 ON 應付帳款餘額 (廠商代號, 付款日期, 未付金額) WHERE 未付金額 <> 0;

CREATE VIEW 應付帳款重算 (來源, 單號) AS SELECT NULL, NULL WHERE 0;
CREATE TRIGGER 應付帳款重算_結算 INSTEAD OF INSERT ON 應付帳款重算
BEGIN
    DELETE FROM 應付帳款餘額 WHERE 來源 = NEW.來源 AND 單號 = NEW.單號;
    INSERT INTO 應付帳款餘額 (廠商代號, 付款日期, 來源, 單號, 應付金額, 已付金額, 未付金額, 折讓)
    SELECT s.廠商代號, s.付款日期, s.來源, s.單號, s.應付金額, IFNULL(p.已付, 0), s.應付金額 - IFNULL(p.已付, 0),
           IFNULL(p.折讓, 0)
    FROM (SELECT 採購資料.廠商代號 AS 廠商代號, 採購資料.帳款確認 AS 付款日期, '採購' AS 來源,
                 採購資料.採購單號 AS 單號, IFNULL(採購資料.總計, 0) AS 應付金額
          FROM 採購資料
          WHERE NEW.來源 = '採購' AND 採購資料.採購單號 = NEW.單號
            AND IFNULL(採購資料.帳款確認, '') <> '' AND IFNULL(採購資料.廠商代號, '') <> ''
          UNION ALL
          SELECT 訂單成本.廠商代號, COALESCE(MIN(NULLIF(訂單成本.付款日期, '')), 訂單作業.付款日期, ''), '訂單',
                 訂單成本.訂單單號,
                 IFNULL(dsum(訂單成本.小計), 0) + IFNULL(dsum(dpercent(訂單成本.小計, 廠商資料.發票稅率)), 0)
          FROM 訂單成本
          INNER JOIN 訂單作業 ON 訂單作業.訂單單號 = 訂單成本.訂單單號
          LEFT JOIN 廠商資料 ON 廠商資料.廠商代號 = 訂單成本.廠商代號
          WHERE NEW.來源 = '訂單' AND 訂單成本.訂單單號 = NEW.單號 AND IFNULL(訂單成本.廠商代號, '') <> ''
          GROUP BY 訂單成本.訂單單號, 訂單成本.廠商代號) s
    LEFT JOIN (SELECT 付款銷帳作業.廠商代號 AS 廠商代號,
                      IFNULL(dsum(付款銷帳明細.本次沖帳), 0) + IFNULL(dsum(付款銷帳明細.折讓金額), 0) AS 已付,
                      dsum(付款銷帳明細.折讓金額) AS 折讓
               FROM 付款銷帳明細 INNER JOIN 付款銷帳作業 ON 付款銷帳作業.付款單號 = 付款銷帳明細.付款單號
               WHERE 付款銷帳明細.幣別 = NEW.單號 AND 付款銷帳明細.來源 = NEW.來源
               GROUP BY 付款銷帳作業.廠商代號) p
           ON p.廠商代號 = s.廠商代號;
END;

-- Purchases: a new, changed or removed purchase order.
CREATE TRIGGER 採購資料_應付新增 AFTER INSERT ON 採購資料
BEGIN
    INSERT INTO 應付帳款重算 VALUES ('採購', NEW.採購單號);
END;
CREATE TRIGGER 採購資料_應付修改 AFTER UPDATE OF 採購單號, 廠商代號, 帳款確認, 總計 ON 採購資料
WHEN OLD.採購單號 IS NOT NEW.採購單號 OR OLD.廠商代號 IS NOT NEW.廠商代號 OR OLD.帳款確認 IS NOT NEW.帳款確認
     OR OLD.總計 IS NOT NEW.總計
BEGIN
    INSERT INTO 應付帳款重算 VALUES ('採購', OLD.採購單號);
    INSERT INTO 應付帳款重算 SELECT '採購', NEW.採購單號 WHERE NEW.採購單號 <> OLD.採購單號;
END;
CREATE TRIGGER 採購資料_應付刪除 AFTER DELETE ON 採購資料
BEGIN
    INSERT INTO 應付帳款重算 VALUES ('採購', OLD.採購單號);
END;

-- An order's cost lines, its payment date, its number.
CREATE TRIGGER 訂單成本_應付新增 AFTER INSERT ON 訂單成本
BEGIN
    INSERT INTO 應付帳款重算 VALUES ('訂單', NEW.訂單單號);
END;
CREATE TRIGGER 訂單成本_應付修改 AFTER UPDATE OF 訂單單號, 廠商代號, 小計, 付款日期 ON 訂單成本
WHEN OLD.訂單單號 IS NOT NEW.訂單單號 OR OLD.廠商代號 IS NOT NEW.廠商代號 OR OLD.小計 IS NOT NEW.小計
     OR OLD.付款日期 IS NOT NEW.付款日期
BEGIN
    INSERT INTO 應付帳款重算 VALUES ('訂單', OLD.訂單單號);
    INSERT INTO 應付帳款重算 SELECT '訂單', NEW.訂單單號 WHERE NEW.訂單單號 <> OLD.訂單單號;
END;
CREATE TRIGGER 訂單成本_應付刪除 AFTER DELETE ON 訂單成本
BEGIN
    INSERT INTO 應付帳款重算 VALUES ('訂單', OLD.訂單單號);
END;
CREATE TRIGGER 訂單作業_應付新增 AFTER INSERT ON 訂單作業
WHEN EXISTS (SELECT 1 FROM 訂單成本 WHERE 訂單成本.訂單單號 = NEW.訂單單號)
BEGIN
    INSERT INTO 應付帳款重算 VALUES ('訂單', NEW.訂單單號);
END;
CREATE TRIGGER 訂單作業_應付修改 AFTER UPDATE OF 訂單單號, 付款日期 ON 訂單作業
WHEN OLD.訂單單號 IS NOT NEW.訂單單號 OR OLD.付款日期 IS NOT NEW.付款日期
BEGIN
    INSERT INTO 應付帳款重算 VALUES ('訂單', OLD.訂單單號);
    INSERT INTO 應付帳款重算 SELECT '訂單', NEW.訂單單號 WHERE NEW.訂單單號 <> OLD.訂單單號;
END;
CREATE TRIGGER 訂單作業_應付刪除 AFTER DELETE ON 訂單作業
BEGIN
    INSERT INTO 應付帳款重算 VALUES ('訂單', OLD.訂單單號);
END;

-- A vendor's tax rate prices the tax of its orders' costs; a vendor added, removed or renamed
-- changes which rate applies.
CREATE TRIGGER 廠商資料_應付新增 AFTER INSERT ON 廠商資料
BEGIN
    INSERT INTO 應付帳款重算 SELECT DISTINCT '訂單', 訂單單號 FROM 訂單成本 WHERE 廠商代號 = NEW.廠商代號;
END;
CREATE TRIGGER 廠商資料_應付修改 AFTER UPDATE OF 廠商代號, 發票稅率 ON 廠商資料
WHEN OLD.廠商代號 IS NOT NEW.廠商代號 OR OLD.發票稅率 IS NOT NEW.發票稅率
BEGIN
    INSERT INTO 應付帳款重算
    SELECT DISTINCT '訂單', 訂單單號 FROM 訂單成本 WHERE 廠商代號 = OLD.廠商代號 OR 廠商代號 = NEW.廠商代號;
END;
CREATE TRIGGER 廠商資料_應付刪除 AFTER DELETE ON 廠商資料
BEGIN
    INSERT INTO 應付帳款重算 SELECT DISTINCT '訂單', 訂單單號 FROM 訂單成本 WHERE 廠商代號 = OLD.廠商代號;
END;

-- Payments: a line names the payable it writes off; the payment's vendor decides whose it is.
CREATE TRIGGER 付款銷帳明細_應付新增 AFTER INSERT ON 付款銷帳明細
BEGIN
    INSERT INTO 應付帳款重算 VALUES (NEW.來源, NEW.幣別);
END;
CREATE TRIGGER 付款銷帳明細_應付修改 AFTER UPDATE OF 付款單號, 來源, 幣別, 本次沖帳, 折讓金額 ON 付款銷帳明細
WHEN OLD.付款單號 IS NOT NEW.付款單號 OR OLD.來源 IS NOT NEW.來源 OR OLD.幣別 IS NOT NEW.幣別
     OR OLD.本次沖帳 IS NOT NEW.本次沖帳 OR OLD.折讓金額 IS NOT NEW.折讓金額
BEGIN
    INSERT INTO 應付帳款重算 VALUES (OLD.來源, OLD.幣別);
    INSERT INTO 應付帳款重算 SELECT NEW.來源, NEW.幣別
    WHERE NEW.來源 IS NOT OLD.來源 OR NEW.幣別 IS NOT OLD.幣別;
END;
CREATE TRIGGER 付款銷帳明細_應付刪除 AFTER DELETE ON 付款銷帳明細
BEGIN
    INSERT INTO 應付帳款重算 VALUES (OLD.來源, OLD.幣別);
END;
CREATE TRIGGER 付款銷帳作業_應付新增 AFTER INSERT ON 付款銷帳作業
BEGIN
    INSERT INTO 應付帳款重算 SELECT DISTINCT 來源, 幣別 FROM 付款銷帳明細 WHERE 付款單號 = NEW.付款單號;
END;
CREATE TRIGGER 付款銷帳作業_應付修改 AFTER UPDATE OF 付款單號, 廠商代號 ON 付款銷帳作業
WHEN OLD.付款單號 IS NOT NEW.付款單號 OR OLD.廠商代號 IS NOT NEW.廠商代號
BEGIN
    INSERT INTO 應付帳款重算
    SELECT DISTINCT 來源, 幣別 FROM 付款銷帳明細 WHERE 付款單號 = OLD.付款單號 OR 付款單號 = NEW.付款單號;
END;
CREATE TRIGGER 付款銷帳作業_應付刪除 AFTER DELETE ON 付款銷帳作業
BEGIN
    INSERT INTO 應付帳款重算 SELECT DISTINCT 來源, 幣別 FROM 付款銷帳明細 WHERE 付款單號 = OLD.付款單號;
END;

-- The balances of what the file already holds.
INSERT INTO 應付帳款重算 SELECT '採購', 採購單號 FROM 採購資料;
INSERT INTO 應付帳款重算 SELECT DISTINCT '訂單', 訂單單號 FROM 訂單成本;

-- The views read the kept balances.
DROP VIEW 應付帳齡分析;
DROP VIEW 採購未付明細;
DROP VIEW 應付帳款來源;
CREATE VIEW 應付帳款來源 AS
SELECT 廠商代號, 付款日期, 來源, 單號, 應付金額 FROM 應付帳款餘額;
CREATE VIEW 採購未付明細 AS
SELECT 廠商代號, 付款日期, 來源, 單號, 應付金額, 已付金額, 未付金額 FROM 應付帳款餘額;
CREATE VIEW 應付帳齡分析 AS
SELECT 廠商代號, 付款日期, 來源, 單號, 應付金額, 已付金額, 未付金額, 折讓 FROM 應付帳款餘額;
-- 應付帳齡分析_未付: the payables still open, for what a range brings forward.
CREATE VIEW 應付帳齡分析_未付 AS
SELECT 廠商代號, 付款日期, 來源, 單號, 未付金額 FROM 應付帳款餘額 WHERE 未付金額 <> 0;

-- version 24
-- 已付金額 and 未付金額 are added and subtracted exactly (dadd, dsub), as every other money figure:
-- a 折讓金額 typed with decimals no longer leaves a settled payable a few 1e-17 open. The balances
-- already kept are worked out again.
DROP TRIGGER 應付帳款重算_結算;
CREATE TRIGGER 應付帳款重算_結算 INSTEAD OF INSERT ON 應付帳款重算
BEGIN
    DELETE FROM 應付帳款餘額 WHERE 來源 = NEW.來源 AND 單號 = NEW.單號;
    INSERT INTO 應付帳款餘額 (廠商代號, 付款日期, 來源, 單號, 應付金額, 已付金額, 未付金額, 折讓)
    SELECT s.廠商代號, s.付款日期, s.來源, s.單號, s.應付金額, IFNULL(p.已付, 0), dsub(s.應付金額, p.已付),
           IFNULL(p.折讓, 0)
    FROM (SELECT 採購資料.廠商代號 AS 廠商代號, 採購資料.帳款確認 AS 付款日期, '採購' AS 來源,
                 採購資料.採購單號 AS 單號, IFNULL(採購資料.總計, 0) AS 應付金額
          FROM 採購資料
          WHERE NEW.來源 = '採購' AND 採購資料.採購單號 = NEW.單號
            AND IFNULL(採購資料.帳款確認, '') <> '' AND IFNULL(採購資料.廠商代號, '') <> ''
          UNION ALL
          SELECT 訂單成本.廠商代號, COALESCE(MIN(NULLIF(訂單成本.付款日期, '')), 訂單作業.付款日期, ''), '訂單',
                 訂單成本.訂單單號,
                 dadd(dsum(訂單成本.小計), dsum(dpercent(訂單成本.小計, 廠商資料.發票稅率)))
          FROM 訂單成本
          INNER JOIN 訂單作業 ON 訂單作業.訂單單號 = 訂單成本.訂單單號
          LEFT JOIN 廠商資料 ON 廠商資料.廠商代號 = 訂單成本.廠商代號
          WHERE NEW.來源 = '訂單' AND 訂單成本.訂單單號 = NEW.單號 AND IFNULL(訂單成本.廠商代號, '') <> ''
          GROUP BY 訂單成本.訂單單號, 訂單成本.廠商代號) s
    LEFT JOIN (SELECT 付款銷帳作業.廠商代號 AS 廠商代號,
                      dadd(dsum(付款銷帳明細.本次沖帳), dsum(付款銷帳明細.折讓金額)) AS 已付,
                      dsum(付款銷帳明細.折讓金額) AS 折讓
               FROM 付款銷帳明細 INNER JOIN 付款銷帳作業 ON 付款銷帳作業.付款單號 = 付款銷帳明細.付款單號
               WHERE 付款銷帳明細.幣別 = NEW.單號 AND 付款銷帳明細.來源 = NEW.來源
               GROUP BY 付款銷帳作業.廠商代號) p
           ON p.廠商代號 = s.廠商代號;
END;

INSERT INTO 應付帳款重算 SELECT '採購', 採購單號 FROM 採購資料;
INSERT INTO 應付帳款重算 SELECT DISTINCT '訂單', 訂單單號 FROM 訂單成本;
