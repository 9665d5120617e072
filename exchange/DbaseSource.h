// The customer (cust.dbf) and vendor (vender.dbf) tables of the older dBase III system, as rows of
// the master import (MasterImport.h).
#pragma once
#include "exchange/MasterImport.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace exchange {

// The live records of the table (deleted ones skipped) in ascending code (CUST / VENDER), mapped to
// the twenty master columns: texts are Big5 bytes, trimmed; DATE becomes a ROC date (today when
// empty); RATE its number; vendors get 結帳日 "31" and an empty 付款方式; 送貨地址3 and EMAIL stay
// empty. A text that ends in the first half of a double-byte character loses that byte, with a
// sentence for warnings. Throws ExchangeError: no such file ("客戶檔路徑錯誤!"), a language driver
// that is neither unset nor code page 950, a missing column ("客戶檔格式錯誤!"), a date that is not
// one or lies before 1912, a text that is no Big5 text (naming the record and the column).
std::vector<SourceRow> readDbaseSource(Party party, const QString& path, QStringList* warnings);

} // namespace exchange
