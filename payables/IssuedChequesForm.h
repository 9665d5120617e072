// frm應付票據明細: the issued-cheques list, the payables' configuration of the cheque-list form.
#pragma once
#include "receivables/ChequeListForm.h"

namespace payables {

class IssuedChequesForm : public receivables::ChequeListForm {
    Q_OBJECT
public:
    IssuedChequesForm() : ChequeListForm(receivables::ChequeSide::Issued) {}
};

} // namespace payables
