#!/usr/bin/python3
"""Builds the fonts the invoice PDFs embed from the shipped fonts (run once; the
results are committed).

The PDF writer embeds TrueType outlines, so Inter's CFF outlines are converted to
quadratic curves. Glyph substitutions (contextual alternates, ligatures) are dropped:
text is set glyph by glyph from the character map, so every printed glyph maps back
to its character when text is copied out of a PDF. The family names get a " PDF"
suffix so that a system-wide Inter never stands in for these files.

Needs fontTools (Debian: python3-fonttools). Usage: make_pdf_fonts.py
"""
import os

from fontTools.pens.cu2quPen import Cu2QuPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont, newTable

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCES = os.path.join(HERE, "..")
FONTS = [
    ("Inter-Regular.otf", "Inter-Regular.ttf", "Inter PDF"),
    ("Inter-Medium.otf", "Inter-Medium.ttf", "Inter PDF Medium"),
    ("Inter-Bold.otf", "Inter-Bold.ttf", "Inter PDF"),
    ("JetBrainsMono-Regular.ttf", "JetBrainsMono-Regular.ttf", "JetBrains Mono PDF"),
]


def to_truetype_outlines(font):
    order = font.getGlyphOrder()
    glyph_set = font.getGlyphSet()
    glyphs = {}
    for name in order:
        pen = TTGlyphPen(glyph_set)
        glyph_set[name].draw(Cu2QuPen(pen, 1.0, reverse_direction=True))
        glyphs[name] = pen.glyph()
    font["loca"] = newTable("loca")
    font["glyf"] = glyf = newTable("glyf")
    glyf.glyphOrder = order
    glyf.glyphs = glyphs
    del font["CFF "]
    if "VORG" in font:
        del font["VORG"]
    glyf.compile(font)
    hmtx = font["hmtx"]
    for name, glyph in glyf.glyphs.items():
        if hasattr(glyph, "xMin"):
            hmtx[name] = (hmtx[name][0], glyph.xMin)
    maxp = newTable("maxp")
    maxp.tableVersion = 0x00010000
    maxp.maxZones = 1
    maxp.maxTwilightPoints = 0
    maxp.maxStorage = 0
    maxp.maxFunctionDefs = 0
    maxp.maxInstructionDefs = 0
    maxp.maxStackElements = 0
    maxp.maxSizeOfInstructions = 0
    maxp.maxComponentElements = max(
        (len(g.components) for g in glyf.glyphs.values() if hasattr(g, "components")), default=0)
    font["maxp"] = maxp
    post = font["post"]
    post.formatType = 2.0
    post.extraNames = []
    post.mapping = {}
    post.glyphOrder = order
    font.sfntVersion = "\x00\x01\x00\x00"


def rename(font, family):
    names = font["name"]
    for record in list(names.names):
        if record.nameID in (16, 17, 21, 22):
            names.removeNames(nameID=record.nameID)
    subfamily = names.getDebugName(2) or "Regular"
    for record in names.names:
        if record.nameID == 1:
            record.string = family
        elif record.nameID == 4:
            record.string = family + " " + subfamily
        elif record.nameID == 3:
            record.string = family + " " + subfamily + " (PDF)"


def main():
    for source, target, family in FONTS:
        font = TTFont(os.path.join(SOURCES, source))
        if "CFF " in font:
            to_truetype_outlines(font)
        for table in ("GSUB", "DSIG"):
            if table in font:
                del font[table]
        rename(font, family)
        font.save(os.path.join(HERE, target))
        print("wrote", target)


if __name__ == "__main__":
    main()
