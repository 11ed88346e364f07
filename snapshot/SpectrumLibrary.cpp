// SPDX-License-Identifier: GPL-3.0-or-later
#include "snapshot/SpectrumLibrary.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

#include <dlfcn.h>

namespace {
// libspectrum reports the detail of a failure through a global callback; we keep the last
// text so the user sees why, instead of libspectrum printing to standard error.
thread_local QString t_lastLibraryMessage;

// Loads libspectrum at run time, offers its functions through one shared table and words its
// errors for the user. InitLibrary has to succeed before Spectrum is called, which dereferences
// the pointer set at the end of loading. This callback keeps the last text that is not a warning,
// cut to 511 bytes, separately for each thread. A caller therefore clears the text, makes its
// library call and passes the error code to Reason, all on one thread.
libspectrum_error KeepMessage(libspectrum_error error, const char *format, va_list ap)
{
    char text[512];
    std::vsnprintf(text, sizeof text, format, ap);
    if (error != LIBSPECTRUM_ERROR_WARNING)
        t_lastLibraryMessage = QString::fromLocal8Bit(text).trimmed();
    return LIBSPECTRUM_ERROR_NONE;
}

// Stays null until every symbol is found and init has been called, so a non-null value means the
// whole table is filled.
const SpectrumFunctions *g_spectrum = nullptr;
} // namespace

const SpectrumFunctions *InitLibrary(QString *why)
{
    static std::once_flag once;
    static SpectrumFunctions functions;
    static QString failure;
    // Runs once per process: a failed load is not tried again, and later calls give the same
    // failure text.
    std::call_once(once, [] {
        void *library = ::dlopen(VYR_LIBSPECTRUM_SONAME, RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) {
            failure = QStringLiteral("memory images need the libspectrum library (%1), which cannot be loaded: %2")
                          .arg(QLatin1String(VYR_LIBSPECTRUM_SONAME), QString::fromLocal8Bit(::dlerror()));
            return;
        }
        bool ok = true;
        auto find = [&](const char *name) {
            void *symbol = ::dlsym(library, name);
            // Only the first missing symbol is named; later lookups still run but leave the text
            // alone.
            if (symbol == nullptr && ok) {
                ok = false;
                failure = QStringLiteral("the libspectrum library (%1) has no %2")
                              .arg(QLatin1String(VYR_LIBSPECTRUM_SONAME), QLatin1String(name));
            }
            return symbol;
        };
// Each listed name becomes one lookup: free is filled from the symbol "libspectrum_free", cast to
// the type of its field.
#define VYR_SPECTRUM_FIND(name) functions.name = reinterpret_cast<decltype(functions.name)>(find("libspectrum_" #name));
        VYR_SPECTRUM_FUNCTIONS(VYR_SPECTRUM_FIND)
#undef VYR_SPECTRUM_FIND
        functions.errorFunction = static_cast<libspectrum_error_function_t *>(find("libspectrum_error_function"));
        functions.majorInfoLoss = static_cast<const int *>(find("LIBSPECTRUM_FLAG_SNAPSHOT_MAJOR_INFO_LOSS"));
        functions.memory128 = static_cast<const int *>(find("LIBSPECTRUM_MACHINE_CAPABILITY_128_MEMORY"));
        // Going on with a symbol missing could write through or call a null pointer just below.
        if (!ok)
            return;
        *functions.errorFunction = KeepMessage;
        functions.init();
        g_spectrum = &functions;
    });
    if (g_spectrum == nullptr && why)
        *why = failure;
    return g_spectrum;
}

QString Reason(libspectrum_error error, const QString &what, bool writing)
{
    QString detail = t_lastLibraryMessage;
    // libspectrum names its own function first ("libspectrum_snap_read: ..."): not for users.
    const int colon = int(detail.indexOf(QLatin1String(": ")));
    // "libspectrum_snap_read: bad data" becomes "bad data". With such a prefix but no ": " the
    // detail is dropped; without the prefix it is kept whole.
    if (detail.startsWith(QLatin1String("libspectrum_")) || detail.startsWith(QLatin1String("read_")))
        detail = colon >= 0 ? detail.mid(colon + 2) : QString();
    QString text;
    // Tested before writing, so running out of memory is reported in both directions; the other
    // codes are told apart only when reading.
    if (error == LIBSPECTRUM_ERROR_MEMORY)
        text = QStringLiteral("the %1 does not fit in memory").arg(what);
    else if (writing)
        text = QStringLiteral("the %1 cannot be written").arg(what);
    else if (error == LIBSPECTRUM_ERROR_CORRUPT || error == LIBSPECTRUM_ERROR_SIGNATURE)
        text = QStringLiteral("the %1 is damaged or truncated").arg(what);
    else if (error == LIBSPECTRUM_ERROR_UNKNOWN)
        text = QStringLiteral("the %1 is of an unknown or unsupported kind").arg(what);
    else
        text = QStringLiteral("the %1 cannot be decoded").arg(what);
    if (!detail.isEmpty())
        text += QStringLiteral(" (") + detail + QLatin1Char(')');
    return text;
}

const SpectrumFunctions &Spectrum()
{
    return *g_spectrum;
}

void ClearLibraryMessage()
{
    t_lastLibraryMessage.clear();
}
