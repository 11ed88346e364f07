// SPDX-License-Identifier: GPL-3.0-or-later
// VYR.CFG: any bytes decode, sanitise and encode again without a fault, and a
// decoded record always holds values later code can divide by and index with.
#include "app/ConfigRecord.h"
#include "renderer/vyrLayout.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ConfigRecord r;
    r.SetDefaults(0, 0, 0, 0);
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    if (r.Decode(bytes)) {
        r.Sanitise();
        if (r.DefaultWidth < 1 || r.DefaultLines < 1 || r.DefaultColumns < 1 || r.SmallChange < 1
            || r.LargeChange < 1 || r.DefaultMode < 0 || r.DefaultMode >= vyr::ModeCount || r.DefaultOffset < 0)
            std::abort();
        if (r.Encode().size() != ConfigRecord::Size)
            std::abort();
    }
    return 0;
}
