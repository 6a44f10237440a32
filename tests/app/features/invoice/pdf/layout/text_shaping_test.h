#pragma once

#include <QObject>

// Text beyond Latin in the PDF writer: shaped with HarfBuzz, ordered by the bidirectional
// algorithm, set in the shipped fallback fonts, and read back from the document as written.
class TestTextShaping : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void printsOtherScriptsAndSigns_data();
    void printsOtherScriptsAndSigns();
    void joinsArabicLetters();
    void printsEveryGlyphOfACluster_data();
    void printsEveryGlyphOfACluster();
    void ordersMixedLinesByTheBidiRules_data();
    void ordersMixedLinesByTheBidiRules();
    void measuresLatinAsHarfBuzzShapesIt_data();
    void measuresLatinAsHarfBuzzShapesIt();
    void shipsFontsForTheCurrencyTable();
    void cutsLongWordsBetweenCharacters_data();
    void cutsLongWordsBetweenCharacters();
};
