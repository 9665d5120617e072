// Checks that a rendered page reads unambiguously: no text drawn over or against another text, over
// a rule or out of its box or the paper, and none narrowed below the legible minimum or cut (except
// the controls that may be cut, such as long remarks).
#pragma once
#include "platform/report/PageModel.h"

#include <QStringList>
#include <memory>

namespace testing {

// The faults of one page, each described with the controls and texts involved; empty when it
// reads well. A text takes its em box in height and its ink across. Two texts on one level must
// stand at least a quarter em apart, a text at least an eighth of an em clear of a rule's edge.
QStringList legibilityFaults(const platform::PageModel& model, int page, const QStringList& mayBeCut = {});
// The faults of a value printed after its caption on a page ("單價：" and the deal price): the
// value stands on the caption's line (one baseline), hardly narrowed (nine tenths of its natural
// width at least), and begins a quarter em of the larger font clear of the caption's whole text,
// the blank of a full-width colon included, so that it reads as the caption's value and not as a
// part of it.
QStringList captionValueFaults(const platform::PageModel& model, int page, const QString& caption,
                               const QString& value);
// The faults of every page, each prefixed with its page number.
QStringList legibilityFaults(const platform::PageModel& model, const QStringList& mayBeCut = {});

} // namespace testing

// Fails the test with the list of faults of every page of the model.
#define CHECK_LEGIBLE(model, ...)                                                                             \
    do {                                                                                                      \
        const QStringList faults_ = testing::legibilityFaults((model), ##__VA_ARGS__);                     \
        QVERIFY2(faults_.isEmpty(), qPrintable(faults_.mid(0, 40).join(QLatin1Char('\n'))));                 \
    } while (false)
