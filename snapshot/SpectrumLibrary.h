// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// libspectrum, opened by its file name when the first memory image is decoded, and the texts of
// its failures. Plain logic over the C library.

#include <QString>

#include <libspectrum.h>

// libspectrum is opened when a memory image is first decoded or encoded, not linked: its own
// libraries (sound, compression, cryptography) would otherwise load at every start of
// vyrograph-export, which needs them only for --memory.
struct SpectrumFunctions {
#define VYR_SPECTRUM_FUNCTIONS(F) \
    F(free) F(identify_class) F(identify_file_raw) F(init) F(machine_capabilities) F(machine_name) F(malloc0_n) \
    F(snap_alloc) F(snap_free) F(snap_machine) F(snap_out_128_memoryport) F(snap_pages) F(snap_read) \
    F(snap_set_pages) F(snap_write) F(zlib_inflate) \
    F(tape_alloc) F(tape_block_data) F(tape_block_data_length) F(tape_block_type) F(tape_free) \
    F(tape_iterator_init) F(tape_iterator_next) F(tape_read) F(tape_write)
#define VYR_SPECTRUM_POINTER(name) decltype(&libspectrum_##name) name = nullptr;
    VYR_SPECTRUM_FUNCTIONS(VYR_SPECTRUM_POINTER)
#undef VYR_SPECTRUM_POINTER
    libspectrum_error_function_t *errorFunction = nullptr;
    // Constants the library exports as data.
    const int *majorInfoLoss = nullptr; // LIBSPECTRUM_FLAG_SNAPSHOT_MAJOR_INFO_LOSS
    const int *memory128 = nullptr;     // LIBSPECTRUM_MACHINE_CAPABILITY_128_MEMORY
};

// The library's functions, or null with *why saying what is missing.
const SpectrumFunctions *InitLibrary(QString *why);
// The functions once InitLibrary has succeeded.
const SpectrumFunctions &Spectrum();

// Forgets the library's last message before a call whose failure is to be explained.
void ClearLibraryMessage();
// Why libspectrum failed on what ("snapshot", "tape"), reading it or, with writing, writing it.
QString Reason(libspectrum_error error, const QString &what, bool writing = false);
