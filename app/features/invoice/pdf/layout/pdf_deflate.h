#pragma once

#include <QByteArray>

namespace torv::pdf {

// Compression levels of the document's streams, chosen by measuring size against time on
// the streams of a 10-line and a 200-line Modern invoice (zlib 1.2.13). Page content is
// compressed on every render: for the 200-line invoice's 97 KB of content, level 1 takes
// 0.26 ms for 15.2 KB, level 3 0.31 ms for 14.0 KB, level 6 0.59 ms for 12.4 KB, so content
// takes level 3. Font subsets and images are compressed once and cached; for the 52 KB of a
// document's two subsets, level 6 gives 17.37 KB in 0.73 ms and level 9 the same in
// 0.77 ms, so they take level 6 (a live preview compresses a new subset whenever a new
// character is typed).
enum class DeflateLevel { Fast = 3, Small = 6 };

// The data as a zlib stream (the PDF FlateDecode filter). Each thread keeps one compressor
// per level for all its streams: setting one up costs a quarter of a mebibyte of working
// memory, which the C library would otherwise hand back to the system and fault in again
// for every stream of every document.
QByteArray deflateStream(const QByteArray& data, DeflateLevel level = DeflateLevel::Fast);

} // namespace torv::pdf
