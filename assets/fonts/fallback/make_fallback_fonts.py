#!/usr/bin/python3
"""Builds the fallback fonts of the invoice PDFs and the studio from Debian's font
packages (run once; the results are committed).

The shipped Inter and JetBrains Mono cover Latin, Greek and Cyrillic. Customers' names
and the currency table also need Arabic (the riyal sign U+FDFC, the afghani U+060B and
the Arabic dinar and dirham signs), Hebrew, Bengali (the taka U+09F3), Khmer (the riel
U+17DB) and Armenian (the dram U+058F), and device descriptions carry emoji such as the
mobile phone U+1F4F1. Each font is cut down to the blocks of its script, without
hinting, keeping every layout feature: the PDF writer shapes these scripts with
HarfBuzz, which needs the substitution and positioning tables.

Emoji: a colour emoji font's glyphs are bitmaps or colour layers, which a PDF cannot
embed as TrueType glyphs, so the emoji come from Symbola's monochrome outlines
(Debian fonts-symbola; no Noto family has monochrome emoji in Debian 12).

Needs fontTools (Debian: python3-fonttools) and the packages fonts-noto-core and
fonts-symbola, only while it runs: they are not build or test dependencies, and a machine
without them shows what the application's own fonts cover. Usage: make_fallback_fonts.py
"""
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
NOTO = "/usr/share/fonts/truetype/noto"
SYMBOLA = "/usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf"

# Output file, source file, Unicode ranges. Joiners and the dotted circle (U+25CC,
# which shapers insert before a stray mark) go with every complex script.
FONTS = [
    ("NotoSansArabic-Regular.ttf", os.path.join(NOTO, "NotoSansArabic-Regular.ttf"),
     "U+0600-06FF,U+0750-077F,U+08A0-08FF,U+FB50-FDFF,U+FE70-FEFF,U+200C-200F,U+25CC"),
    ("NotoSansHebrew-Regular.ttf", os.path.join(NOTO, "NotoSansHebrew-Regular.ttf"),
     "U+0590-05FF,U+FB1D-FB4F,U+200C-200F,U+25CC"),
    ("NotoSansBengali-Regular.ttf", os.path.join(NOTO, "NotoSansBengali-Regular.ttf"),
     "U+0980-09FF,U+200C-200D,U+25CC"),
    ("NotoSansKhmer-Regular.ttf", os.path.join(NOTO, "NotoSansKhmer-Regular.ttf"),
     "U+1780-17FF,U+19E0-19FF,U+200B-200D,U+25CC"),
    ("NotoSansArmenian-Regular.ttf", os.path.join(NOTO, "NotoSansArmenian-Regular.ttf"),
     "U+0530-058F,U+FB13-FB17"),
    # Miscellaneous symbols and dingbats, the pictographs, emoticons and transport blocks,
    # and the few emoji that sit in other blocks (watch, hourglass, star, circle).
    ("Symbola-Emoji.ttf", SYMBOLA,
     "U+2600-27BF,U+1F300-1F6FF,U+1F900-1F9FF,U+231A-231B,U+23E9-23FA,U+2B50,U+2B55"),
]


def main():
    for output, source, unicodes in FONTS:
        subprocess.run([sys.executable, "-m", "fontTools.subset", source,
                        "--unicodes=" + unicodes, "--layout-features=*", "--no-hinting",
                        "--notdef-outline", "--name-IDs=0,1,2,3,4,5,6",
                        "--drop-tables+=DSIG,gasp",
                        "--output-file=" + os.path.join(HERE, output)], check=True)
        print(output, os.path.getsize(os.path.join(HERE, output)), "bytes")


if __name__ == "__main__":
    main()
