#pragma once

#include <QObject>

// The fonts as the PDF writer reads them: the same glyphs and metrics Qt reads from the
// files, on whichever thread a document is built.
class TestFontFaces : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readsFontFilesAsQtDoes_data();
    void readsFontFilesAsQtDoes();
    void facesReadFontsAsQtDoes_data();
    void facesReadFontsAsQtDoes();
    void buildsOnAnyThread_data();
    void buildsOnAnyThread();
};
