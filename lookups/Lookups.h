// Every dialog of the lookup subsystem, for the forms that show them:
//   LookupSeed = ...; lookups::showModal<lookups::CustomerLookup>(this);
//   if (!LookupText(0).isEmpty()) ...
#pragma once
#include "lookups/CopyDialog.h"
#include "lookups/LookupDialog.h"
#include "lookups/MaterialLookup.h"
#include "lookups/PartyLookups.h"
#include "lookups/PhraseLookup.h"
#include "lookups/PricedItemLookup.h"
#include "lookups/QuickFindPrompt.h"
#include "lookups/QuotationItemLookup.h"
#include "lookups/StaffBankLookups.h"
