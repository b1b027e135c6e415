/*
 * Divides what the gaps leave: ten keys get (381 − 63) / 10 = 31.8 points each.
 */
#include "ui/tutorials/KeyboardMetrics.h"

namespace sonavra {

qreal KeyboardMetrics::keyWidth(int firstRowKeys)
{
    const int n = firstRowKeys > 0 ? firstRowKeys : fallbackKeyCount;
    // Past 55 keys the gaps alone exceed the row, so the width stops at zero.
    return qMax(0.0, (381.0 - 7.0 * (n - 1)) / n);
}

} // namespace sonavra
