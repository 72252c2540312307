#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

namespace quillet {

class LedgerRepository;

// Takes the payload's text piece by piece, in its order, on whichever thread wrote the piece
// (one at a time); a piece's bytes are valid only during the call. Throwing stops the writing.
using PayloadSink = std::function<void(const char* data, qint64 size)>;

// About this many values of rows make one part of the payload's text: enough that a part's query
// costs little beside its rows, few enough that the parts held at once stay a few MiB.
inline constexpr qint64 kPayloadCellsPerPart = 8192;

// Writes the whole payload (the ledger's rows, then the images they name) into `sink` in the
// text's order, with `indent` as JsonTextWriter takes it. The rows are read in parts of about
// `cellsPerPart` values side by side (LedgerRepository::exportSnapshot: their own
// connections, under one read lock of `repo`'s) and each part's text is made on the thread that
// reads it; a part starts only when few enough are made and not yet given to the sink, so the
// memory held stays bounded whatever the ledger's size. The images follow one by one, each
// read and encoded a piece at a time. The first fault (of a read, of the sink) stops the rest
// and is thrown.
void writePayloadParts(LedgerRepository& repo, const QString& mediaFolder, int indent, const PayloadSink& sink,
                       qint64 cellsPerPart = kPayloadCellsPerPart);

}  // namespace quillet
