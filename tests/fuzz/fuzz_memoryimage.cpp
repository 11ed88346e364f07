// SPDX-License-Identifier: GPL-3.0-or-later
// Memory images: any bytes under any name a memory image may have are either refused with a
// reason or open as memory in the layout of their kind; saved unedited in its own format the
// file comes back byte for byte; memory that is saved opens again as the same memory.
//
// The first byte picks the name, the format to save in, and whether the rest is padded with
// zeros to the length of a 48K or 128K .sna (so that small inputs reach the readers that take
// only those lengths); the rest is the file.
#include "snapshot/MemoryImage.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>

namespace {
const char *const Names[] = {"a.z80", "a.szx", "a.sna", "a.sp", "a.snp", "a.tap", "a.tzx", "a"};

} // namespace

// Names the property that failed, for the crash report.
#define Check(ok)                                                                                  \
    do {                                                                                           \
        if (!(ok)) {                                                                               \
            std::fprintf(stderr, "fuzz_memoryimage: %s fails\n", #ok);                             \
            std::abort();                                                                          \
        }                                                                                          \
    } while (0)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t selector = data[0];
    QByteArray file(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    if (selector & 0x80) {
        const qsizetype length = (selector & 0x40) ? 131103 : 49179;
        if (file.size() < length)
            file.append(QByteArray(length - file.size(), '\0'));
    }
    const QString name = QString::fromLatin1(Names[selector & 7]);

    QString error;
    const std::unique_ptr<MemoryImage> image = MemoryImage::Decode(file, name, &error);
    if (!image) {
        Check(!error.isEmpty());
        return 0;
    }
    const QByteArray &memory = image->Memory();
    switch (image->kind()) {
    case MemoryImage::Kind::Memory48:
        Check(memory.size() == 65536);
        break;
    case MemoryImage::Kind::Memory128:
        Check(memory.size() == MemoryImage::BanksStart + 8 * MemoryImage::BankSize);
        break;
    case MemoryImage::Kind::Tape: {
        Check(!memory.isEmpty());
        int64_t at = 0;
        for (const MemoryImage::Block &b : image->Blocks()) {
            Check(b.offset == at && b.length >= 0);
            at += b.length;
        }
        Check(at == memory.size());
        break;
    }
    }
    Check(!image->MachineName().isEmpty() && !image->Description().isEmpty());

    // Twins hold the same byte and lie inside the memory.
    for (int64_t address = 0; address < memory.size(); address += 4093) {
        int64_t twins[2] = {-1, -1};
        const int n = image->TwinsOf(address, twins);
        Check(n >= 0 && n <= 2);
        for (int k = 0; k < n; ++k)
            Check(twins[k] >= 0 && twins[k] < memory.size() && memory[qsizetype(twins[k])] == memory[qsizetype(address)]);
        (void)image->IsReadOnly(address);
    }

    // Saved under its own name without an edit, the file is what it was.
    {
        QString why;
        const QByteArray same = image->Encode(memory, name, &why);
        Check(same.isEmpty() ? !why.isEmpty() : same == file);
    }
    const QStringList suffixes = image->WritableSuffixes();

    // Saved in one of its formats, the memory opens again unchanged.
    if (suffixes.isEmpty())
        return 0;
    const QString out = QStringLiteral("out.") + suffixes[(selector >> 3) % suffixes.size()];
    QString why;
    const QByteArray saved = image->Encode(memory, out, &why);
    if (saved.isEmpty()) {
        Check(!why.isEmpty());
        return 0;
    }
    const std::unique_ptr<MemoryImage> again = MemoryImage::Decode(saved, out, &why);
    Check(again != nullptr);
    Check(again->kind() == image->kind() && again->Memory() == memory);
    return 0;
}
