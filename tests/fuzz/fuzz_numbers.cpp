// SPDX-License-Identifier: GPL-3.0-or-later
// The lenient number reader takes any text typed into a box.
#include "app/NumberReading.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), int(size));
    const double v = ReadNumber(text);
    (void)RoundHalfEven(v);
    (void)RoundHalfEven(v * 1e300);
    return 0;
}
