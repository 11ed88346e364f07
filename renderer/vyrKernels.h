// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The renderer's inner loops come in several builds, one per CPU feature level; the best one
// the machine has is picked at the first call. Every kernel paints the same pixels: the plain
// one is the reference the others are tested against.

#include <cstdint>

namespace vyr {

enum Kernel : int32_t { KernelPlain = 0, KernelAvx2 = 1, KernelAvx512 = 2, KernelCount = 3 };

const char *KernelName(int32_t kernel);
// Whether this build has the kernel and this machine can run it.
bool KernelAvailable(int32_t kernel);
// The kernel zxShowMem uses now.
int32_t KernelInUse();
// Makes zxShowMem use kernel (for tests and benchmarks); -1 goes back to the best available.
// False (and nothing changes) for a kernel the machine cannot run.
bool UseKernel(int32_t kernel);

// Outputs of at least this many bytes are written with non-temporal stores, which bypass the
// caches: a picture that large would only evict everything else. -1 restores the default.
void SetStreamingFrom(int64_t bytes);
int64_t StreamingFrom();

// Pixels from one surface row to the next that keep every row 64-byte aligned when the first is.
constexpr int64_t AlignedStride(int64_t width)
{
    return (width + 15) / 16 * 16;
}

} // namespace vyr
