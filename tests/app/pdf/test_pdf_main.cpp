#include "test_layout_engine.h"

#include <QGuiApplication>
#include <QtTest>

// One program for the PDF area; each class covers one part of it.
int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    int failures = 0;
    {
        TestLayoutEngine t;
        failures += QTest::qExec(&t, argc, argv);
    }
    return failures == 0 ? 0 : 1;
}
