// SPDX-License-Identifier: GPL-3.0-or-later
// vyrograph-export opens libarchive when it first reads an archive, not at every start: the
// library and the seven it brings (xml2, lzma, lz4, bz2, nettle, acl) cost about 1.5 ms a start,
// a third of a small job, paid by every file of a shell loop. A plain file is told from an
// archive by its first and last bytes alone, so it never loads the library.
//
// Each function the archive reader calls is defined here and forwards to the library's own;
// the linker then takes these, and libarchive is not listed among the program's libraries
// (tests/cli/tst_linkage.cpp checks that). A function the reader starts to call that is not
// here lists the library again: add it below. The declarations come from libarchive's own
// headers, so a signature that does not match them does not compile.

#include <archive.h>
#include <archive_entry.h>
#include <dlfcn.h>

#include <type_traits>

static_assert(ARCHIVE_VERSION_NUMBER >= 3000000, "libarchive 3 is libarchive.so.13");

namespace {

void *Library()
{
    // Its file name has been libarchive.so.13 since libarchive 3.0.
    static void *const library = ::dlopen("libarchive.so.13", RTLD_NOW | RTLD_LOCAL);
    return library;
}

// The library's function of that name; called with the arguments, or, without the library,
// a value that the reader takes for a failure (no archive object, an error code, no name).
template <auto &Function, typename... Args>
auto Forward(const char *name, Args... args)
{
    using Type = std::remove_reference_t<decltype(Function)>;
    static Type *const function = Library() ? reinterpret_cast<Type *>(::dlsym(Library(), name)) : nullptr;
    using Result = decltype(Function(args...));
    if (!function) {
        if constexpr (std::is_same_v<Result, int>)
            return Result(ARCHIVE_FATAL);
        else
            return Result{};
    }
    return function(args...);
}

} // namespace

#define VYR_FORWARD(function, ...) return Forward<function>(#function, __VA_ARGS__)

extern "C" {

struct archive *archive_read_new(void) { return Forward<archive_read_new>("archive_read_new"); }
int archive_read_free(struct archive *a) { VYR_FORWARD(archive_read_free, a); }
int archive_read_support_filter_gzip(struct archive *a) { VYR_FORWARD(archive_read_support_filter_gzip, a); }
int archive_read_support_filter_bzip2(struct archive *a) { VYR_FORWARD(archive_read_support_filter_bzip2, a); }
int archive_read_support_filter_xz(struct archive *a) { VYR_FORWARD(archive_read_support_filter_xz, a); }
int archive_read_support_filter_zstd(struct archive *a) { VYR_FORWARD(archive_read_support_filter_zstd, a); }
int archive_read_support_format_zip(struct archive *a) { VYR_FORWARD(archive_read_support_format_zip, a); }
int archive_read_support_format_7zip(struct archive *a) { VYR_FORWARD(archive_read_support_format_7zip, a); }
int archive_read_support_format_tar(struct archive *a) { VYR_FORWARD(archive_read_support_format_tar, a); }
int archive_read_support_format_raw(struct archive *a) { VYR_FORWARD(archive_read_support_format_raw, a); }
int archive_read_open_filename(struct archive *a, const char *name, size_t block)
{
    VYR_FORWARD(archive_read_open_filename, a, name, block);
}
int archive_read_open_memory(struct archive *a, const void *bytes, size_t size)
{
    VYR_FORWARD(archive_read_open_memory, a, bytes, size);
}
int archive_read_next_header(struct archive *a, struct archive_entry **entry)
{
    VYR_FORWARD(archive_read_next_header, a, entry);
}
la_ssize_t archive_read_data(struct archive *a, void *into, size_t size) { VYR_FORWARD(archive_read_data, a, into, size); }
int archive_read_data_skip(struct archive *a) { VYR_FORWARD(archive_read_data_skip, a); }
const char *archive_error_string(struct archive *a) { VYR_FORWARD(archive_error_string, a); }
int archive_format(struct archive *a) { VYR_FORWARD(archive_format, a); }
int archive_filter_count(struct archive *a) { VYR_FORWARD(archive_filter_count, a); }
int archive_filter_code(struct archive *a, int n) { VYR_FORWARD(archive_filter_code, a, n); }
la_int64_t archive_filter_bytes(struct archive *a, int n) { VYR_FORWARD(archive_filter_bytes, a, n); }
__LA_MODE_T archive_entry_filetype(struct archive_entry *e) { VYR_FORWARD(archive_entry_filetype, e); }
const char *archive_entry_hardlink(struct archive_entry *e) { VYR_FORWARD(archive_entry_hardlink, e); }
int archive_entry_is_encrypted(struct archive_entry *e) { VYR_FORWARD(archive_entry_is_encrypted, e); }
const char *archive_entry_pathname(struct archive_entry *e) { VYR_FORWARD(archive_entry_pathname, e); }
const char *archive_entry_pathname_utf8(struct archive_entry *e) { VYR_FORWARD(archive_entry_pathname_utf8, e); }
la_int64_t archive_entry_size(struct archive_entry *e) { VYR_FORWARD(archive_entry_size, e); }
int archive_entry_size_is_set(struct archive_entry *e) { VYR_FORWARD(archive_entry_size_is_set, e); }

} // extern "C"
