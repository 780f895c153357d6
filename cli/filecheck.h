#pragma once

#include <QIODevice>
#include <QStringList>

namespace velmora::cli {

// Checks the structure of a test file opened for reading on a random-access
// device: the magic, the header fields, the index table (count, positions
// inside the file and at or after 4885, no two slots sharing or overlapping
// a record) and every referenced record (flags, lengths, texts inside the
// file). Returns one line per problem; none when the file is sound. Reads at
// most the preamble and 18 bytes per record, so any input is checked in
// bounded time.
QStringList CheckTestFile(QIODevice &file);

} // namespace velmora::cli
