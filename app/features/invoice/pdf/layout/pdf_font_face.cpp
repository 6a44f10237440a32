#include "pdf_font_face.h"

#include "pdf_font_files.h"
#include "pdf_text_shaper.h"

#include <QFontMetricsF>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QPaintDevice>
#include <QRawFont>

#include <hb.h>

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

// HarfBuzz reads the tables straight from the face's font file, which outlives the font.
hb_blob_t* referenceTable(hb_face_t*, hb_tag_t tag, void* userData)
{
    const char name[4] = {char(tag >> 24), char(tag >> 16), char(tag >> 8), char(tag)};
    const QByteArrayView table = static_cast<const SfntFont*>(userData)->table(name);
    if (table.isEmpty())
        return nullptr;
    return hb_blob_create(table.constData(), unsigned(table.size()), HB_MEMORY_MODE_READONLY,
                          nullptr, nullptr);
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
        m_substitutes = !m_file->table("GSUB").isEmpty();
    } else {
        const PointDevice device;
        const QFontMetricsF metrics = referenceMetrics(m_font, device);
        m_ascent = metrics.ascent() / kReferencePt;
        m_descent = metrics.descent() / kReferencePt;
    }
    if (m_postScriptName.isEmpty())
        m_postScriptName = fallbackPostScriptName(font);
}

PdfFontFace::~PdfFontFace()
{
    if (m_harfBuzz)
        hb_font_destroy(m_harfBuzz);
}

hb_font_t* PdfFontFace::harfBuzzFont() const
{
    std::call_once(m_harfBuzzOnce, [this] {
        if (!m_file)
            return;
        hb_face_t* face =
            hb_face_create_for_tables(referenceTable, const_cast<SfntFont*>(m_file.get()), nullptr);
        m_harfBuzz = hb_font_create(face);
        hb_face_destroy(face); // the font keeps its own reference
        // Positions in font units: the shaper divides them back to ems.
        const int upem = int(hb_face_get_upem(hb_font_get_face(m_harfBuzz)));
        hb_font_set_scale(m_harfBuzz, upem, upem);
        hb_font_make_immutable(m_harfBuzz);
    });
    return m_harfBuzz;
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

QFont PdfFontFace::qtFont(double sizePt) const
{
    QFont font = m_font;
    font.setPointSizeF(sizePt);
    return font;
}

const double* PdfFontFace::boundingBox() const
{
    static constexpr double kUnknown[4] = {0, -0.2, 1, 0.8};
    return m_file ? m_file->boundingBox() : kUnknown;
}

bool PdfFontFace::covers(QStringView text) const
{
    return m_file && PdfTextShaper::covers(*this, text);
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
    return PdfTextShaper::width(*this, text);
}

QByteArrayView PdfFontFace::table(const char tag[4]) const
{
    return m_file ? m_file->table(tag) : QByteArrayView();
}

} // namespace torv::pdf
