#include "pdf_deflate.h"

#include <zlib.h>

namespace torv::pdf {
namespace {

// Plain zlib state, no Qt object: it ends with its thread.
class Compressor {
public:
    explicit Compressor(int level) { m_ready = deflateInit(&m_stream, level) == Z_OK; }
    ~Compressor()
    {
        if (m_ready)
            deflateEnd(&m_stream);
    }
    Compressor(const Compressor&) = delete;
    Compressor& operator=(const Compressor&) = delete;

    QByteArray compress(const QByteArray& data)
    {
        if (!m_ready || deflateReset(&m_stream) != Z_OK)
            return {};
        // Into a buffer kept for the thread's next stream: a fresh worst-case buffer per
        // stream was mapped and faulted in page by page, then handed back, every time.
        const qsizetype bound = qsizetype(deflateBound(&m_stream, uLong(data.size())));
        if (m_buffer.size() < bound)
            m_buffer.resize(bound);
        m_stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
        m_stream.avail_in = uInt(data.size());
        m_stream.next_out = reinterpret_cast<Bytef*>(m_buffer.data());
        m_stream.avail_out = uInt(bound);
        if (deflate(&m_stream, Z_FINISH) != Z_STREAM_END)
            return {};
        return QByteArray(m_buffer.constData(), qsizetype(m_stream.total_out));
    }

private:
    z_stream m_stream{};
    bool m_ready = false;
    QByteArray m_buffer;
};

} // namespace

QByteArray deflateStream(const QByteArray& data, DeflateLevel level)
{
    // An empty stream stays empty, as documents have always had it.
    if (data.isEmpty())
        return {};
    if (level == DeflateLevel::Small) {
        thread_local Compressor small(int(DeflateLevel::Small));
        return small.compress(data);
    }
    thread_local Compressor fast(int(DeflateLevel::Fast));
    return fast.compress(data);
}

} // namespace torv::pdf
