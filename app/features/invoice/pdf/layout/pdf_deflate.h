#pragma once

#include <QByteArray>

namespace torv::pdf {

// The data as a zlib stream (the PDF FlateDecode filter), at compression level 6. Each
// thread keeps one compressor for all its streams: setting one up costs a quarter of a
// mebibyte of working memory, which the C library would otherwise hand back to the system
// and fault in again for every stream of every document.
QByteArray deflateStream(const QByteArray& data);

} // namespace torv::pdf
