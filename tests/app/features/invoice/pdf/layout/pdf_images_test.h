#pragma once

#include <QObject>
#include <QTemporaryDir>

// Logos in the invoice PDF: never more pixels than print, JPEG kept as JPEG, small files,
// grey on the receipt.
class TestPdfImages : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void bigLogoKeepsTheFileSmall_data();
    void bigLogoKeepsTheFileSmall();
    void fittingJpegIsEmbeddedAsItIs();
    void thermalLogoPrintsInGrey_data();
    void thermalLogoPrintsInGrey();

private:
    QTemporaryDir m_dir; // the big pictures, made once
};
