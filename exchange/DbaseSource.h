// The customer (cust.dbf) and vendor (vender.dbf) tables of the older dBase III system, as rows of
// the master import (MasterImport.h).
#pragma once
#include "exchange/MasterImport.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace exchange {

// The live records of the table (deleted ones skipped) in ascending code (CUST / VENDER), mapped to
// the twenty master columns and read one at a time: texts are Big5 bytes, trimmed; DATE becomes a
// ROC date (today when empty); RATE its number; vendors get 結帳日 "31" and an empty 付款方式;
// 送貨地址3 and EMAIL stay empty. A text that ends in the first half of a double-byte character
// loses that byte (noted). Throws ExchangeError before any record is read: no such file
// ("客戶檔路徑錯誤!"); a header whose records do not fit in the file, fields that do not fill the
// record, a language driver that is neither unset nor code page 950, a missing column
// ("客戶檔格式錯誤!"). A date that is not one or lies before 1912, or a text that is no Big5 text, is a
// fault of its row.
std::unique_ptr<RowSource> dbaseSource(Party party, const QString& path);

} // namespace exchange
