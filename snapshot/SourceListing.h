// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Bytes as text for other programs: assembler DEFB lines, a C array, and the hex dump the
// system clipboard carries beside a copied picture. Plain QtCore.

#include <QByteArray>
#include <QString>

// "\tDEFB #3C,#00,..." lines of 8 bytes each, the last line shorter; nothing for no bytes.
QString DefbListing(const QByteArray &bytes);

// "const unsigned char name[N] = {" with 8 bytes a line as 0x3C, then "};". name is made a
// valid C identifier (other characters become '_', a leading digit gets one before it).
QString CArrayListing(const QByteArray &bytes, const QString &name);

// A C identifier from a file title: "game.sna" becomes "game_sna"; empty becomes "graphic".
QString CIdentifierOf(const QString &text);

// Rows of bytesPerRow bytes as upper-case hex pairs separated by spaces, one row a line.
QString HexDump(const QByteArray &bytes, int bytesPerRow);
