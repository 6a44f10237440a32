/*
 * Declares Qt test slots for a command-line invoice renderer; the two _data slots feed rows to
 * their namesakes.
 */
#pragma once

#include <QObject>

// torvane-render-invoice, run as a program.
class TestRenderCommand : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rendersPdfAndPageImages();
    void badInputFailsClearly_data();
    void badInputFailsClearly();
    void guardsItsInputsAndOutputs_data();
    void guardsItsInputsAndOutputs();
    void replacesAnExistingOutputWhole();
};
