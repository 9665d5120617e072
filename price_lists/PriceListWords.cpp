/*
 * Supplies the two fixed word sets, built once as function-local statics and returned by
 * reference, so every form and report of one kind shares the same object.
 */
#include "price_lists/PriceListWords.h"

namespace price_lists {

const PriceListWords& wordsOf(PriceListKind kind)
{
    // Aggregate order: the values follow the member order of PriceListWords, ending with
    // rangeLabelWidth in twips.
    static const PriceListWords customer{
        PriceListKind::Customer,
        QStringLiteral("客戶"),
        QStringLiteral("品名代號"),
        QStringLiteral("品名代號:"),
        QStringLiteral("品　　名:"),
        QStringLiteral("品名"),
        QStringLiteral("品名代號"),
        QStringLiteral("品　　名"),
        QStringLiteral("品名代號"),
        QStringLiteral("客        戶"),
        QStringLiteral("品  名  代  號"),
        QStringLiteral("品　　　　　　名"),
        QStringLiteral("客　戶"),
        QStringLiteral("品名代號："),
        1260,
    };
    static const PriceListWords vendor{
        PriceListKind::Vendor,
        QStringLiteral("廠商"),
        QStringLiteral("代號"),
        QStringLiteral("代　　號:"),
        QStringLiteral("製作項目:"),
        QStringLiteral("製作項目"),
        QStringLiteral("代　　號"),
        QStringLiteral("製作項目"),
        QStringLiteral("代　號"),
        QStringLiteral("廠　商"),
        QStringLiteral("代　　號"),
        QStringLiteral("製　　作　　項　　目"),
        QStringLiteral("廠　商"),
        QStringLiteral("代號："),
        810,
    };
    // Any kind other than Customer gets the vendor words.
    return kind == PriceListKind::Customer ? customer : vendor;
}

} // namespace price_lists
