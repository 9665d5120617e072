-- Application core: users, the login register and the company data.
-- Code and number columns compare without regard to letter case (COLLATE NOCASE), as the
-- program has always compared them.

-- Users and their passwords. 密碼 holds a salted slow hash (libsodium crypto_pwhash_str) or is
-- empty/Null for "no password"; every writer goes through HashPassword (core/Passwords.h).
-- The first row also carries the installation's last backup and compaction times; when the table
-- is empty, system maintenance adds a row holding only those times, so 使用者 may be Null.
CREATE TABLE 使用者資料 (
    使用者     TEXT COLLATE NOCASE UNIQUE,
    密碼       TEXT,
    備份時間   TEXT,
    重整時間   TEXT
);
-- A new database has the one user "demo" without a password.
INSERT INTO 使用者資料 (使用者) VALUES ('demo');

-- The login register: one row per logged-in workstation (computer name "\" user name).
CREATE TABLE SYSUSER (
    ID     TEXT COLLATE NOCASE,
    IDATE  TEXT COLLATE NOCASE,
    ITIME  TEXT
);
CREATE INDEX SYSUSER_ID ON SYSUSER (ID);

-- The company data: one row, no key. Every reader takes the first row.
CREATE TABLE 公司基本資料 (
    公司名稱   TEXT,
    請款名稱   TEXT,
    公司地址   TEXT,
    電話       TEXT,
    傳真       TEXT,
    統一編號   TEXT COLLATE NOCASE,
    稅籍編號   TEXT COLLATE NOCASE,
    啟用日期   TEXT COLLATE NOCASE,
    系統設定   TEXT,
    牌價       TEXT COLLATE NOCASE
);
