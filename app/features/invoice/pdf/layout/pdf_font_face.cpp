#include "pdf_font_face.h"

#include "pdf_font_files.h"

#include <QFontMetricsF>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QPaintDevice>
#include <QRawFont>

#include <map>

namespace torv::pdf {
namespace {

constexpr double kReferencePt = 1000; // Qt measures at this size, divided back to ems

// A 72 dpi device, so that one unit of Qt's measures is one point. Stateless: made on the
// stack of whoever measures, no image or other Qt object shared between threads.
class PointDevice final : public QPaintDevice {
public:
    QPaintEngine* paintEngine() const override { return nullptr; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
        case PdmHeight: return 1;
        case PdmWidthMM:
        case PdmHeightMM: return 0;
        case PdmNumColors: return 256;
        case PdmDepth: return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 72;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        }
        return 0;
    }
};

// Qt's metrics for the font at the reference size, made for this call on this thread. The
// copy gets its own private data (a new size always detaches it), so the engine data Qt
// attaches while measuring stays with this call; the engine belongs to this thread's font
// cache, which outlives the call.
QFontMetricsF referenceMetrics(const QFont& font10pt, const QPaintDevice& device)
{
    QFont reference = font10pt;
    reference.setPointSizeF(kReferencePt);
    return QFontMetricsF(reference, &device);
}

// The tables the writer reads, copied out of Qt's engine for a font that is not one of the
// application's files. The raw font lives only for this call, on this thread.
std::shared_ptr<const SfntFont> tablesThroughQt(const QFont& font)
{
    QFont sized = font;
    sized.setPixelSize(100);
    const QRawFont raw = QRawFont::fromFont(sized);
    if (!raw.isValid())
        return nullptr;
    std::map<QByteArray, QByteArray> tables;
    for (const char* tag : {"head", "hhea", "hmtx", "maxp", "cmap", "name", "OS/2", "post", "glyf",
                            "loca", "cvt ", "fpgm", "prep"}) {
        const QByteArray table = raw.fontTable(tag);
        if (!table.isEmpty())
            tables.emplace(QByteArray(tag, 4), table);
    }
    return SfntFont::fromTables(std::move(tables));
}

QString fallbackPostScriptName(const QFont& font)
{
    QString name = font.family() + u'-' + QString::number(font.weight());
    name.remove(u' ');
    return name;
}

} // namespace

PdfFontFace::PdfFontFace(const QFont& font, std::shared_ptr<const SfntFont> file)
    : m_file(std::move(file))
    , m_font(font)
{
    m_font.setPointSize(10);
    if (m_file) {
        m_ascent = m_file->ascent();
        m_descent = m_file->descent();
        m_postScriptName = m_file->postScriptName();
    } else {
        const PointDevice device;
        const QFontMetricsF metrics = referenceMetrics(m_font, device);
        m_ascent = metrics.ascent() / kReferencePt;
        m_descent = metrics.descent() / kReferencePt;
    }
    if (m_postScriptName.isEmpty())
        m_postScriptName = fallbackPostScriptName(font);
}

std::shared_ptr<const PdfFontFace> PdfFontFace::of(const QFont& font)
{
    // Faces are plain data (see the class comment), so one table serves every thread.
    static QMutex mutex;
    static QHash<QString, std::shared_ptr<const PdfFontFace>> faces;
    QFont keyFont = font;
    keyFont.setPointSize(10);
    const QString key = keyFont.key();
    QMutexLocker lock(&mutex);
    auto it = faces.constFind(key);
    if (it == faces.constEnd()) {
        std::shared_ptr<const SfntFont> file = PdfFontFiles::find(font);
        if (!file)
            file = tablesThroughQt(font);
        it = faces.insert(key, std::make_shared<const PdfFontFace>(font, std::move(file)));
    }
    return *it;
}

const double* PdfFontFace::boundingBox() const
{
    static constexpr double kUnknown[4] = {0, -0.2, 1, 0.8};
    return m_file ? m_file->boundingBox() : kUnknown;
}

bool PdfFontFace::covers(QStringView text) const
{
    if (!m_file)
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        if (glyph(c) == 0 && QChar::isPrint(c) && !QChar::isSpace(c))
            return false;
    }
    return true;
}

double PdfFontFace::qtAdvance(QStringView text) const
{
    // Built per call rather than kept: a QFontMetricsF kept in the face would carry engine
    // data of the thread that made it into every other thread, and past that thread's end.
    const PointDevice device;
    return referenceMetrics(m_font, device).horizontalAdvance(text.toString()) / kReferencePt;
}

double PdfFontFace::advance(QStringView text) const
{
    if (!covers(text))
        return qtAdvance(text);
    double total = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        total += glyphAdvance(glyph(c));
    }
    return total;
}

QByteArrayView PdfFontFace::table(const char tag[4]) const
{
    return m_file ? m_file->table(tag) : QByteArrayView();
}

} // namespace torv::pdf
