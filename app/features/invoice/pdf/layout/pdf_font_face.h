#pragma once

#include "sfnt_font.h"

#include <QByteArrayView>
#include <QFont>
#include <QString>

#include <memory>
#include <mutex>

struct hb_font_t;

namespace torv::pdf {

// One font as the PDF writer sees it: its character map, glyph advances and metrics, and
// the HarfBuzz font its text is shaped with (see PdfTextShaper). Layout measures with the
// same shaping the writer prints, so what is measured is what prints.
//
// Faces are shared by every thread for the whole run, so a face holds plain data only: the
// font file's tables and what was parsed from them, never a Qt font engine object (those
// belong to the thread that made them and die with it). The fonts the application ships
// are read from their file bytes (PdfFontFiles); any other font's tables are copied out of
// Qt on the thread that first asks for it.
class PdfFontFace {
public:
    static std::shared_ptr<const PdfFontFace> of(const QFont& font);

    // 0 (the missing glyph) when the font has no glyph for the character.
    quint32 glyph(char32_t c) const { return m_file ? m_file->glyph(c) : 0; }
    // Advance of a glyph and of a text, in ems.
    double glyphAdvance(quint32 glyph) const { return m_file ? m_file->glyphAdvance(glyph) : 0; }
    // The shaped text's advance in ems, characters the font lacks set in the fallback
    // fonts (PdfFallbackFonts); characters no fallback font has are measured with the font
    // Qt substitutes.
    double advance(QStringView text) const;
    // Whether the font or a fallback font has a glyph for every printable character.
    bool covers(QStringView text) const;
    // Whether the font substitutes glyphs (contextual forms, ligatures), so that text in it
    // must be shaped rather than mapped character by character.
    bool hasGlyphSubstitutions() const { return m_substitutes; }
    // The HarfBuzz font of this face, made on first use and kept for the face's life;
    // HarfBuzz shapes with it on any number of threads at once. Null when the face has no
    // font file of its own.
    hb_font_t* harfBuzzFont() const;
    // OS/2 weight class of the font file (400 without one).
    int weight() const { return m_file ? m_file->weight() : 400; }
    double ascent() const { return m_ascent; } // ems
    double descent() const { return m_descent; }

    // Whether the writer can embed it (TrueType outlines); otherwise documents using
    // it are written through Qt's PDF engine.
    bool isEmbeddable() const { return m_file && m_file->hasTrueTypeOutlines(); }
    const QString& postScriptName() const { return m_postScriptName; }
    // The font Qt paints the face with, at `sizePt` points; a copy made for the caller, so
    // no thread's font engine data is shared.
    QFont qtFont(double sizePt) const;
    // The weight asked for (the font file's own may be lighter: a fallback font).
    int requestedWeight() const { return m_font.weight(); }
    // A table of the font file, empty when it has none; valid while the face lives.
    QByteArrayView table(const char tag[4]) const;
    // Font bounding box in ems: xMin, yMin, xMax, yMax.
    const double* boundingBox() const;

    // `file` null: a font the writer cannot read (not TrueType or OpenType), measured by Qt
    // alone and written through Qt's PDF engine.
    PdfFontFace(const QFont& font, std::shared_ptr<const SfntFont> file);
    ~PdfFontFace();
    PdfFontFace(const PdfFontFace&) = delete;
    PdfFontFace& operator=(const PdfFontFace&) = delete;

private:
    // Qt's measure of the text, with its fallback fonts, on the calling thread.
    double qtAdvance(QStringView text) const;

    std::shared_ptr<const SfntFont> m_file;
    // The font as asked for, at 10 pt, for Qt's measures. Only ever copied and resized
    // before use (see qtAdvance), so no thread's font engine data is ever attached to it.
    QFont m_font;
    double m_ascent = 0.8;
    double m_descent = 0.2;
    QString m_postScriptName;
    bool m_substitutes = false;
    mutable std::once_flag m_harfBuzzOnce;
    mutable hb_font_t* m_harfBuzz = nullptr;
};

} // namespace torv::pdf
