/*
 * Declares the slots that QtTest finds through the meta-object and runs in order of declaration,
 * with each slot ending in _data filling the table of rows for the test of the same name.
 */
#pragma once

#include <QObject>

class TestLayoutEngine : public QObject {
    Q_OBJECT
private Q_SLOTS:
    /* Has to keep this exact name, by which QtTest recognises the slot to run once before all
       tests. */
    void initTestCase();
    void copiedTextMatchesPrintedText_data();
    void copiedTextMatchesPrintedText();
    void embedsTheFontsItUses();
    void imageTransparencyShowsThePage();
    void pageSizeFollowsFormat_data();
    void pageSizeFollowsFormat();
    void wrapsAndAlignsText_data();
    void wrapsAndAlignsText();
    void rowPlacesChildren_data();
    void rowPlacesChildren();
    void columnStacksAndAligns();
    void boxKeepsFillAlphaBorderAndRadius();
    void tableSharesWidthByFlex();
    void tableFillsRulesAndPadding();
    void longTableFlowsRowByRow_data();
    void longTableFlowsRowByRow();
    void fittedColumnsNeverWrapAmounts_data();
    void fittedColumnsNeverWrapAmounts();
    void footerTailNeverStandsAlone();
    void bottomSpaceOpensNoPage();
    void pageBandOnEveryPage();
    void blockThatDoesNotFitMovesToNextPage();
    void blockTallerThanPageIsCut();
    void boxOverManyPagesDrawsItsFillOnEach();
    void formatWithoutPrintableAreaIsRefused_data();
    void formatWithoutPrintableAreaIsRefused();
    void imageFitsHeight();
    void qrCodeDrawsModules();
    void rasterizesOnWhite();
    void rasterizerRejectsGarbage();

private:
    /* Family names set by initTestCase and only read afterwards, so the tests do not depend on
       each other. */
    QString m_inter;
    QString m_interTrueType;
    QString m_mono;
};
