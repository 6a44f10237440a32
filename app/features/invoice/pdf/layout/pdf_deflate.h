#pragma once

#include <QByteArray>

namespace torv::pdf {

// Compression levels of the document's streams, chosen by measuring size against time on
// invoices (see the benchmark): page content is compressed on every render, so it gets a
// fast level; font subsets and images are compressed once and cached, so they get the
// smallest output.
enum class DeflateLevel { Fast = 1, Small = 9 };

// The data as a zlib stream (the PDF FlateDecode filter). Each thread keeps one compressor
// per level for all its streams: setting one up costs a quarter of a mebibyte of working
// memory, which the C library would otherwise hand back to the system and fault in again
// for every stream of every document.
QByteArray deflateStream(const QByteArray& data, DeflateLevel level = DeflateLevel::Fast);

} // namespace torv::pdf
